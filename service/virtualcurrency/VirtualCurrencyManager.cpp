/*
 * Routes requests to the connector of the named module and turns incoming native messages into
 * delegate calls. The two directions meet in the module identifier alone, so a connector does not
 * see its own answer unless it is also a delegate.
 */
#include "service/virtualcurrency/VirtualCurrencyManager.h"

#include "service/framework/GeneratedConfiguration.h"
#include "service/framework/StringConversion.h"
#include "service/virtualcurrency/VirtualCurrencyBackendDummy.h"

namespace mvutil {

using mvinternal::VirtualCurrencyConnector;

// The configuration is applied before the constructor returns, so callers get a manager that is
// already configured.
VirtualCurrencyManager::VirtualCurrencyManager() : AbstractManager("VirtualCurrencyManager") {
    mvinternal::GeneratedConfiguration::apply(*this);
}

void VirtualCurrencyManager::requestOffers(const std::string& moduleId) {
    if (VirtualCurrencyConnector* connector = getInitializedModule(moduleId)) {
        connector->requestOffers();
    }
}

void VirtualCurrencyManager::requestCurrencyUpdate(const std::string& moduleId) {
    if (VirtualCurrencyConnector* connector = getInitializedModule(moduleId)) {
        connector->requestCurrencyUpdate();
    }
}

void VirtualCurrencyManager::onNativeMessage(int32_t code, const std::string& moduleId,
                                             const std::vector<std::string>& arguments) {
    switch (code) {
    case kOfferwallClosed:
        notifyDelegates(moduleId,
                        [&](VirtualCurrencyDelegate* delegate) { delegate->onOfferwallClosed(moduleId); });
        break;
    case kCurrencyUpdate: {
        // Read once ahead of the loop, so each delegate gets the same amount.
        const int32_t amount = mvinternal::integerArgument(arguments, 0);
        notifyDelegates(moduleId, [&](VirtualCurrencyDelegate* delegate) {
            delegate->onCurrencyUpdate(moduleId, amount);
        });
        break;
    }
    default:
        break;
    }
}

// The stand-by connector's backend type is "dummy", the name by which
// VirtualCurrencyBackendMetaConfig leaves members out.
VirtualCurrencyConnector* VirtualCurrencyManager::createDefaultModule(const std::string& moduleId) {
    return new mvinternal::VirtualCurrencyBackendDummy(moduleId);
}

} // namespace mvutil
