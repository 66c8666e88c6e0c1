/*
 * Reaches a platform-side backend by module id through the dispatcher of one platform class. The
 * constructor and the per-frame update share the class name constant, so the bridge and the calls
 * go to the same platform class.
 */
#include "service/input/InputConnectorNative.h"

#include "service/input/InputManager.h"
#include "service/platform/InputBackend.h"
#include "service/platform/PlatformServiceClass.h"

namespace mvinternal {

namespace {

const char* const kPlatformClass = "InputManager";

} // namespace

InputConnectorNative::InputConnectorNative(const std::string& moduleId, const std::string& backendType,
                                           const std::string& platformClassName)
    : InputConnector(moduleId, backendType, platformClassName, ConnectorBridge::toPlatformClass(kPlatformClass)) {}

void InputConnectorNative::update() {
    PlatformServiceClass::named(kPlatformClass).dispatchToBackend(getModuleId(), [](PlatformBackend& backend) {
        // The dispatcher hands over the general backend type; one that is no InputBackend is
        // passed over silently.
        if (auto* input = dynamic_cast<InputBackend*>(&backend)) {
            input->update();
        }
    });
}

} // namespace mvinternal
