#pragma once

// The dialog service's platform class "DialogManager", beyond the four operations every platform class
// has (PlatformServiceClass): requests and checks answered by the module's dialog backend at once, a sent
// button handed to it on the platform's main queue, and the backends' button reports to the dialog
// manager. Main thread; the fire operation from any thread.

#include <string>

namespace mvinternal {

class DialogManagerPlatform {
public:
    // Makes the four dialog backends known to the platform's class lookup under their names.
    static void registerClasses();

    // False when no dialog backend is stored for the module.
    static bool requestDialog(const std::string& moduleId, int dialogType);
    static bool checkShowDialog(const std::string& moduleId, int dialogType);
    static void sendDialogButtonPressed(const std::string& moduleId, int button);

    // Native message 0 with the button in decimal.
    static void fireOnDialogButtonPressed(const std::string& moduleId, int button);
};

} // namespace mvinternal
