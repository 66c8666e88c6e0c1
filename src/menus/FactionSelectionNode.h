#pragma once

// The single-player side choice: two faction tiles slide in from the screen edges, the tutorial tile
// fades in at the top and a continue button at the bottom when there is a game to continue. Each choice
// calls the owner's callback. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNode.h"
#include "service/audio/AudioPlayer.h"
#include "src/hud/ControlHandler.h"

#include <functional>
#include <string>

namespace kestrelmoor {

class FactionButton;

class FactionSelectionNode : public gannet::GNNode {
public:
    using Choice = std::function<void()>;

    static constexpr float kWideAspect = 1.37f;
    static constexpr float kEnterSeconds = 0.9f;
    static constexpr float kSlideSeconds = 0.45f;
    static constexpr int kAnimationTag = 6942;

    // As wide as the window and as high as the window less heightLeftOut. Autoreleased.
    static FactionSelectionNode* create(Choice onTutorial, Choice onSecondFaction, Choice onFirstFaction,
                                        float heightLeftOut, Choice onContinue);
    ~FactionSelectionNode() override;

    // The enter animation; the owner has blocked input, its end releases that block.
    void show();
    void hide();
    void activateControls();
    void deactivateControls();
    // 1 tutorial, 2 first faction, 3 second faction.
    void focusTile(int choice);
    bool isTutorialFocused() const { return false; }
    // Where the tiles end: at the screen edges on a wide window, meeting in the middle otherwise.
    static float firstTileTargetX(const gannet::GNSize& window, float tileWidth);
    static float secondTileTargetX(const gannet::GNSize& window, float tileWidth);
    // Whether the profile's last single-player level can be continued: a save of it or a next level.
    static bool hasGameToContinue();

    FactionButton* getLeftTile() const { return mLeftTile.get(); }
    FactionButton* getRightTile() const { return mRightTile.get(); }
    FactionButton* getTutorialTile() const { return mTutorialTile.get(); }
    FactionButton* getContinueButton() const { return mContinueButton.get(); }
    void setButtonsEnabled(bool enabled);

private:
    bool initWithChoices(Choice onTutorial, Choice onSecondFaction, Choice onFirstFaction, float heightLeftOut,
                         Choice onContinue);
    FactionButton* makeTile(const char* frame, gannet::GNNode* overlay, Choice choice, const std::string& labelKey,
                            float fontSize, float labelX, float labelY, float limit);
    void playSound(const std::string& name);
    void onSoundFinished(mvutil::AudioPlayer* player);
    void stopSound();

    gannet::GNRetained<FactionButton> mLeftTile;
    gannet::GNRetained<FactionButton> mRightTile;
    gannet::GNRetained<FactionButton> mTutorialTile;
    gannet::GNRetained<FactionButton> mContinueButton;
    Choice mOnTutorial;
    Choice mOnSecondFaction;
    Choice mOnFirstFaction;
    Choice mOnContinue;
    gannet::GNRetained<mvutil::AudioPlayer> mSoundPlayer;
    gannet::GNRetained<ControlHandler> mControlHandler;
};

} // namespace kestrelmoor
