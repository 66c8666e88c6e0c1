#pragma once

#include "service/dialog/DialogConnector.h"

#include <string>

namespace mvinternal {

// The bridge to a dialog backend object of this platform, made by class name through the platform class
// "DialogManager". Requests and checks are answered at once; a sent button reaches the backend on the
// platform's main queue.
class DialogConnectorNative : public DialogConnector {
public:
    DialogConnectorNative(const std::string& moduleId, const std::string& backendType,
                          const std::string& platformClassName);

    bool requestDialog(int dialogType) override;
    bool checkShowDialog(int dialogType) override;
    void sendDialogButtonPressed(int button) override;
};

} // namespace mvinternal
