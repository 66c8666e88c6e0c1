#pragma once

// The daily reward inside a popup: pays the gold of today's day of the seven-day streak once (twice that
// after the doubling video), and offers the video only when the video network serves its module. Closing
// it pays the plain reward when nothing was paid yet and passes that on once to the owner's callback.
// Main thread only.

#include "gannet/base_nodes/GNNodeRGBA.h"
#include "src/menus/MyInterstitialDelegate.h"

#include <functional>

namespace kestrelmoor {

class DailyRewardNode : public gannet::GNNodeRGBA, public MyInterstitialDelegate {
public:
    using Closed = std::function<void()>;

    // Autoreleased.
    static DailyRewardNode* create(Closed closed);
    ~DailyRewardNode() override;

    // The day of the streak (1 to 7) this panel pays.
    int32_t getDay() const { return mDay; }
    bool hasVideoRow() const { return mVideoRow; }
    bool isCollectEnabled() const { return mCollectEnabled; }
    bool isDoubleEnabled() const { return mDoubleEnabled; }
    bool isCollected() const { return mCollected; }

    void onGetItPressed() { collectReward(false); }
    void onDoublePressed();
    // Pays once: later calls do nothing.
    void collectReward(bool doubled);
    // Later calls do nothing.
    void close();
    // Also stops listening to the video service, which holds the panel meanwhile.
    void cleanup() override;

    void onRewardedInterstitialReceived(const std::string& moduleId, int32_t amount) override;
    void onRewardedInterstitialFinished(const std::string& moduleId, int32_t amount) override;
    void onFailedToReceiveInterstitial(const std::string& moduleId, int32_t errorCode) override;
    void onInterstitialDismissed(const std::string& moduleId) override;

private:
    bool initWithClosed(Closed closed);
    void chooseDay();
    void requestVideoLater();
    void requestVideo();
    void stopListening();

    Closed mClosed;
    int32_t mDay = 1;
    bool mVideoRow = false;
    bool mListening = false;
    bool mCollectEnabled = true;
    bool mDoubleEnabled = false;
    bool mCollected = false;
    bool mDone = false;
};

} // namespace kestrelmoor
