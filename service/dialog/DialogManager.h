#pragma once

// The dialog service's manager: asks a module to show its dialog and tells the module's delegates which
// button the player pressed. Requests do nothing (false) until initModules. Main thread only.

#include "service/dialog/DialogConnector.h"
#include "service/dialog/DialogDelegate.h"
#include "service/framework/AbstractManager.h"

#include <string>
#include <vector>

namespace mvutil {

class DialogManager : public mvinternal::AbstractManager<DialogManager, mvinternal::DialogConnector, DialogDelegate> {
public:
    DialogManager();

    // Request types: 0 follows the dialog's own schedule, 1 shows unless the player already did what it
    // asks, 2 shows regardless.
    bool requestDialog(int dialogType, const std::string& moduleId);
    bool checkShowDialog(int dialogType, const std::string& moduleId);
    void sendDialogButtonPressed(int button, const std::string& moduleId);

    using AbstractManager::onNativeMessage;
    // Code 0: a button press, its code the first argument (0 when that is no whole number).
    void onNativeMessage(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments) override;

protected:
    mvinternal::DialogConnector* createDefaultModule(const std::string& moduleId) override;
};

} // namespace mvutil
