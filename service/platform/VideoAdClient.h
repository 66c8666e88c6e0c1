#pragma once

// The interstitial and rewarded-video advertising client the "adcolony" backends drive: one application
// identifier per process, configured once with its zones; ads are fetched per zone and shown. Its handlers
// run on the main queue. Main thread only.

#include "service/platform/InstalledClient.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mvinternal {

class VideoAdClient {
public:
    // A zone as the client knows it once configured. It calls the reward handler when a rewarded video of
    // the zone has ended, with whether the reward was earned.
    struct Zone {
        std::string identifier;
        int32_t rewardAmount = 0;
        std::function<void(bool success, const std::string& currencyName, int32_t amount)> rewardHandler;
    };
    // A fetched ad; the client calls its handlers when it opens, closes or expires.
    struct Ad {
        std::function<void()> onOpened;
        std::function<void()> onClosed;
        std::function<void()> onExpired;
    };
    using ConfiguredHandler = std::function<void(const std::vector<std::shared_ptr<Zone>>& zones)>;
    using AdHandler = std::function<void(const std::shared_ptr<Ad>& ad)>;
    using ErrorHandler = std::function<void(const std::string& error)>;

    virtual ~VideoAdClient() = default;

    virtual void configure(const std::string& applicationId, const std::vector<std::string>& zoneIds,
                           ConfiguredHandler completion) = 0;
    virtual void requestInterstitial(const std::string& zoneId, AdHandler onSuccess,
                                     ErrorHandler onFailure) = 0;
    // Whether the ad went on screen.
    virtual bool show(const std::shared_ptr<Ad>& ad) = 0;
    virtual std::string getVersion() const = 0;

    static VideoAdClient& shared() { return InstalledClient<VideoAdClient>::get(); }
    static void install(std::shared_ptr<VideoAdClient> client) {
        InstalledClient<VideoAdClient>::install(std::move(client));
    }
    // The platform's own client (platform/linux/).
    static std::shared_ptr<VideoAdClient> createPlatformClient();
};

} // namespace mvinternal
