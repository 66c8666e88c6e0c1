// This platform has no advertising network: the local client writes each call as one line and, a frame
// later, answers that there is no ad. Its zones pay nothing.

#include "service/platform/FrameworkWrapper.h"
#include "service/platform/PlatformMainQueue.h"
#include "service/platform/VideoAdClient.h"

namespace mvinternal {

namespace {

class VideoAdClientLocal : public VideoAdClient {
public:
    void configure(const std::string& applicationId, const std::vector<std::string>& zoneIds,
                   ConfiguredHandler completion) override {
        (void)applicationId;
        std::string zones;
        for (const std::string& zoneId : zoneIds) {
            // The separator goes in only once there is text before it: zones "a" and "b" are
            // logged as "a, b".
            zones += (zones.empty() ? "" : ", ") + zoneId;
        }
        log("configure(zones: " + zones + ")");
        std::vector<std::shared_ptr<Zone>> configured;
        for (const std::string& zoneId : zoneIds) {
            // Only the identifier is filled in; the other fields of the zone keep their defaults.
            auto zone = std::make_shared<Zone>();
            zone->identifier = zoneId;
            configured.push_back(zone);
        }
        // Both captures are copies, so the answer does not depend on the caller's arguments or on
        // this client still existing when the queue runs it.
        PlatformMainQueue::dispatchAsync([completion, configured] {
            if (completion) {
                completion(configured);
            }
        });
    }

    // The success handler is left unnamed because it is not called; each request ends in
    // onFailure, if one was given.
    void requestInterstitial(const std::string& zoneId, AdHandler /*onSuccess*/,
                             ErrorHandler onFailure) override {
        log("requestInterstitial(" + zoneId + "): no ad");
        PlatformMainQueue::dispatchAsync([onFailure] {
            if (onFailure) {
                onFailure("no ad");
            }
        });
    }

    // The refusal is the return value itself; no callback is queued, so a caller must not wait for
    // one.
    bool show(const std::shared_ptr<Ad>& /*ad*/) override {
        log("show(): no ad");
        return false;
    }

    std::string getVersion() const override { return "1.0.0"; }

private:
    static void log(const std::string& call) {
        FrameworkWrapper::nativeLog(FrameworkWrapper::kLogInfo, ("LocalVideoAds: " + call).c_str());
    }
};

} // namespace

std::shared_ptr<VideoAdClient> VideoAdClient::createPlatformClient() {
    return std::make_shared<VideoAdClientLocal>();
}

} // namespace mvinternal
