/*
 * Builds a bridge whose closures forward to one platform class, looked up once by service name. A
 * connector calls configure while being constructed, createModule from init, then initModule, and
 * disposeModule when destroyed.
 */
#include "service/framework/ConnectorBridge.h"

#include "service/platform/FrameworkWrapper.h"
#include "service/platform/PlatformServiceClass.h"

namespace mvinternal {

ConnectorBridge ConnectorBridge::toPlatformClass(const std::string& serviceName) {
    // The closures keep this pointer, so the object has to outlive every connector holding the
    // bridge.
    PlatformServiceClass* platformClass = &PlatformServiceClass::named(serviceName);
    ConnectorBridge bridge;
    bridge.kind = kKindNative;
    bridge.configure = [platformClass](int32_t receiverId) { platformClass->configure(receiverId); };
    // The pending module configuration is the backend data; it is released after the call.
    bridge.createModule = [platformClass](const std::string& moduleId, const std::string& className) {
        // Filled by the connector's init just before; null is passed on as empty data.
        const std::map<std::string, std::string>* pending = FrameworkWrapper::getModuleConfiguration();
        const bool created =
            platformClass->createModule(moduleId, className, pending ? *pending : PlatformBackendData());
        FrameworkWrapper::releaseModuleConfiguration();
        return created;
    };
    bridge.initModule = [platformClass](const std::string& moduleId) { platformClass->initModule(moduleId); };
    bridge.disposeModule = [platformClass](const std::string& moduleId) { platformClass->disposeModule(moduleId); };
    return bridge;
}

} // namespace mvinternal
