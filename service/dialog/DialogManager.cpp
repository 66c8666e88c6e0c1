/*
 * Routes dialog calls to the connector registered under a module id and carries button presses
 * back to that module's delegates. Calls go down through getInitializedModule, and a null from it
 * turns a request or check into false and a sent button into nothing. Presses come up as native
 * messages through onNativeMessage.
 */
#include "service/dialog/DialogManager.h"

#include "service/dialog/DialogBackendDummy.h"
#include "service/framework/GeneratedConfiguration.h"
#include "service/framework/StringConversion.h"

namespace mvutil {

DialogManager::DialogManager() : AbstractManager("DialogManager") {
    mvinternal::GeneratedConfiguration::apply(*this);
}

bool DialogManager::requestDialog(int dialogType, const std::string& moduleId) {
    mvinternal::DialogConnector* module = getInitializedModule(moduleId);
    return module && module->requestDialog(dialogType);
}

bool DialogManager::checkShowDialog(int dialogType, const std::string& moduleId) {
    mvinternal::DialogConnector* module = getInitializedModule(moduleId);
    return module && module->checkShowDialog(dialogType);
}

void DialogManager::sendDialogButtonPressed(int button, const std::string& moduleId) {
    if (mvinternal::DialogConnector* module = getInitializedModule(moduleId)) {
        module->sendDialogButtonPressed(button);
    }
}

void DialogManager::onNativeMessage(int32_t code, const std::string& moduleId,
                                    const std::vector<std::string>& arguments) {
    // Code 0 is the one message handled here; others are dropped before their arguments are read.
    if (code != 0) {
        return;
    }
    const int button = mvinternal::integerArgument(arguments, 0);
    notifyDelegates(moduleId, [&](DialogDelegate* delegate) { delegate->onDialogButtonPressed(moduleId, button); });
}

// Stands in with a connector that refuses every request and check.
mvinternal::DialogConnector* DialogManager::createDefaultModule(const std::string& moduleId) {
    return new mvinternal::DialogBackendDummy(moduleId);
}

} // namespace mvutil
