#include "service/virtualcurrency/VirtualCurrencyManager.h"

#include "service/framework/GeneratedConfiguration.h"
#include "service/virtualcurrency/VirtualCurrencyBackendDummy.h"

namespace mvutil {

VirtualCurrencyManager::VirtualCurrencyManager() : AbstractManager("VirtualCurrencyManager") {
    mvinternal::GeneratedConfiguration::apply(*this);
}

void VirtualCurrencyManager::onNativeMessage(int32_t code, const std::string& moduleId,
                                             const std::vector<std::string>& arguments) {
    (void)code;
    (void)moduleId;
    (void)arguments;
}

mvinternal::VirtualCurrencyConnector* VirtualCurrencyManager::createDefaultModule(const std::string& moduleId) {
    return new mvinternal::VirtualCurrencyBackendDummy(moduleId);
}

} // namespace mvutil
