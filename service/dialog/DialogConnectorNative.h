#pragma once

#include "service/dialog/DialogConnector.h"
#include "service/dialog/DialogManager.h"

#include <string>

namespace mvinternal {

// Holds only what its callers need so far: the bridge to a dialog backend object of this platform, made
// by class name through the platform class "DialogManager".
class DialogConnectorNative : public DialogConnector {
public:
    DialogConnectorNative(const std::string& moduleId, const std::string& backendType,
                          const std::string& platformClassName)
        : DialogConnector(moduleId, backendType, platformClassName, ConnectorBridge::toPlatformClass("DialogManager")) {
    }
};

} // namespace mvinternal
