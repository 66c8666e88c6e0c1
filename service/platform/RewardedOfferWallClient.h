#pragma once

// The offer-wall, rewarded-video and virtual-currency client the "sponsorpay" backends drive: started once
// per process (SponsorpayManager); its rewarded-video controller and currency client report to one listener
// each, its offer wall to the handlers given when it is shown. Reports arrive on the main queue. Main thread
// only.

#include "service/platform/InstalledClient.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mvinternal {

class RewardedOfferWallClient {
public:
    struct Options {
        std::string applicationId;
        std::string securityToken;
        bool precacheVideos = false;
    };
    class VideoListener {
    public:
        virtual ~VideoListener() = default;
        virtual void onVideoReceived() = 0;
        virtual void onVideoFailed(const std::string& error) = 0;
        virtual void onVideoStarted() = 0;
        virtual void onVideoDismissed() = 0;
        virtual void onVideoFailedToStart(const std::string& error) = 0;
    };
    class CurrencyListener {
    public:
        virtual ~CurrencyListener() = default;
        // The coins earned since the previous answer.
        virtual void onCoinDelta(double coins) = 0;
        virtual void onCurrencyError(const std::string& error) = 0;
    };

    virtual ~RewardedOfferWallClient() = default;

    virtual void setLogLevel(int32_t level) = 0;
    virtual void start(const Options& options) = 0;
    virtual void setRewardNoticeShown(bool shown) = 0;
    virtual std::string getVersion() const = 0;

    // Null stops the reports.
    virtual void setVideoListener(VideoListener* listener) = 0;
    virtual VideoListener* getVideoListener() const = 0;
    virtual void setVideoCompletionNoticeShown(bool shown) = 0;
    virtual void requestVideo() = 0;
    virtual void showVideo() = 0;

    virtual void setCurrencyListener(CurrencyListener* listener) = 0;
    virtual CurrencyListener* getCurrencyListener() const = 0;
    virtual void requestCoinDelta() = 0;

    // The error is empty when the wall was closed without one.
    virtual void showOfferWall(bool dismissOnRedirect, bool showCloseButtonOnLoad,
                               std::function<void()> onShown,
                               std::function<void(const std::string& error)> onDismissed) = 0;

    static RewardedOfferWallClient& shared() { return InstalledClient<RewardedOfferWallClient>::get(); }
    static void install(std::shared_ptr<RewardedOfferWallClient> client) {
        InstalledClient<RewardedOfferWallClient>::install(std::move(client));
    }
    static std::shared_ptr<RewardedOfferWallClient> createPlatformClient();
};

} // namespace mvinternal
