#pragma once

// The interstitial and rewarded-video backend over the video-ad client: one application identifier for the
// whole process (the first module's), one zone per module; the client is configured once, by the first
// module set up, with the zones of every module. Main thread only.

#include "service/platform/AbstractInterstitialBackend.h"
#include "service/platform/HandlerGuard.h"
#include "service/platform/VideoAdClient.h"

#include <memory>
#include <string>

namespace mvinternal {

class InterstitialBackendAdColony : public AbstractInterstitialBackend {
public:
    static const char* const kClassName;

    // Null, after an error line, without a zone or application identifier, or with another application
    // identifier than the process's.
    static std::shared_ptr<InterstitialBackendAdColony> create(const std::string& moduleId,
                                                               const PlatformBackendData& data);
    static void registerClass();
    // Forgets the process's application identifier, zones and configuration (for tests).
    static void resetProcessState();

    InterstitialBackendAdColony(const std::string& moduleId, const PlatformBackendData& data);
    ~InterstitialBackendAdColony() override;

    void setup() override;
    void dispose() override;
    // The zone the client configured for this module; its reward handler reports earned rewards.
    void setZone(const std::shared_ptr<VideoAdClient::Zone>& zone);

protected:
    int64_t doRequestInterstitial() override;
    bool hasInterstitialReady() override { return mInterstitial != nullptr; }
    bool doShowInterstitial() override;
    int32_t getInterstitialReward() override;

private:
    void forgetZone();

    std::string mApplicationId;
    std::string mZoneId;
    std::shared_ptr<VideoAdClient::Ad> mInterstitial;
    std::shared_ptr<VideoAdClient::Zone> mZone;
    bool mUseRewarded = false;
    HandlerGuard mGuard;
};

} // namespace mvinternal
