#pragma once

#include "service/interstitial/InterstitialConnector.h"
#include "service/interstitial/InterstitialDelegate.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mvinternal {

template <class Manager, class Connector, class Delegate> class AbstractManager;

// A module that spreads its requests over other modules of its manager by weight ("backend.0",
// "backend.1", ... name them, "<member>.weight" weighs them): a request asks one member, and on its failure
// at most one more; the members' answers are posted again under this module's identifier. Members that fell
// back to their dummy or name no module are left out. Main thread only.
class InterstitialBackendMetaConfig : public InterstitialConnector, public mvutil::InterstitialDelegate {
public:
    InterstitialBackendMetaConfig(const std::string& moduleId, const std::string& backendType);
    ~InterstitialBackendMetaConfig() override;

    // Builds the shuffled weighted list; fails (the dummy serves) when it is empty.
    bool init() override;

    void requestInterstitial() override;
    bool isInterstitialReady() override;
    void showInterstitial() override;

    void onInterstitialReceived(const std::string& moduleId) override;
    void onRewardedInterstitialReceived(const std::string& moduleId, int32_t amount) override;
    void onRewardedInterstitialFinished(const std::string& moduleId, int32_t amount) override;
    void onFailedToReceiveInterstitial(const std::string& moduleId, int32_t errorCode) override;
    void onPresentInterstitial(const std::string& moduleId) override;
    void onInterstitialDismissed(const std::string& moduleId) override;
    void onLeaveApplication(const std::string& moduleId) override;

    const std::vector<std::string>& getBackendIds() const { return mBackendIds; }
    const std::vector<std::string>& getWeightedIds() const { return mWeightedIds; }
    const std::string& getCurrentId() const { return mCurrentId; }
    bool isPending() const { return mPending; }

private:
    using Manager =
        AbstractManager<mvutil::InterstitialManager, InterstitialConnector, mvutil::InterstitialDelegate>;

    // Moves the start one entry on and takes the first untried entry from there to the end of the list.
    bool selectNextBackend();
    void post(int32_t code, const std::vector<std::string>& arguments = {}) const;
    mvutil::InterstitialManager& service() const;

    // Held as the framework's base: the members' registrations are removed while the manager is destroyed.
    Manager* mManager = nullptr;
    std::vector<std::string> mBackendIds;
    std::vector<std::string> mWeightedIds;
    std::vector<std::string> mTriedIds;
    std::string mCurrentId;
    size_t mPosition = 0;
    size_t mMaxAttempts = 0;
    size_t mAttempts = 0;
    bool mPending = false;
};

} // namespace mvinternal
