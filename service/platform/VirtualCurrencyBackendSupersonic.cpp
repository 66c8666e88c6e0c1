/*
 * Drives one module's offer wall through the shared offer-wall client. The platform class registry
 * builds an instance with create, and setup then makes it the client's single listener and starts
 * the client. From there requests go out through requestOffers and requestCurrencyUpdate, and
 * answers come back as listener calls, which pass credits and the closing of the wall on to
 * VirtualCurrencyManagerPlatform under the module's identifier. Three flags hold the state:
 * whether availability has been reported, what was last reported, and whether a request is waiting
 * for the first report.
 */
#include "service/platform/VirtualCurrencyBackendSupersonic.h"

#include "service/platform/ClientReport.h"
#include "service/platform/FrameworkWrapper.h"
#include "service/platform/PlatformClasses.h"
#include "service/platform/VirtualCurrencyManagerPlatform.h"

namespace mvinternal {

namespace {

// The property looked up in the backend data; the error line of create quotes it too, so that
// whoever configures the module sees the exact key to set.
const char* const kApplicationIdKey = "supersonic.application.identifier";

const char* yesNo(bool value) {
    return value ? "YES" : "NO";
}

} // namespace

const char* const VirtualCurrencyBackendSupersonic::kClassName = "VirtualCurrencyBackendSupersonic";
const char* const VirtualCurrencyBackendSupersonic::kLogName = "VirtualCurrencyBackendSuperSonic";

// Ties the class name to create, so a lookup by kClassName yields a factory that may return null.
void VirtualCurrencyBackendSupersonic::registerClass() {
    PlatformClasses::registerClass(kClassName, &VirtualCurrencyBackendSupersonic::create);
}

VirtualCurrencyBackendSupersonic::VirtualCurrencyBackendSupersonic(const std::string& moduleId,
                                                                   const PlatformBackendData& data)
    : VirtualCurrencyBackend(kLogName, moduleId, data, "supersonic"),
      mApplicationIdentifier(FrameworkWrapper::getStringProperty(kApplicationIdKey, data)),
      mUserIdentifier(FrameworkWrapper::getUniqueInstallationID()) {}

// The client holds a plain pointer to its listener, so it must be cleared before this object goes.
// The comparison matters when another backend has since called setup: its registration then stays
// in place.
VirtualCurrencyBackendSupersonic::~VirtualCurrencyBackendSupersonic() {
    OfferWallClient& client = OfferWallClient::shared();
    if (client.getListener() == this) {
        client.setListener(nullptr);
    }
}

std::shared_ptr<VirtualCurrencyBackendSupersonic>
VirtualCurrencyBackendSupersonic::create(const std::string& moduleId, const PlatformBackendData& data) {
    // The object is built before the check because its constructor is what reads both identifiers.
    // A rejected one is destroyed on return; it was never the listener, so its destructor leaves
    // the client alone.
    auto backend = std::make_shared<VirtualCurrencyBackendSupersonic>(moduleId, data);
    if (!backend->mApplicationIdentifier.empty() && !backend->mUserIdentifier.empty()) {
        return backend;
    }
    std::string text =
        std::string(kLogName) + "(" + moduleId + "): ctor()\n    ERROR initializing the plugin";
    // Both checks run, so one error line can name both missing values.
    if (backend->mApplicationIdentifier.empty()) {
        text += std::string("\n    Missing application name, use ") + kApplicationIdKey +
                " to specifiy a correct identifier";
    }
    if (backend->mUserIdentifier.empty()) {
        text +=
            "\n    Missing user identifier, there was an error creating or retrieving the user identifier";
    }
    FrameworkWrapper::logError(text);
    return nullptr;
}

// The flags are reset and the listener set before initialize, so an availability report that
// arrives at once finds clean state and a receiver. A second setup forgets a waiting request and
// the earlier availability.
void VirtualCurrencyBackendSupersonic::setup() {
    mOfferwallInitComplete = false;
    mOfferwallInitSuccess = false;
    mHasPendingRequest = false;
    OfferWallClient& client = OfferWallClient::shared();
    client.setClientSideCallbacks(1);
    client.setListener(this);
    client.setUserIdentifier(getUserIdentifier());
    client.initialize(mApplicationIdentifier, {"offerwall"});
    logDebug("init()", {"Application ID: " + mApplicationIdentifier, "User ID: " + mUserIdentifier,
                        "SDK Version: " + client.getVersion()});
}

// Only logs: the listener stays registered until the destructor, so reports can still arrive after
// this call.
void VirtualCurrencyBackendSupersonic::dispose() {
    logDebug("dispose()");
}

// Has three outcomes: before the first report the request is only remembered, with the wall
// available it is shown, and with the wall unavailable a closed event goes out so that the
// requester still gets an answer.
void VirtualCurrencyBackendSupersonic::requestOffers() {
    logDebug("requestOffers()");
    if (!mOfferwallInitComplete) {
        // A flag, not a count: three requests made before the report lead to one showOfferWall.
        mHasPendingRequest = true;
        return;
    }
    if (mOfferwallInitSuccess) {
        OfferWallClient::shared().showOfferWall();
    } else {
        VirtualCurrencyManagerPlatform::fireOnOfferwallClosed(getModuleIdentifier());
    }
}

void VirtualCurrencyBackendSupersonic::requestCurrencyUpdate() {
    logDebug("requestCurrencyUpdate()");
    if (mOfferwallInitComplete && mOfferwallInitSuccess) {
        OfferWallClient::shared().requestCredits();
    }
}

// The warning does not change the result. Since setup reads the identifier through here, calling
// setup off the main thread also gives the warning.
std::string VirtualCurrencyBackendSupersonic::getUserIdentifier() const {
    if (isDebugLogging() && !FrameworkWrapper::isRunningOnMainThread()) {
        FrameworkWrapper::nativeLog(
            FrameworkWrapper::kLogWarning,
            (std::string(kLogName) + "(" + getModuleIdentifier() +
             "): getUserIdentifier()\n    WARNING: Method should be called on the main UI "
             "thread")
                .c_str());
    }
    return mUserIdentifier;
}

// May come more than once; each report replaces the last, so a wall can turn unavailable later and
// back again.
void VirtualCurrencyBackendSupersonic::onAvailabilityChanged(bool available) {
    logDebug("offer wall availability", {std::string("Offers available: ") + yesNo(available)});
    mOfferwallInitComplete = true;
    mOfferwallInitSuccess = available;
    if (mHasPendingRequest) {
        // Cleared before the call, so the next report does not repeat the request.
        // mOfferwallInitComplete is already true here, so requestOffers acts at once and does not
        // park the request again.
        mHasPendingRequest = false;
        requestOffers();
    }
}

void VirtualCurrencyBackendSupersonic::onOfferWallShown() {
    logDebug("offer wall shown");
}

void VirtualCurrencyBackendSupersonic::onOfferWallShowFailed(int32_t code, const std::string& error) {
    logDebug("offer wall failed to show", {"Error Code: " + std::to_string(code), "Error: " + error});
}

// Only the amount is passed on; the total and its flag are read for the log alone, as 0 and false
// when the report lacks them.
bool VirtualCurrencyBackendSupersonic::onCreditsReceived(const std::map<std::string, std::string>& report) {
    const int32_t credits = ClientReport::creditsAmount(report);
    // The report's other values come from outside too: only what they read as goes to the log.
    const auto totalCredits = FrameworkWrapper::getLongProperty("totalCredits", report, 0);
    const bool totalCreditsFlag = FrameworkWrapper::getBooleanProperty("totalCreditsFlag", report, false);
    logDebug("credits received",
             {"Credits: " + std::to_string(credits), "Total Credits: " + std::to_string(totalCredits),
              std::string("Total Credits Flag: ") + yesNo(totalCreditsFlag)});
    VirtualCurrencyManagerPlatform::fireOnCurrencyUpdate(getModuleIdentifier(), credits);
    return true;
}

void VirtualCurrencyBackendSupersonic::onCreditsFailed(int32_t code, const std::string& error) {
    logDebug("credits failed", {"Error Code: " + std::to_string(code), "Error: " + error});
}

// Asks for credits without waiting for a requestCurrencyUpdate, since the player may just have
// earned some. Their answer arrives separately, through onCreditsReceived or onCreditsFailed.
void VirtualCurrencyBackendSupersonic::onOfferWallClosed() {
    logDebug("offer wall closed");
    OfferWallClient::shared().requestCredits();
    VirtualCurrencyManagerPlatform::fireOnOfferwallClosed(getModuleIdentifier());
}

} // namespace mvinternal
