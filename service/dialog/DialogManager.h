#pragma once

// Holds only what its callers need so far: the dialog service's manager with its modules, delegates and
// dialog requests;
// the service's requests and the codes of its answers come with the service itself. Main thread only.

#include "service/dialog/DialogConnector.h"
#include "service/dialog/DialogDelegate.h"
#include "service/framework/AbstractManager.h"

#include <string>
#include <vector>

namespace mvutil {

class DialogManager : public mvinternal::AbstractManager<DialogManager, mvinternal::DialogConnector, DialogDelegate> {
public:
    DialogManager();
    // Whether the module shows a dialog of the type; false without that module.
    bool requestDialog(int dialogType, const std::string& moduleId);

    using AbstractManager::onNativeMessage;
    // No answer of this service is passed on yet.
    void onNativeMessage(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments) override;

protected:
    mvinternal::DialogConnector* createDefaultModule(const std::string& moduleId) override;
};

} // namespace mvutil
