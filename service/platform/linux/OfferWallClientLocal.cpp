// This platform has no offer-wall network: the local client writes each call as one line and, a frame
// later, reports the wall unavailable and every credits request failed.

#include "service/platform/FrameworkWrapper.h"
#include "service/platform/OfferWallClient.h"
#include "service/platform/PlatformMainQueue.h"

#include <memory>

namespace mvinternal {

namespace {

const char* const kUnavailable = "unavailable";

class OfferWallClientLocal : public OfferWallClient,
                             public std::enable_shared_from_this<OfferWallClientLocal> {
public:
    void setClientSideCallbacks(int32_t value) override {
        log("setClientSideCallbacks(" + std::to_string(value) + ")");
    }
    void setListener(Listener* listener) override { mListener = listener; }
    Listener* getListener() const override { return mListener; }
    void setUserIdentifier(const std::string& userId) override { log("setUserIdentifier(" + userId + ")"); }
    void initialize(const std::string& /*applicationKey*/, const std::vector<std::string>& adUnits) override {
        log("initialize(" + std::to_string(adUnits.size()) + " ad units): unavailable");
        // The listener is read when the report is due: one that left meanwhile hears nothing.
        PlatformMainQueue::dispatchAsync([self = weak_from_this()] {
            const auto client = self.lock();
            if (client && client->mListener) {
                client->mListener->onAvailabilityChanged(false);
            }
        });
    }
    void showOfferWall() override {
        log("showOfferWall(): unavailable");
        PlatformMainQueue::dispatchAsync([self = weak_from_this()] {
            const auto client = self.lock();
            if (client && client->mListener) {
                client->mListener->onOfferWallShowFailed(0, kUnavailable);
            }
        });
    }
    void requestCredits() override {
        log("requestCredits(): unavailable");
        PlatformMainQueue::dispatchAsync([self = weak_from_this()] {
            const auto client = self.lock();
            if (client && client->mListener) {
                client->mListener->onCreditsFailed(0, kUnavailable);
            }
        });
    }
    std::string getVersion() const override { return "1.0.0"; }

private:
    static void log(const std::string& call) {
        FrameworkWrapper::nativeLog(FrameworkWrapper::kLogInfo, ("LocalOfferWall: " + call).c_str());
    }

    Listener* mListener = nullptr;
};

} // namespace

std::shared_ptr<OfferWallClient> OfferWallClient::createPlatformClient() {
    return std::make_shared<OfferWallClientLocal>();
}

} // namespace mvinternal
