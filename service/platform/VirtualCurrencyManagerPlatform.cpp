/*
 * Carries virtual-currency traffic both ways through one named platform class: requests are
 * wrapped as functions and dispatched to the backend with the module's identifier, and answers are
 * fired as numbered events.
 */
#include "service/platform/VirtualCurrencyManagerPlatform.h"

#include "service/platform/PlatformServiceClass.h"
#include "service/platform/VirtualCurrencyBackend.h"

#include <functional>

namespace mvinternal {

namespace {

PlatformServiceClass& platformClass() {
    return PlatformServiceClass::named("VirtualCurrencyManager");
}

void toBackend(const std::string& moduleId, std::function<void(VirtualCurrencyBackend&)> request) {
    platformClass().dispatchTo<VirtualCurrencyBackend>(moduleId, std::move(request));
}

} // namespace

void VirtualCurrencyManagerPlatform::requestOffers(const std::string& moduleId) {
    toBackend(moduleId, [](VirtualCurrencyBackend& backend) { backend.requestOffers(); });
}

void VirtualCurrencyManagerPlatform::requestCurrencyUpdate(const std::string& moduleId) {
    toBackend(moduleId, [](VirtualCurrencyBackend& backend) { backend.requestCurrencyUpdate(); });
}

void VirtualCurrencyManagerPlatform::fireOnCurrencyUpdate(const std::string& moduleId, int32_t amount) {
    // Event 1 is the currency update, with the amount as its one argument: 25 credits travel as
    // "25".
    platformClass().fire(1, moduleId, {std::to_string(amount)});
}

void VirtualCurrencyManagerPlatform::fireOnOfferwallClosed(const std::string& moduleId) {
    // Event 0 is the closed wall and has no arguments.
    platformClass().fire(0, moduleId);
}

} // namespace mvinternal
