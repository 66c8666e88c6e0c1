/*
 * Lets the player pick one of a level's two armies, or a random one, by tapping a toggle, dragging
 * a frame, tapping the frame's arrows or using a controller. The choice goes through choose(),
 * which sets the toggles, the name and the chosen faction, and then moves the frame unless a
 * finger is moving it. Each toggle's tag holds the faction it stands for, and the random toggle
 * gets one of the two when it is made. Touches are registered while the node is both enabled and
 * on the stage, with a flag that keeps registering and removing in pairs.
 */
#include "src/menus/FactionSelector.h"

#include "brisquell/actions/LambdaAction.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouch.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "service/graphics/GNOutlineLabelTTF.h"
#include "service/l10n/Language.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/level/LevelData.h"
#include "src/menus/ClaimTouch.h"
#include "src/util/FrameSprite.h"
#include "src/menus/LevelPopup.h"
#include "src/units/GameQueries.h"
#include "src/util/FontTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace kestrelmoor {

namespace {
constexpr float kToggleY = 40.0f;
constexpr float kArrowFadeSeconds = 0.1f;
constexpr float kArrowScale = 0.6f;
constexpr float kLabelY = 12.0f;

void fadeArrow(gannet::GNSprite* arrow, uint8_t opacity) {
    arrow->runAction(gannet::GNFadeTo::create(kArrowFadeSeconds, opacity));
}
} // namespace

FactionSelector* FactionSelector::create(LevelPopup* popup) {
    return gannet::gnCreateAutoreleased<FactionSelector>([&](FactionSelector* node) { return node->initWithPopup(popup); });
}

// Covers a node still registered when it is destroyed; after onExit() the flag is already down and
// this does nothing.
FactionSelector::~FactionSelector() {
    unregisterTouches();
}

// The tag is the faction id that choose() reads back later. A tap calls the given select method
// with a duration of 0, so the frame jumps to the toggle without sliding. Null when the toggle
// cannot be made.
MenuButtonToggleSprite* FactionSelector::addToggle(const std::string& name, float x, int tag,
                                                   void (FactionSelector::*select)(bool, float)) {
    const std::string inactive = "ToggleFlag" + name + "Inactive";
    const std::string active = "ToggleFlag" + name + "Active";
    MenuButtonToggleSprite* toggle = MenuButtonToggleSprite::create(
        inactive.c_str(), active.c_str(), active.c_str(), [this, select](MenuButton*) { (this->*select)(true, 0.0f); });
    if (!toggle) {
        return nullptr;
    }
    toggle->setTouchPriority(-2);
    toggle->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    toggle->setPosition(gannet::GNPoint(x, kToggleY));
    toggle->setTag(tag);
    addChild(toggle);
    return toggle;
}

// Fails for a missing popup, an unknown level, fewer than two armies or a toggle that cannot be
// made, so a node returned by create() has its three toggles.
bool FactionSelector::initWithPopup(LevelPopup* popup) {
    if (!init() || !popup) {
        return false;
    }
    mPopup = popup;
    setContentSize(gannet::GNSize(kWidth, kHeight));
    const LevelData* level = LevelData::getLevelById(popup->getLevelId());
    if (!level) {
        return false;
    }
    // A copy, because removing and sorting entries must not change the level's own list.
    std::vector<PlayerSetup> players = level->getPlayers();
    const auto neutral = std::find_if(players.begin(), players.end(),
                                      [](const PlayerSetup& player) { return getFactionName(player.factionId) == "Neutral"; });
    if (neutral != players.end()) {
        players.erase(neutral);
    }
    // Without two armies there is nothing to choose between.
    if (players.size() < 2) {
        return false;
    }
    // Puts the lower faction id on the left whatever order the level lists them in: ids 3 and 1
    // give first 1 and second 3.
    std::stable_sort(players.begin(), players.end(),
                     [](const PlayerSetup& a, const PlayerSetup& b) { return a.factionId < b.factionId; });
    const int first = players[0].factionId;
    const int second = players[1].factionId;

    const std::string& titleText = mvutil::Language::getString("T_MULTIPLAYER_FACTION_SELECTION");
    gannet::GNLabelTTF* title = gannet::GNLabelTTF::create(titleText.c_str(), getFontName(0), 14.0f);
    title->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    title->setPosition(gannet::GNPoint(kWidth * 0.5f, 72.0f));
    addChild(title);
    // Two halves of one backdrop: the plain bubble has its right edge on the middle line and the
    // mirrored one its left edge, so they join there.
    for (bool mirrored : {false, true}) {
        gannet::GNSprite* bubble = frameSprite("PopupComment");
        bubble->setScale(0.7f);
        bubble->setFlipX(mirrored);
        bubble->setAnchorPoint(gannet::GNPoint(mirrored ? 0.0f : 1.0f, 0.5f));
        bubble->setPosition(gannet::GNPoint(kWidth * 0.5f, 41.0f));
        addChild(bubble);
    }

    mFirstToggle = addToggle(getFactionName(first), kWidth * 0.26f, first, &FactionSelector::selectFirstFaction);
    // The draw happens here, once per node, and its result is the toggle's tag. With sorted ids 1
    // and 3 a random number of 7 gives index 1, so faction 3. Choosing random again later gives
    // the same army. The tag also equals that of one faction toggle, so toggles have to be told
    // apart by pointer and not by tag.
    mRandomToggle = addToggle("Random", kWidth * 0.5f, players[static_cast<size_t>(std::rand() % 2)].factionId,
                              &FactionSelector::selectRandom);
    mSecondToggle = addToggle(getFactionName(second), kWidth * 0.74f, second, &FactionSelector::selectSecondFaction);
    if (!mFirstToggle || !mRandomToggle || !mSecondToggle) {
        return false;
    }

    mFrameNormal = frameNamed("ToggleSelector");
    mFramePressed = frameNamed("ToggleSelectorPressed");
    mSelectorFrame = frameSprite("ToggleSelector");
    mSelectorFrame->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    mSelectorFrame->setPosition(gannet::GNPoint(kWidth * 0.5f, kToggleY));
    addChild(mSelectorFrame.get());
    const gannet::GNSize frameSize = mSelectorFrame->getContentSize();
    mLeftArrow = frameSprite("LSmenuArrow");
    mLeftArrow->setFlipX(true);
    mLeftArrow->setScale(kArrowScale);
    mLeftArrow->setAnchorPoint(gannet::GNPoint(1.0f, 0.5f));
    // The arrows are children of the frame and move with it. Their positions are in the frame's
    // space: this one ends 3 units left of the frame, the other starts 3 units right of it.
    mLeftArrow->setPosition(gannet::GNPoint(-3.0f, frameSize.height * 0.5f));
    mSelectorFrame->addChild(mLeftArrow.get());
    mRightArrow = frameSprite("LSmenuArrow");
    mRightArrow->setScale(kArrowScale);
    mRightArrow->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    mRightArrow->setPosition(gannet::GNPoint(frameSize.width + 3.0f, frameSize.height * 0.5f));
    mSelectorFrame->addChild(mRightArrow.get());

    mNameBackground = frameSprite("numberBackground");
    mNameBackground->setScaleY(0.8f);
    mNameBackground->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    mNameBackground->setPosition(gannet::GNPoint(kWidth * 0.5f, kLabelY));
    addChild(mNameBackground.get());
    mArmyNameLabel = mvutil::GNOutlineLabelTTF::create("Random", getFontName(0), 1, 12.0f);
    mArmyNameLabel->setColor(gannet::gnWHITE);
    mArmyNameLabel->setOutlineColor(gannet::gnColor3B{0, 0, 0});
    mArmyNameLabel->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    mArmyNameLabel->setPosition(gannet::GNPoint(kWidth * 0.5f, kLabelY));
    addChild(mArmyNameLabel.get());

    mControlHandler = ControlHandler::create(0);
    // Has to follow the creation of the toggles, frame, arrows, name label and control handler,
    // because choose() uses all of them. It sets the starting choice and puts the frame in its
    // place at once.
    selectRandom(true, 0.0f);
    mControlHandler->setButtonCallback(3, [this] {
        if (mChosenFaction == -1) {
            selectFirstFaction(true, kSnapSeconds);
        }
    });
    mControlHandler->setButtonCallback(4, [this] {
        if (mChosenFaction == -1) {
            selectSecondFaction(true, kSnapSeconds);
        }
    });
    mControlHandler->selectButton(mRandomToggle.get());
    return true;
}

void FactionSelector::selectFirstFaction(bool moveFrame, float duration) {
    choose(mFirstToggle.get(), "T_MULTIPLAYER_ARMYNAME_" + getFactionName(mFirstToggle->getTag()), moveFrame, duration);
}

// Shows the name for random and not the drawn army, although the tag already holds that army.
void FactionSelector::selectRandom(bool moveFrame, float duration) {
    choose(mRandomToggle.get(), "T_MULTIPLAYER_ARMYNAME_RANDOM", moveFrame, duration);
}

void FactionSelector::selectSecondFaction(bool moveFrame, float duration) {
    choose(mSecondToggle.get(), "T_MULTIPLAYER_ARMYNAME_" + getFactionName(mSecondToggle->getTag()), moveFrame, duration);
}

void FactionSelector::choose(MenuButtonToggleSprite* chosen, const std::string& nameKey, bool moveFrame, float duration) {
    for (MenuButtonToggleSprite* toggle : {mFirstToggle.get(), mRandomToggle.get(), mSecondToggle.get()}) {
        const bool on = toggle == chosen;
        toggle->setToggled(on);
        // The chosen toggle is disabled because tapping it again would change nothing. The others
        // follow the selector's own state, so a choice made while it is disabled does not switch
        // them back on.
        toggle->setEnabled(!on && mEnabled);
    }
    mControlHandler->selectButton(chosen);
    mArmyNameLabel->setString(mvutil::Language::getString(nameKey).c_str());
    const float backgroundWidth = mNameBackground->getContentSize().width;
    if (backgroundWidth > 0.0f) {
        // Makes the background 1.5 times as wide as the name: a label 60 wide on a picture 40 wide
        // gives 60 / 40 * 1.5 = 2.25, drawn 90 wide. The content size leaves the scale out, so
        // repeated choices do not build up.
        mNameBackground->setScaleX(mArmyNameLabel->getContentSize().width / backgroundWidth * 1.5f);
    }
    mChosenFaction = chosen->getTag();
    // Skipped during a drag, when the finger places the frame.
    if (moveFrame) {
        moveSelector(chosen, duration);
    }
}

void FactionSelector::moveSelector(MenuButtonToggleSprite* toggle, float duration) {
    // Arrow taps are refused until the frame has settled. Stopping the old actions also drops an
    // earlier slide's last step, which would set the flag too soon.
    mArrowsReady = false;
    mSelectorFrame->stopAllActions();
    mLeftArrow->stopAllActions();
    mRightArrow->stopAllActions();
    const bool atFirst = toggle == mFirstToggle.get();
    const bool atSecond = toggle == mSecondToggle.get();
    // With no duration everything takes its final state now. At the first toggle the left arrow is
    // hidden, at the second the right one, since nothing lies beyond.
    if (duration <= 0.0f) {
        mSelectorFrame->setOpacity(255);
        mSelectorFrame->setPosition(toggle->getPosition());
        mLeftArrow->setOpacity(atFirst ? 0 : 255);
        mRightArrow->setOpacity(atSecond ? 0 : 255);
        mArrowsReady = true;
        return;
    }
    // The flag comes back 0.2 seconds after the slide. The arrows take 0.1 to fade out, wait for
    // the duration plus 0.1 and fade in for 0.1, so they are full again 0.3 after it. Taps need
    // both the flag and full opacity.
    mSelectorFrame->runAction(gannet::GNSequence::create(
        gannet::GNEaseSineInOut::create(gannet::GNMoveTo::create(duration, toggle->getPosition())),
        gannet::GNDelayTime::create(0.2f), brisquell::LambdaAction::create([this] { mArrowsReady = true; }), nullptr));
    for (auto [arrow, atEnd] : {std::make_pair(mLeftArrow.get(), atFirst), std::make_pair(mRightArrow.get(), atSecond)}) {
        gannet::GNFiniteTimeAction* out = gannet::GNFadeTo::create(kArrowFadeSeconds, 0);
        // At an end the arrow pointing outwards fades out and stays hidden.
        arrow->runAction(atEnd ? out
                               : gannet::GNSequence::create(out, gannet::GNDelayTime::create(duration + 0.1f),
                                                            gannet::GNFadeTo::create(kArrowFadeSeconds, 255), nullptr));
    }
}

MenuButtonToggleSprite* FactionSelector::nearestToggle() const {
    const float x = mSelectorFrame->getPositionX();
    MenuButtonToggleSprite* nearest = mFirstToggle.get();
    for (MenuButtonToggleSprite* candidate : {mRandomToggle.get(), mSecondToggle.get()}) {
        // The strict comparison leaves a tie with the toggle further left. With toggles at 52, 100
        // and 148, a frame at 80 is 28 from the first and 20 from the second, so the middle one
        // wins.
        if (std::fabs(candidate->getPositionX() - x) < std::fabs(nearest->getPositionX() - x)) {
            nearest = candidate;
        }
    }
    return nearest;
}

// Compares pointers, since the random toggle shares its tag with one of the other two.
void FactionSelector::selectToggle(MenuButtonToggleSprite* toggle, bool moveFrame, float duration) {
    if (toggle == mFirstToggle.get()) {
        selectFirstFaction(moveFrame, duration);
    } else if (toggle == mSecondToggle.get()) {
        selectSecondFaction(moveFrame, duration);
    } else {
        selectRandom(moveFrame, duration);
    }
}

void FactionSelector::showFrame(bool pressed) {
    gannet::GNSpriteFrame* frame = pressed ? mFramePressed.get() : mFrameNormal.get();
    // If the frame is missing, the current picture stays.
    if (frame) {
        mSelectorFrame->setDisplayFrame(frame);
    }
}

void FactionSelector::setEnabled(bool enabled) {
    for (MenuButtonToggleSprite* toggle : {mFirstToggle.get(), mRandomToggle.get(), mSecondToggle.get()}) {
        // The chosen toggle was disabled by choose() and has to stay so when the selector is
        // enabled again.
        if (!toggle->isToggled()) {
            toggle->setEnabled(enabled);
        }
    }
    const bool wasEnabled = mEnabled;
    mEnabled = enabled;
    // Off the stage nothing is registered here; onEnter() does it once the node arrives, going by
    // mEnabled.
    if (enabled && !wasEnabled && isRunning()) {
        registerTouches();
    } else if (!enabled) {
        unregisterTouches();
    }
}

void FactionSelector::activateControls() {
    mControlHandler->resetFocus();
    mControlHandler->activate();
    // The pressed look shows that the controller is acting on this selector.
    showFrame(true);
}

void FactionSelector::deactivateControls() {
    mControlHandler->resetFocus();
    mControlHandler->deactivate();
    showFrame(false);
}

void FactionSelector::registerTouches() {
    // Enabling and entering the stage can both ask for registration; the flag lets the dispatcher
    // see it once.
    if (!mTouchRegistered) {
        gannet::GNDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
        mTouchRegistered = true;
    }
}

void FactionSelector::unregisterTouches() {
    if (mTouchRegistered) {
        gannet::GNDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
        mTouchRegistered = false;
    }
}

void FactionSelector::onEnter() {
    GNNode::onEnter();
    if (mEnabled) {
        registerTouches();
    }
}

void FactionSelector::onExit() {
    unregisterTouches();
    GNNode::onExit();
    // Also puts the frame back to its normal look, in case the node leaves while it shows the
    // pressed one.
    deactivateControls();
}

void FactionSelector::claimTouch(gannet::GNTouch* touch, gannet::GNEvent* event) {
    claimTouchFor(this, touch, event);
}

// Tries the frame first, then the arrows. The frame's box is in this node's space but the arrows'
// boxes are in the frame's, so the touch is converted twice. Returning true keeps the later moves
// and the end of this touch coming here.
bool FactionSelector::gnTouchBegan(gannet::GNTouch* touch, gannet::GNEvent* event) {
    const gannet::GNPoint point = convertTouchToNodeSpace(touch);
    if (mSelectorFrame->boundingBox().containsPoint(point)) {
        claimTouch(touch, event);
        mDragging = true;
        fadeArrow(mLeftArrow.get(), 0);
        fadeArrow(mRightArrow.get(), 0);
        showFrame(true);
        return true;
    }
    const gannet::GNPoint inFrame = mSelectorFrame->convertTouchToNodeSpace(touch);
    const bool ready = mArrowsReady;
    // Full opacity is required so that an arrow hidden at an end, or still fading, cannot be
    // tapped.
    if (ready && mLeftArrow->getOpacity() == 255 && mLeftArrow->boundingBox().containsPoint(inFrame)) {
        mArrowsReady = false;
        claimTouch(touch, event);
        // One step to the left: from the second army to random, otherwise to the first. The zero
        // duration makes moveSelector() set the ready flag again within this call.
        selectToggle(mSecondToggle->isToggled() ? mRandomToggle.get() : mFirstToggle.get(), true, 0.0f);
        return true;
    }
    if (ready && mRightArrow->getOpacity() == 255 && mRightArrow->boundingBox().containsPoint(inFrame)) {
        mArrowsReady = false;
        claimTouch(touch, event);
        // The mirror step to the right: from the first army to random, otherwise to the second.
        selectToggle(mFirstToggle->isToggled() ? mRandomToggle.get() : mSecondToggle.get(), true, 0.0f);
        return true;
    }
    return false;
}

void FactionSelector::gnTouchMoved(gannet::GNTouch* touch, gannet::GNEvent* /*event*/) {
    if (!mDragging) {
        return;
    }
    const float low = mFirstToggle->getPositionX();
    const float high = mSecondToggle->getPositionX();
    float x = mSelectorFrame->getPositionX();
    if (x >= low && x <= high) {
        x = convertTouchToNodeSpace(touch).x;
    }
    // Keeps the frame between the outer toggles: with these at 52 and 148, a finger at 170 leaves
    // the frame at 148.
    mSelectorFrame->setPositionX(std::clamp(x, low, high));
    // Name and choice follow the nearest toggle during the drag, but the frame is not moved to it,
    // so it stays under the finger.
    selectToggle(nearestToggle(), false, 0.0f);
}

void FactionSelector::endDrag() {
    // A touch that began on an arrow has already made its choice and has no drag to finish.
    if (!mDragging) {
        return;
    }
    showFrame(false);
    // Slides the frame from where it was let go to the nearest toggle, which also brings back the
    // arrows faded out at the start of the drag.
    selectToggle(nearestToggle(), true, kSnapSeconds);
    mDragging = false;
}

void FactionSelector::gnTouchEnded(gannet::GNTouch* /*touch*/, gannet::GNEvent* /*event*/) {
    endDrag();
}

// Settles as a normal end does, so an interrupted drag does not leave the frame between two
// toggles.
void FactionSelector::gnTouchCancelled(gannet::GNTouch* /*touch*/, gannet::GNEvent* /*event*/) {
    endDrag();
}

} // namespace kestrelmoor
