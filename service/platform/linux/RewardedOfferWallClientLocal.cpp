// This platform has no offer-wall network: the local client writes each call as one line (never the
// security token) and, a frame later, answers that no video, currency or wall is available.

#include "service/platform/FrameworkWrapper.h"
#include "service/platform/PlatformMainQueue.h"

#include "service/platform/RewardedOfferWallClient.h"
#include <memory>

namespace mvinternal {

namespace {

// Shared by the currency and offer-wall answers; the video answers carry their own text.
const char* const kUnavailable = "unavailable";

// The queued answers hold the client weakly through weak_from_this(), so it must be owned by a
// shared_ptr, as createPlatformClient() arranges. Without such an owner the weak pointer is empty
// and the listeners hear nothing.
class RewardedOfferWallClientLocal : public RewardedOfferWallClient,
                                     public std::enable_shared_from_this<RewardedOfferWallClientLocal> {
public:
    void setLogLevel(int32_t level) override { log("setLogLevel(" + std::to_string(level) + ")"); }
    void start(const Options& options) override { log("start(" + options.applicationId + ")"); }
    void setRewardNoticeShown(bool shown) override {
        log(std::string("setRewardNoticeShown(") + flag(shown) + ")");
    }
    std::string getVersion() const override { return "1.0.0"; }

    // The listener is a plain pointer and is not owned. Whoever sets it must set null before
    // destroying it, because an answer already queued still reads this field.
    void setVideoListener(VideoListener* listener) override { mVideoListener = listener; }
    VideoListener* getVideoListener() const override { return mVideoListener; }
    void setVideoCompletionNoticeShown(bool shown) override {
        log(std::string("setVideoCompletionNoticeShown(") + flag(shown) + ")");
    }
    void requestVideo() override {
        log("requestVideo(): no video");
        // The listener is read when the answer is due: one that left meanwhile hears nothing.
        PlatformMainQueue::dispatchAsync([self = weak_from_this()] {
            // Locking keeps the client alive for the length of the callback; it gives null when
            // the client was released before the queue was drained.
            const auto client = self.lock();
            if (client && client->mVideoListener) {
                client->mVideoListener->onVideoFailed("no video");
            }
        });
    }
    void showVideo() override {
        log("showVideo(): no video");
        PlatformMainQueue::dispatchAsync([self = weak_from_this()] {
            const auto client = self.lock();
            if (client && client->mVideoListener) {
                // A failed show is reported through a different callback from a failed request, so
                // a listener has to handle both.
                client->mVideoListener->onVideoFailedToStart("no video");
            }
        });
    }

    void setCurrencyListener(CurrencyListener* listener) override { mCurrencyListener = listener; }
    CurrencyListener* getCurrencyListener() const override { return mCurrencyListener; }
    void requestCoinDelta() override {
        log("requestCoinDelta(): unavailable");
        PlatformMainQueue::dispatchAsync([self = weak_from_this()] {
            const auto client = self.lock();
            if (client && client->mCurrencyListener) {
                client->mCurrencyListener->onCurrencyError(kUnavailable);
            }
        });
    }

    // onShown is not called, since no wall appears; onDismissed alone tells the caller that the
    // attempt is over. It is captured by value and without the client, so this answer still
    // arrives after the client is gone, unlike the listener answers.
    void showOfferWall(bool /*dismissOnRedirect*/, bool /*showCloseButtonOnLoad*/,
                       std::function<void()> /*onShown*/,
                       std::function<void(const std::string& error)> onDismissed) override {
        log("showOfferWall(): unavailable");
        PlatformMainQueue::dispatchAsync([onDismissed] {
            // The caller may pass an empty function, and calling one would throw.
            if (onDismissed) {
                onDismissed(kUnavailable);
            }
        });
    }

private:
    static const char* flag(bool value) { return value ? "YES" : "NO"; }
    static void log(const std::string& call) {
        FrameworkWrapper::nativeLog(FrameworkWrapper::kLogInfo, ("LocalRewardedOfferWall: " + call).c_str());
    }

    VideoListener* mVideoListener = nullptr;
    CurrencyListener* mCurrencyListener = nullptr;
};

} // namespace

std::shared_ptr<RewardedOfferWallClient> RewardedOfferWallClient::createPlatformClient() {
    return std::make_shared<RewardedOfferWallClientLocal>();
}

} // namespace mvinternal
