#pragma once

// A timed offer to watch a video for gold: grows in 5 s after it is made, counts its duration down while
// the game runs (not while a popup or a notification stands), and shrinks away when the time is up or its
// button starts the video; once gone it says so (message 102). The library delegate pays the video.
// Hidden while the game plays a turn change or a sequence. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNodeRGBA.h"
#include "gannet/misc_nodes/GNProgressTimer.h"
#include "src/object/IGameEventReceiver.h"

namespace kestrelmoor {

class MenuButtonSprite;

class RewardedInterstitialNode : public gannet::GNNodeRGBA, public IGameEventReceiver {
public:
    // Null when a frame is missing. Autoreleased.
    static RewardedInterstitialNode* create(float seconds);
    ~RewardedInterstitialNode() override;

    void onWatchPressed();
    void update(float dt) override;
    void onGameEvent(Message* message) override;

    float getRemainingTime() const { return mRemainingTime; }
    bool isPaused() const { return mPaused; }
    MenuButtonSprite* getWatchButton() const { return mWatchButton.get(); }
    // Null when the bar's picture cannot be read.
    gannet::GNProgressTimer* getProgress() const { return mProgress.get(); }

private:
    bool initWithDuration(float seconds);
    void appear();
    void startCountdown();
    void hide();
    void onHidden();

    float mTotalTime = 0.0f;
    float mRemainingTime = 0.0f;
    bool mPaused = false;
    gannet::GNRetained<MenuButtonSprite> mWatchButton;
    gannet::GNRetained<gannet::GNProgressTimer> mProgress;
};

} // namespace kestrelmoor
