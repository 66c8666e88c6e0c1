#include "service/interstitial/InterstitialManager.h"

#include "service/framework/GeneratedConfiguration.h"
#include "service/interstitial/InterstitialBackendDummy.h"

namespace mvutil {

InterstitialManager::InterstitialManager() : AbstractManager("InterstitialManager") {
    mvinternal::GeneratedConfiguration::apply(*this);
}

void InterstitialManager::onNativeMessage(int32_t code, const std::string& moduleId,
                                          const std::vector<std::string>& arguments) {
    (void)code;
    (void)moduleId;
    (void)arguments;
}

mvinternal::InterstitialConnector* InterstitialManager::createDefaultModule(const std::string& moduleId) {
    return new mvinternal::InterstitialBackendDummy(moduleId);
}

} // namespace mvutil
