#pragma once

// The rewarded-video backend over the offer-wall client's video controller (started by SponsorpayManager).
// Readiness rests on the last request alone; coins the currency client reports are the finished reward. No
// module of this game uses it. Main thread only.

#include "service/platform/AbstractInterstitialBackend.h"
#include "service/platform/RewardedOfferWallClient.h"

#include <memory>
#include <string>

namespace mvinternal {

class InterstitialBackendSponsorpay : public AbstractInterstitialBackend,
                                      public RewardedOfferWallClient::VideoListener,
                                      public RewardedOfferWallClient::CurrencyListener {
public:
    static const char* const kClassName;

    // Null, after an error line, without the application identifier or the security token.
    static std::shared_ptr<InterstitialBackendSponsorpay> create(const std::string& moduleId,
                                                                 const PlatformBackendData& data);
    static void registerClass();

    InterstitialBackendSponsorpay(const std::string& moduleId, const PlatformBackendData& data);
    ~InterstitialBackendSponsorpay() override;

    // A refused start leaves the backend inert: requests wait for a client that never becomes ready.
    void setup() override;
    void dispose() override;

    void onVideoReceived() override;
    void onVideoFailed(const std::string& error) override;
    void onVideoStarted() override;
    void onVideoDismissed() override;
    void onVideoFailedToStart(const std::string& error) override;
    void onCoinDelta(double coins) override;
    void onCurrencyError(const std::string& error) override;

protected:
    int64_t doRequestInterstitial() override;
    bool hasInterstitialReady() override { return true; }
    bool doShowInterstitial() override;

private:
    void stopListening();

    std::string mApplicationIdentifier;
    std::string mApplicationSecret;
    bool mStarted = false;
};

} // namespace mvinternal
