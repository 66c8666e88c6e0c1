#pragma once

// What the platform's interstitial backends share: a request made before the client is ready waits for it,
// one request runs at a time, a request without an answer fails after its time-out (20 s unless
// configured), and a received ad is announced as a plain or a rewarded one. Answers go out through the
// platform class "InterstitialManager". Main thread; readiness may be asked from any thread.

#include "service/platform/InterstitialBackend.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace mvinternal {

class AbstractInterstitialBackend : public InterstitialBackend {
public:
    AbstractInterstitialBackend(std::string logName, std::string moduleId, const PlatformBackendData& data,
                                const std::string& debugKeyPrefix);
    ~AbstractInterstitialBackend() override;

    void requestInterstitial() override;
    bool isInterstitialReady() override;
    void showInterstitial() override;

    // The time-out of the running request: it fails with the code 0.
    void cancelRequest();
    // The client is ready: a request made before now runs.
    void onInitalizationCompleted();
    // An ad arrived; announced only while a request runs.
    void onInterstitialReceived();
    // Fetching failed; the request fails with the code 0 whatever the client's code.
    void onInterstitialFailed(int64_t errorCode);
    void generateSuccessCallback();

    bool hasPendingRequest() const { return mHasPendingRequest; }
    bool hasRequestTimer() const { return mRequestTimer != 0; }
    float getRequestTimeout() const { return mRequestTimeout; }

protected:
    // What doRequestInterstitial answers.
    static constexpr int64_t kAnswerLater = 0;
    static constexpr int64_t kAvailableNow = 1;
    static constexpr int64_t kRefused = 2;

    virtual int64_t doRequestInterstitial() = 0;
    // The client holds an ad that can be shown.
    virtual bool hasInterstitialReady() = 0;
    virtual bool doShowInterstitial() = 0;
    // 0 for a plain interstitial, above 0 the reward, below 0 a reward not known yet.
    virtual int32_t getInterstitialReward() { return 0; }

    void setRequestTimeout(float seconds) { mRequestTimeout = seconds; }

private:
    void discardTimer();

    bool mHasInitializationCompleted = false;
    bool mRequestAfterInitalization = false;
    std::atomic<bool> mHasInterstitialReady{false};
    float mRequestTimeout = 20.0f;
    bool mHasPendingRequest = false;
    uint64_t mRequestTimer = 0;
};

} // namespace mvinternal
