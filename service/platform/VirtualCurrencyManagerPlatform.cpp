#include "service/platform/VirtualCurrencyManagerPlatform.h"

#include "service/platform/PlatformServiceClass.h"
#include "service/platform/VirtualCurrencyBackend.h"

#include <functional>

namespace mvinternal {

namespace {

PlatformServiceClass& platformClass() {
    return PlatformServiceClass::named("VirtualCurrencyManager");
}

// An object stored under the module that is no offer-wall backend takes no offer-wall request.
void toBackend(const std::string& moduleId, std::function<void(VirtualCurrencyBackend&)> request) {
    platformClass().dispatchToBackend(moduleId, [request](PlatformBackend& backend) {
        if (auto* offerWall = dynamic_cast<VirtualCurrencyBackend*>(&backend)) {
            request(*offerWall);
        }
    });
}

} // namespace

void VirtualCurrencyManagerPlatform::requestOffers(const std::string& moduleId) {
    toBackend(moduleId, [](VirtualCurrencyBackend& backend) { backend.requestOffers(); });
}

void VirtualCurrencyManagerPlatform::requestCurrencyUpdate(const std::string& moduleId) {
    toBackend(moduleId, [](VirtualCurrencyBackend& backend) { backend.requestCurrencyUpdate(); });
}

void VirtualCurrencyManagerPlatform::fireOnCurrencyUpdate(const std::string& moduleId, int32_t amount) {
    platformClass().fire(1, moduleId, {std::to_string(amount)});
}

void VirtualCurrencyManagerPlatform::fireOnOfferwallClosed(const std::string& moduleId) {
    platformClass().fire(0, moduleId);
}

} // namespace mvinternal
