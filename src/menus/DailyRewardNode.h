#pragma once

// The daily reward inside a popup: seven day frames with today's lit, a collect button and, only when the
// video network serves its module, a row offering twice the gold for a video. Collecting pays once, plays
// the gold animation, then closes the popup and passes that on once to the owner's callback. Main thread
// only.

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNodeRGBA.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/menus/MyInterstitialDelegate.h"

#include <functional>
#include <vector>

namespace kestrelmoor {

class MenuButton;
class MenuButtonSpriteWithLabel;
class MenuButtonSpriteWithLabelAndIcon;
class Popup;

class DailyRewardNode : public gannet::GNNodeRGBA, public MyInterstitialDelegate {
public:
    using Closed = std::function<void()>;
    static constexpr int kGoldIconTag = 42;
    static constexpr int kVideoRetryTag = 49;
    static constexpr int kFirstDotTag = 69;
    static constexpr int kStreakLength = 7;

    // Null when a frame is missing. Autoreleased.
    static DailyRewardNode* create(Closed closed);
    ~DailyRewardNode() override;

    // The day of the streak (1 to 7) this panel pays.
    int32_t getDay() const { return mDay; }
    bool hasVideoRow() const { return mDoubleButton != nullptr; }
    bool isCollectEnabled() const;
    bool isDoubleEnabled() const;
    bool isCollected() const { return mCollected; }
    // Day 1 first.
    const std::vector<gannet::GNRetained<gannet::GNSprite>>& getDayFrames() const { return mDayFrames; }
    MenuButtonSpriteWithLabel* getCollectButton() const { return mCollectButton; }
    MenuButtonSpriteWithLabelAndIcon* getDoubleButton() const { return mDoubleButton; }
    // The collect button first, then the double button when there is one.
    std::vector<MenuButton*> getButtons() const;

    void onGetItPressed() { collectReward(false); }
    void onDoublePressed();
    // Pays once: later calls do nothing.
    void collectReward(bool doubled);
    // Closes the popup holding the panel and tells the owner; nothing outside a popup.
    void onRewardAnimationFinished();

    void onEnter() override;
    // Also stops listening to the video service, which holds the panel meanwhile.
    void cleanup() override;

    void onRewardedInterstitialReceived(const std::string& moduleId, int32_t amount) override;
    void onRewardedInterstitialFinished(const std::string& moduleId, int32_t amount) override;
    void onFailedToReceiveInterstitial(const std::string& moduleId, int32_t errorCode) override;
    void onInterstitialDismissed(const std::string& moduleId) override;

private:
    bool initWithClosed(Closed closed);
    void chooseDay();
    bool addDayFrames();
    // The double button with its waiting dots and its label; false when a frame is missing.
    bool makeDoubleButton(int halfWidth);
    void setDoubleEnabled(bool enabled);
    void requestVideoLater();
    void requestVideo();
    void stopListening();
    void playGoldAnimation(int32_t amount);
    Popup* popupHolder();

    Closed mClosed;
    int32_t mDay = 1;
    bool mListening = false;
    bool mCollected = false;
    bool mClosedOnce = false;
    std::vector<gannet::GNRetained<gannet::GNSprite>> mDayFrames;
    // Children of the node.
    MenuButtonSpriteWithLabel* mCollectButton = nullptr;
    MenuButtonSpriteWithLabelAndIcon* mDoubleButton = nullptr;
};

} // namespace kestrelmoor
