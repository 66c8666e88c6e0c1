// The script manager's subtitles, cutscene mode, interface blocking, popups, tutorial finger and
// controller hints.

#include "src/script/ScriptManager.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNEaseSineIn.h"
#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNFadeIn.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNMoveBy.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNRemoveSelf.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNShow.h"
#include "gannet/actions/GNSpawn.h"
#include "service/l10n/Language.h"
#include "src/hud/ControllerManager.h"
#include "src/hud/GlobalHud.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/menus/PopupManager.h"
#include "src/menus/ScriptPopup.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/profile/PlayerProfile.h"
#include "src/scenes/GameScene.h"
#include "src/script/TextLengthCalculator.h"
#include "src/script/TutorialController.h"
#include "src/units/Unit.h"
#include "src/util/PauseCounters.h"

#include <utility>

namespace kestrelmoor {

namespace {

// It sits outside the manager so that the count goes on when a later manager takes over. A popup
// left from an earlier one then holds a lower number, and its buttons can't answer for a newer
// popup.
int32_t popupSerials = 0;

constexpr int kScriptSubtitleStyle = 2;
// The finger floats this far above its tile, bobbing (tag 5) and clicking in a loop (tag 4).
constexpr float kFingerHeight = 40.0f;
// One length serves fading in and out, gliding to another tile and half a bob, so a full bob down
// and up takes 1.5 seconds.
constexpr float kFingerSeconds = 0.75f;
// The finger's bob and the shadow's glow share this tag. Being different from the click loop's, it
// lets clickFinger() stop the bobbing while the loop that called it runs on.
constexpr int kBobbingTag = 5;
constexpr int kClickLoopTag = 4;
// Higher than the shadow's 4, so the finger is drawn over its shadow and over the click rings,
// which use the shadow's value. The controller hint takes this one as well.
constexpr int32_t kFingerZ = 16;
constexpr int32_t kFingerShadowZ = 4;

gannet::GNActionInterval* sineInOut(gannet::GNActionInterval* action) {
    return gannet::GNEaseSineInOut::create(action);
}

// The unit, or its transporter while it is loaded: the one standing on the map.
const Unit* tileHolderOf(int32_t unitId) {
    // An unknown id gives null, which the callers take as nothing to point at.
    const Unit* unit = Unit::getUnitById(unitId);
    return unit && unit->getTransporter() ? unit->getTransporter() : unit;
}

} // namespace

// The one calculator is built on the first call and shared by later ones. The caller gets a plain
// pointer and must not delete it.
TextLengthCalculator* ScriptManager::getTextLengthCalculator() {
    static TextLengthCalculator calculator;
    return &calculator;
}

// Passes -1 in place of a reading time, since no length is worked out here. Nothing is shown
// during a fast-forward.
void ScriptManager::displaySubtitle(const std::string& key) {
    if (!mSkipping) {
        showScriptSubtitle(key, -1.0f);
    }
}

// Works out the reading time from the translated text, not from the key, and uses it twice: as the
// length of a sleep task, which carries the callback and the wait id, and as the time the subtitle
// is given.
void ScriptManager::displaySubtitleAuto(const std::string& key, const std::string& callbackName, int waitId,
                                        lua_State* L) {
    const float seconds = getTextLengthCalculator()->getReadingTime(mvutil::Language::getString(key));
    // Launched even while skipping, so that the callback or the waiting script still hears of an
    // end. With a wait id of 0, launchTask() then finishes the sleep on the spot.
    launchSleep(seconds, callbackName, waitId, L);
    if (!mSkipping) {
        showScriptSubtitle(key, seconds);
    }
}

// The subtitle is made first and reaches the screen when there is a HUD to take it. Without a HUD,
// or when no subtitle was made, the event below is still sent.
void ScriptManager::showScriptSubtitle(const std::string& key, float seconds) {
    GlobalHud* hud = GameScene::getGlobalHud();
    if (Subtitle* subtitle = PopupManager::sharedInstance()->createSubtitle(key, kScriptSubtitleStyle); hud && subtitle) {
        hud->showSubtitle(subtitle, seconds, 0.0f);
    }
    // Outside a cutscene the end of the subtitle is announced at once, without waiting for it to
    // go. During a cutscene this method sends nothing.
    if (getGameContext()->getInt("cutscene.mode") == 0) {
        dispatchMessageNow(kCutsceneSubtitleEndsEvent, -1, -1);
    }
}

void ScriptManager::dismissSubtitle() {
    if (GlobalHud* hud = GameScene::getGlobalHud()) {
        hud->dismissSubtitle();
    }
}

// Does nothing when a cutscene is on already, so input is blocked once however often a script
// calls this, and the single unblockInput() in stopCutscene() matches it.
void ScriptManager::startCutscene() {
    Context* context = getGameContext();
    if (context->getInt("cutscene.mode") != 0) {
        return;
    }
    blockInput();
    // Set before the event goes out, so listeners already find the new mode. This manager's own
    // onGameEvent() answers the event by hiding the finger and the controller hint.
    context->setInt("cutscene.mode", 1);
    dispatchMessageNow(kSequenceStartsEvent);
    context->setFloat("animation.speed", 1.0f);
}

// Undoes startCutscene() and does nothing unless the mode is 1, so a stray call can't lift a block
// that something else has set.
void ScriptManager::stopCutscene() {
    Context* context = getGameContext();
    if (context->getInt("cutscene.mode") != 1) {
        return;
    }
    context->setInt("cutscene.mode", 0);
    dispatchMessageNow(kSequenceEndsEvent);
    // The profile's value counts the other way round: a stored 0.25 gives a speed of 0.75, and 0
    // gives the 1.0 that startCutscene() sets.
    context->setFloat("animation.speed", 1.0f - PlayerProfile::sharedInstance()->getAnimationSpeed());
    unblockInput();
}

// Menu, end turn and zoom have events of their own besides the input block. Both branches must
// name the same three, or one would stay disabled after the interface is released.
void ScriptManager::blockUI(bool block) {
    if (block) {
        blockInput();
        dispatchMessageNow(kDisableMenuEvent);
        dispatchMessageNow(kDisableEndTurnEvent);
        dispatchMessageNow(kDisableZoomEvent);
    } else {
        unblockInput();
        dispatchMessageNow(kEnableMenuEvent);
        dispatchMessageNow(kEnableEndTurnEvent);
        dispatchMessageNow(kEnableZoomEvent);
    }
}

void ScriptManager::blockInteractionButton(int32_t button) {
    if (GlobalHud* hud = GameScene::getGlobalHud()) {
        hud->blockButton(button);
    }
}

void ScriptManager::unblockInteractionButton(int32_t button) {
    if (GlobalHud* hud = GameScene::getGlobalHud()) {
        hud->unblockButton(button);
    }
}

// Call this before the first addPopupTextParameter() of a new popup, so that values meant for an
// earlier text don't carry over into it.
void ScriptManager::preparePopupText() {
    PopupManager::sharedInstance()->clearTextParameters();
}

void ScriptManager::addPopupTextParameter(const std::string& name, const std::string& value) {
    PopupManager::sharedInstance()->addTextParameter(name, value);
}

// Shows one popup at a time. A call made while one is held is dropped, not queued, and its
// callbacks are not called. The two callback names are stored in the popup and read back in
// onPopupButton().
void ScriptManager::displayPopup(const std::string& key, const std::string& confirmCallbackName,
                                 const std::string& cancelCallbackName) {
    if (mPopup) {
        return;
    }
    // The buttons find their manager anew: the battle, and this manager with it, may end while it is open.
    const int32_t serial = ++popupSerials;
    // Captures the serial alone and no pointer to the manager. A press counts when a manager
    // exists, holds a popup and that popup has this serial, so a second press after
    // onPopupButton() has let go does nothing.
    const auto pressed = [serial](bool confirmed) {
        ScriptManager* manager = sharedInstance();
        if (manager && manager->mPopup && manager->mPopupSerial == serial) {
            manager->onPopupButton(confirmed);
        }
    };
    ScriptPopup* popup = PopupManager::sharedInstance()->showScriptPopup(
        key, [pressed] { pressed(true); }, [pressed] { pressed(false); }, confirmCallbackName, cancelCallbackName);
    if (!popup) {
        return;
    }
    mPopup = popup;
    mPopupSerial = serial;
    GameScene* scene = mScene;
    // The scene's state is read now and decides which pair of callbacks the popup gets: the
    // scene's input delegate if it is active at this moment, otherwise the HUD's controller focus.
    // The HUD is looked up again when they run.
    if (scene && scene->isInputDelegateActive()) {
        popup->setCallbacks([scene] { scene->addInputDelegate(); }, [scene] { scene->removeInputDelegate(); });
    } else {
        popup->setCallbacks(
            [] {
                if (GlobalHud* hud = GameScene::getGlobalHud()) {
                    hud->resetControllerFocus();
                }
            },
            [] {
                if (GlobalHud* hud = GameScene::getGlobalHud()) {
                    hud->deactivateControlHandler();
                }
            });
    }
    // Comes last, so that the held popup, its serial and its callbacks are in place before it can
    // be answered.
    popup->open();
}

// Needs a held popup, which the button handler in displayPopup() has checked. The name is copied
// out because letting go may destroy the popup, and an empty name means that no function is
// called.
void ScriptManager::onPopupButton(bool confirmed) {
    const std::string name = confirmed ? mPopup->getConfirmCallbackName() : mPopup->getCancelCallbackName();
    // Let go first, so that the function may open the next popup.
    mPopup.reset();
    if (!name.empty()) {
        callFunction(name);
    }
}

// Puts a new finger and shadow on the tile, or the bottom button's hint when a controller is
// connected. In that case mFinger stays empty, and the other finger methods must cope with that.
void ScriptManager::showFingerAtTile(int32_t column, int32_t row, float delaySeconds) {
    hideFinger();
    if (const ControllerManager* controllers = ControllerManager::peekSharedInstance();
        controllers && controllers->isControllerConnected()) {
        showControllerButtonAtTile(TutorialController::kBottomButton, column, row, delaySeconds);
        return;
    }
    gannet::GNSprite* finger = gannet::GNSprite::createWithSpriteFrameName("Finger");
    gannet::GNSprite* shadow = gannet::GNSprite::createWithSpriteFrameName("fingerShadow");
    // Tested before the members are set, so both sprites are held or neither is.
    if (!mHexMap || !finger || !shadow) {
        return;
    }
    mFinger = finger;
    mFingerShadow = shadow;
    finger->setAnchorPoint(gannet::GNPoint(0.23f, 0.06f));
    shadow->setAnchorPoint(gannet::GNPoint(0.23f, 0.14f));
    shadow->setScale(0.7f);
    mHexMap->addChildAtMapPosition(column, row, finger, kFingerZ);
    mHexMap->addChildAtMapPosition(column, row, shadow, kFingerShadowZ);
    // Both stay invisible while the delay runs. The finger then fades in, and the shadow first
    // appears through the glow that startFingerBobbing() gives it.
    finger->setOpacity(0);
    shadow->setOpacity(0);
    // Must follow addChildAtMapPosition(), which gives the sprite its place on the tile. The
    // shadow stays on the tile itself.
    finger->setPositionY(finger->getPositionY() + kFingerHeight);
    finger->runAction(gannet::GNSequence::createWithTwoActions(
        gannet::GNDelayTime::create(delaySeconds),
        gannet::GNSpawn::createWithTwoActions(
            gannet::GNFadeIn::create(kFingerSeconds),
            gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&ScriptManager::startFingerBobbing)))));
}

// The unit's tile is read once. The finger does not follow a unit that moves later.
void ScriptManager::showFingerAtUnit(int32_t unitId, float delaySeconds) {
    if (const Unit* unit = tileHolderOf(unitId)) {
        showFingerAtTile(unit->getColumn(), unit->getRow(), delaySeconds);
    }
}

void ScriptManager::startFingerBobbing() {
    if (!mFinger || !mFingerShadow) {
        return;
    }
    // The two moves are relative and cancel out, 10 down and 10 up, so the bob goes on round the
    // height at which it started, with no drift from one round to the next.
    gannet::GNAction* bob = gannet::GNRepeatForever::create(gannet::GNSequence::createWithTwoActions(
        sineInOut(gannet::GNMoveBy::create(kFingerSeconds, gannet::GNPoint(0.0f, -10.0f))),
        sineInOut(gannet::GNMoveBy::create(kFingerSeconds, gannet::GNPoint(0.0f, 10.0f)))));
    bob->setTag(kBobbingTag);
    mFinger->runAction(bob);
    gannet::GNAction* glow = gannet::GNRepeatForever::create(
        gannet::GNSequence::createWithTwoActions(sineInOut(gannet::GNFadeTo::create(kFingerSeconds, 100)),
                                                 sineInOut(gannet::GNFadeTo::create(kFingerSeconds, 50))));
    glow->setTag(kBobbingTag);
    mFingerShadow->runAction(glow);
}

// Glides the held finger to another tile, or makes one first if there is none. With a controller
// connected that call yields a button hint and no finger, and the second check ends the method.
void ScriptManager::moveFingerToTile(int32_t column, int32_t row) {
    if (!mFinger) {
        showFingerAtTile(column, row, 0.0f);
    }
    if (!mFinger || !mFingerShadow || !mHexMap) {
        return;
    }
    // This ends the click loop too, along with a delay or fade-in still under way. A script that
    // wants clicks on the new tile must call loopFingerClicks() again.
    mFinger->stopAllActions();
    mFingerShadow->stopAllActions();
    const gannet::GNPoint tile = mHexMap->getTilePosition(column, row);
    mFinger->runAction(gannet::GNSequence::createWithTwoActions(
        sineInOut(gannet::GNMoveTo::create(kFingerSeconds, gannet::GNPoint(tile.x, tile.y + kFingerHeight))),
        gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&ScriptManager::startFingerBobbing))));
    // A finger made just above, or one caught while fading in, is not yet opaque, and the action
    // that would have finished the fade has been stopped.
    if (mFinger->getOpacity() != 255) {
        mFinger->runAction(gannet::GNFadeTo::create(kFingerSeconds, 255));
    }
    mFingerShadow->runAction(sineInOut(gannet::GNMoveTo::create(kFingerSeconds, tile)));
    mFingerShadow->runAction(gannet::GNFadeTo::create(kFingerSeconds, 50));
}

void ScriptManager::moveFingerToUnit(int32_t unitId) {
    if (const Unit* unit = tileHolderOf(unitId)) {
        moveFingerToTile(unit->getColumn(), unit->getRow());
    }
}

// One click: down to the tile in 0.3 seconds, a rest of 0.2, back up in 0.6, then bobbing again.
// The shadow darkens and pales in the same steps, 1.1 seconds in all.
void ScriptManager::clickFinger() {
    if (!mFinger || !mFingerShadow || !mHexMap) {
        return;
    }
    // The shadow tells where the finger points, since it lies on the tile while the finger floats
    // above it and bobs. If no tile is found there, the finger dips to the shadow's own place and
    // no rings are drawn.
    const gannet::GNPoint shadowAt = mFingerShadow->getPosition();
    const gannet::GNPoint mapPosition = mHexMap->getMapPositionAt(shadowAt.x, shadowAt.y);
    const auto column = static_cast<int32_t>(mapPosition.x);
    const auto row = static_cast<int32_t>(mapPosition.y);
    const HexTile* tile = mHexMap->getTileAt(column, row);
    const gannet::GNPoint tileAt = tile ? mHexMap->getTilePosition(column, row) : shadowAt;
    mFinger->stopActionByTag(kBobbingTag);
    mFingerShadow->stopActionByTag(kBobbingTag);
    mFinger->runAction(gannet::GNSequence::create(
        gannet::GNEaseSineIn::create(gannet::GNMoveTo::create(0.3f, tileAt)), gannet::GNDelayTime::create(0.2f),
        sineInOut(gannet::GNMoveTo::create(0.6f, gannet::GNPoint(tileAt.x, tileAt.y + kFingerHeight))),
        gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&ScriptManager::startFingerBobbing)), nullptr));
    mFingerShadow->runAction(gannet::GNSequence::create(gannet::GNEaseSineIn::create(gannet::GNFadeTo::create(0.3f, 200)),
                                                        gannet::GNDelayTime::create(0.2f),
                                                        sineInOut(gannet::GNFadeTo::create(0.6f, 50)), nullptr));
    if (!tile) {
        return;
    }
    for (int ring = 1; ring <= 3; ++ring) {
        gannet::GNSprite* sprite = gannet::GNSprite::createWithSpriteFrameName(("ring" + std::to_string(ring)).c_str());
        if (!sprite) {
            continue;
        }
        mHexMap->addChildAtMapPosition(column, row, sprite, kFingerShadowZ);
        sprite->setRotation(-10.0f);
        sprite->setScale(0.75f);
        sprite->setVisible(false);
        // The rings follow one another from the moment the finger lands: ring 1 shows at 0.30
        // seconds, ring 2 at 0.38 and ring 3 at 0.46. Each grows for 0.08 seconds and removes
        // itself as the next one appears.
        sprite->runAction(gannet::GNSequence::create(gannet::GNDelayTime::create(0.22f + 0.08f * static_cast<float>(ring)),
                                                     gannet::GNShow::create(), gannet::GNScaleTo::create(0.08f, 1.0f),
                                                     gannet::GNRemoveSelf::create(), nullptr));
    }
}

void ScriptManager::loopFingerClicks(float intervalSeconds) {
    if (!mFinger || !mFingerShadow) {
        return;
    }
    // Replaces an earlier loop, so that two of them don't click against each other.
    mFinger->stopActionByTag(kClickLoopTag);
    gannet::GNAction* loop = gannet::GNRepeatForever::create(gannet::GNSequence::createWithTwoActions(
        gannet::GNDelayTime::create(intervalSeconds + 1.2f),
        gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&ScriptManager::clickFinger))));
    loop->setTag(kClickLoopTag);
    mFinger->runAction(loop);
}

void ScriptManager::stopFingerClicks() {
    if (!mFinger || !mFingerShadow) {
        return;
    }
    mFinger->stopAllActions();
    mFingerShadow->stopAllActions();
    startFingerBobbing();
}

void ScriptManager::hideFinger() {
    for (gannet::GNRetained<gannet::GNSprite>* held : {&mFinger, &mFingerShadow}) {
        // The member is emptied before the sprite is touched, while the local holds the sprite
        // until this round of the loop ends.
        const gannet::GNRetained<gannet::GNSprite> sprite = std::move(*held);
        held->reset();
        if (!sprite) {
            continue;
        }
        sprite->stopAllActions();
        // A copy fades out in its place, so that a new finger may come at once.
        gannet::GNNode* parent = sprite->getParent();
        gannet::GNSprite* copy = parent ? gannet::GNSprite::createWithSpriteFrame(sprite->displayFrame()) : nullptr;
        if (copy) {
            copy->setPosition(sprite->getPosition());
            copy->setAnchorPoint(sprite->getAnchorPoint());
            copy->setScale(sprite->getScale());
            copy->setOpacity(sprite->getOpacity());
            parent->addChild(copy, sprite->getZOrder());
            // The copy starts from the sprite's present opacity and removes itself after the fade.
            // No member points to it, so later finger calls leave it alone.
            copy->runAction(gannet::GNSequence::createWithTwoActions(gannet::GNFadeTo::create(kFingerSeconds, 0),
                                                                     gannet::GNRemoveSelf::create()));
        }
        sprite->removeFromParentAndCleanup(true);
    }
}

// Unlike hideFinger(), this leaves no fading copy behind.
void ScriptManager::removeFingerNow() {
    for (gannet::GNRetained<gannet::GNSprite>* sprite : {&mFinger, &mFingerShadow}) {
        if (*sprite) {
            (*sprite)->removeFromParentAndCleanup(true);
            sprite->reset();
        }
    }
}

// The old hint goes first, so a button number outside the range from top to right clears the tile
// hint and shows nothing new.
void ScriptManager::showControllerButtonAtTile(int32_t button, int32_t column, int32_t row, float delaySeconds) {
    hideControllerButton();
    if (button < TutorialController::kTopButton || button > TutorialController::kRightButton || !mHexMap) {
        return;
    }
    TutorialController* hint = TutorialController::create();
    if (!hint) {
        return;
    }
    mControllerHint = hint;
    hint->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    hint->setRotation(-10.0f);
    mHexMap->addChildAtMapPosition(column, row, hint, kFingerZ);
    const gannet::GNSize size = hint->getContentSize();
    // Moves the hint off the tile's own point, a full width to the right and three tenths of its
    // height up. A hint of 100 by 100 shifts by 100 and 30. It needs the position that the map has
    // just set.
    hint->setPosition(gannet::GNPoint(hint->getPositionX() + size.width, hint->getPositionY() + 0.3f * size.height));
    hint->showButton(button, delaySeconds);
}

void ScriptManager::showControllerButtonAtUnit(int32_t button, int32_t unitId, float delaySeconds) {
    if (const Unit* unit = tileHolderOf(unitId)) {
        showControllerButtonAtTile(button, unit->getColumn(), unit->getRow(), delaySeconds);
    }
}

// The member is emptied before hide() runs, and the local keeps the hint alive through that call.
void ScriptManager::hideControllerButton() {
    if (const gannet::GNRetained<TutorialController> hint = std::move(mControllerHint)) {
        mControllerHint.reset();
        hint->hide();
    }
}

void ScriptManager::hideHints() {
    hideFinger();
    hideControllerButton();
}

} // namespace kestrelmoor
