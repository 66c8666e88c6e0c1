#pragma once

// The army choice of the online level popup: three flag toggles (first faction, random, second faction)
// under a frame that is dragged or stepped with two arrows, and a label naming the chosen army. The random
// pick is drawn once, when the selector is built. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/input/GNTouchDelegate.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "src/hud/ControlHandler.h"

namespace mvutil {
class GNOutlineLabelTTF;
}

namespace kestrelmoor {

class LevelPopup;
class MenuButtonToggleSprite;

class FactionSelector : public gannet::GNNode, public gannet::GNTargetedTouchDelegate {
public:
    static constexpr float kWidth = 250.0f;
    static constexpr float kHeight = 80.0f;
    static constexpr float kSnapSeconds = 0.1f;
    static constexpr int kTouchPriority = -100;

    // Null when the popup's level has fewer than two factions besides "Neutral". Autoreleased.
    static FactionSelector* create(LevelPopup* popup);
    ~FactionSelector() override;

    int getChosenFaction() const { return mChosenFaction; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return mEnabled; }
    void activateControls();
    void deactivateControls();
    ControlHandler* getControlHandler() const { return mControlHandler.get(); }

    // Each chooses with a frame move of the duration when asked.
    void selectFirstFaction(bool moveFrame, float duration);
    void selectRandom(bool moveFrame, float duration);
    void selectSecondFaction(bool moveFrame, float duration);

    gannet::GNSprite* getSelectorFrame() const { return mSelectorFrame.get(); }
    gannet::GNSprite* getLeftArrow() const { return mLeftArrow.get(); }
    gannet::GNSprite* getRightArrow() const { return mRightArrow.get(); }
    MenuButtonToggleSprite* getFirstToggle() const { return mFirstToggle.get(); }
    MenuButtonToggleSprite* getRandomToggle() const { return mRandomToggle.get(); }
    MenuButtonToggleSprite* getSecondToggle() const { return mSecondToggle.get(); }
    mvutil::GNOutlineLabelTTF* getArmyNameLabel() const { return mArmyNameLabel.get(); }
    bool areArrowsReady() const { return mArrowsReady; }
    bool isDragging() const { return mDragging; }

    void onEnter() override;
    void onExit() override;
    bool gnTouchBegan(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    void gnTouchMoved(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    void gnTouchEnded(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    void gnTouchCancelled(gannet::GNTouch* touch, gannet::GNEvent* event) override;

private:
    bool initWithPopup(LevelPopup* popup);
    MenuButtonToggleSprite* addToggle(const std::string& name, float x, int tag, void (FactionSelector::*select)(bool, float));
    void choose(MenuButtonToggleSprite* chosen, const std::string& nameKey, bool moveFrame, float duration);
    void moveSelector(MenuButtonToggleSprite* toggle, float duration);
    MenuButtonToggleSprite* nearestToggle() const;
    void selectToggle(MenuButtonToggleSprite* toggle, bool moveFrame, float duration);
    void showFrame(bool pressed);
    void registerTouches();
    void unregisterTouches();
    void endDrag();
    // Takes the touch from every other handler, as a scroll layer does.
    void claimTouch(gannet::GNTouch* touch, gannet::GNEvent* event);

    gannet::GNRetained<gannet::GNSprite> mSelectorFrame;
    gannet::GNRetained<gannet::GNSpriteFrame> mFrameNormal;
    gannet::GNRetained<gannet::GNSpriteFrame> mFramePressed;
    gannet::GNRetained<gannet::GNSprite> mLeftArrow;
    gannet::GNRetained<gannet::GNSprite> mRightArrow;
    gannet::GNRetained<mvutil::GNOutlineLabelTTF> mArmyNameLabel;
    gannet::GNRetained<gannet::GNSprite> mNameBackground;
    gannet::GNRetained<MenuButtonToggleSprite> mFirstToggle;
    gannet::GNRetained<MenuButtonToggleSprite> mRandomToggle;
    gannet::GNRetained<MenuButtonToggleSprite> mSecondToggle;
    int mChosenFaction = -1;
    bool mArrowsReady = true;
    bool mDragging = false;
    bool mEnabled = true;
    bool mTouchRegistered = false;
    LevelPopup* mPopup = nullptr;
    gannet::GNRetained<ControlHandler> mControlHandler;
};

} // namespace kestrelmoor
