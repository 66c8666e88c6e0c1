#pragma once

// The mission button of the campaign boxes: a faction-coloured plate with the mission's number, a lock
// while the mission is locked, a medal once the level's medal is recorded, an unlock animation and a slow
// pulse that marks the mission to play next. Pressing it calls the owner's callback with the button.
// Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/label_nodes/GNLabelAtlas.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "service/audio/AudioPlayer.h"
#include "src/menus/FadingMenuButton.h"

#include <string>

namespace kestrelmoor {

class LevelButton : public FadingMenuButton {
public:
    static constexpr float kPulseScale = 1.07f;
    static constexpr float kPulseSeconds = 1.0f;
    // The shaking lock, then its growing fade.
    static constexpr float kUnlockSeconds = 3.0f;

    // Null for an unknown level or campaign, and for a level without players (after an assertion).
    // Autoreleased.
    static LevelButton* create(int levelId, int missionNumber, int tilt, bool locked, Callback callback);
    ~LevelButton() override;

    int getLevelId() const { return mLevelId; }
    bool isLocked() const { return mLocked; }
    // Enables the button exactly when unlocked; with updateLook also swaps the number and the lock.
    void setLocked(bool locked, bool updateLook);
    void updateLockLook();
    void playUnlockAnimation();
    // Skips a running unlock animation to its end; nothing when none runs.
    void finishUnlockAnimation();
    void startPulsing();
    // Ends the pulse and any press feedback; the scale is 1 again.
    void stopFeedback();
    bool isPulsing() const { return mPulsing; }
    bool isUnlockAnimating() const { return mUnlockAnimating; }

    gannet::GNSprite* getPlateSprite() const { return mPlateSprite.get(); }
    gannet::GNLabelAtlas* getNumberLabel() const { return mNumberLabel.get(); }
    gannet::GNSprite* getLockSprite() const { return mLockSprite.get(); }
    // Null without a medal.
    gannet::GNSprite* getMedalSprite() const { return mMedalSprite.get(); }
    const std::string& getFactionCode() const { return mFactionCode; }

    void onPressed() override;
    void onReleased(bool activated) override;
    void onControllerSelect() override;
    void onControllerUnselect() override;


private:
    bool initWithLevel(int levelId, int missionNumber, int tilt, bool locked, Callback callback);
    void onUnlockAnimationDone();
    void onUnlockSoundCompleted(mvutil::AudioPlayer* player);
    void stopUnlockSound();
    // The press feedback ends: the lock, the number and the button stop and the scale is 1 again.
    void stopPressActions();
    std::string plateFrame(const char* state) const;

    int mLevelId = 0;
    bool mLocked = false;
    bool mPulsing = false;
    bool mUnlockAnimating = false;
    gannet::GNRetained<gannet::GNSprite> mPlateSprite;
    gannet::GNRetained<gannet::GNLabelAtlas> mNumberLabel;
    gannet::GNRetained<gannet::GNSprite> mLockSprite;
    gannet::GNRetained<gannet::GNSprite> mMedalSprite;
    std::string mFactionCode = " ";
    gannet::GNRetained<mvutil::AudioPlayer> mUnlockSound;
};

} // namespace kestrelmoor
