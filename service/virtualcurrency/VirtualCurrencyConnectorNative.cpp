/*
 * Passes both requests straight to the platform side, with the module's identifier as the argument
 * that tells it which backend is meant. Nothing is returned here; answers reach the manager's
 * onNativeMessage later.
 */
#include "service/virtualcurrency/VirtualCurrencyConnectorNative.h"

#include "service/platform/VirtualCurrencyManagerPlatform.h"
#include "service/virtualcurrency/VirtualCurrencyManager.h"

namespace mvinternal {

// The base gets two class names: the backend's own and that of the platform manager.
VirtualCurrencyConnectorNative::VirtualCurrencyConnectorNative(const std::string& moduleId,
                                                               const std::string& backendType,
                                                               const std::string& platformClassName)
    : VirtualCurrencyConnector(moduleId, backendType, platformClassName,
                               ConnectorBridge::toPlatformClass("VirtualCurrencyManager")) {}

void VirtualCurrencyConnectorNative::requestOffers() {
    VirtualCurrencyManagerPlatform::requestOffers(getModuleId());
}

void VirtualCurrencyConnectorNative::requestCurrencyUpdate() {
    VirtualCurrencyManagerPlatform::requestCurrencyUpdate(getModuleId());
}

} // namespace mvinternal
