/*
 * Guards the shared offer-wall client with one process-wide record of the application identifier
 * and the number of accepted starts. The first create configures and starts the client; later ones
 * are only checked against the record and counted.
 */
#include "service/platform/SponsorpayManager.h"

#include "service/platform/FrameworkWrapper.h"
#include "service/platform/RewardedOfferWallClient.h"

namespace mvinternal {

namespace {

struct StartState {
    std::string applicationId;
    int32_t startCount = 0;
};

StartState& startState() {
    static StartState state;
    return state;
}

} // namespace

bool SponsorpayManager::create(const std::string& applicationId, const std::string& securityToken) {
    StartState& state = startState();
    // A repeat with the same identifier passes; its security token is neither compared nor used,
    // since the client already runs with the first one.
    if (!state.applicationId.empty() && state.applicationId != applicationId) {
        FrameworkWrapper::logError(
            "Tried to initialize the SDK again with applicationID " + applicationId +
            " . However the SDK was previously initialized with applicationID " + state.applicationId +
            " . Sponsorpay no longer supports multiple identifiers with one application");
        return false;
    }
    if (state.startCount == 0) {
        RewardedOfferWallClient& client = RewardedOfferWallClient::shared();
        RewardedOfferWallClient::Options options;
        options.applicationId = applicationId;
        options.securityToken = securityToken;
        options.precacheVideos = false;
        client.setLogLevel(30);
        client.start(options);
        client.setRewardNoticeShown(false);
        state.applicationId = applicationId;
    }
    ++state.startCount;
    return true;
}

int32_t SponsorpayManager::getStartCount() {
    return startState().startCount;
}

// Clears the record without stopping the client, so the next create starts it again, under
// whatever identifier it is given.
void SponsorpayManager::reset() {
    startState() = StartState();
}

} // namespace mvinternal
