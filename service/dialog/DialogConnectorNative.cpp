/*
 * Passes each dialog call to the platform's DialogManager class together with the module id, which
 * tells the platform side which backend object is meant. No dialog state is kept here; the answers
 * of requestDialog and checkShowDialog are the platform's own, returned unchanged.
 */
#include "service/dialog/DialogConnectorNative.h"

#include "service/dialog/DialogManager.h"
#include "service/platform/DialogManagerPlatform.h"

namespace mvinternal {

DialogConnectorNative::DialogConnectorNative(const std::string& moduleId, const std::string& backendType,
                                             const std::string& platformClassName)
    : DialogConnector(moduleId, backendType, platformClassName, ConnectorBridge::toPlatformClass("DialogManager")) {}

bool DialogConnectorNative::requestDialog(int dialogType) {
    return DialogManagerPlatform::requestDialog(getModuleId(), dialogType);
}

bool DialogConnectorNative::checkShowDialog(int dialogType) {
    return DialogManagerPlatform::checkShowDialog(getModuleId(), dialogType);
}

void DialogConnectorNative::sendDialogButtonPressed(int button) {
    DialogManagerPlatform::sendDialogButtonPressed(getModuleId(), button);
}

} // namespace mvinternal
