/*
 * Runs the battle's heads-up display: edge buttons, player and gold panels, subtitles, selection
 * wheel and the look of replays and cut-scenes. Messages come in through onGameEvent, which sets a
 * few state flags and then calls show and hide helpers; what it has no case for goes to the action
 * bar. The show helpers test the flags themselves, so a handler must change its flag before it
 * asks for buttons back. Sequences, popups, replays and the battle's end can overlap, and an edge
 * button returns only once none of them holds it away.
 */
#include "src/hud/GlobalHud.h"

#include "brisquell/actions/LambdaAction.h"
#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNEaseSineIn.h"
#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNEaseSineOut.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNHide.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNScheduler.h"
#include "service/graphics/GNActionSuicide.h"
#include "service/l10n/Language.h"
#include "src/audio/AudioPause.h"
#include "src/hud/CarrierWheel.h"
#include "src/hud/ControlHandler.h"
#include "src/hud/HudGoldPanels.h"
#include "src/hud/HudNodes.h"
#include "src/hud/HudPlayerPanel.h"
#include "src/hud/NotificationManager.h"
#include "src/hud/PauseOverlay.h"
#include "src/hud/PausePopup.h"
#include "src/hud/SelectionWheelSlot.h"
#include "src/hud/Subtitle.h"
#include "src/hud/SpriteFrameComponent.h"
#include "src/map/TouchTimer.h"
#include "src/hud/UnitActionBar.h"
#include "src/map/BaseInputComponent.h"
#include "src/map/HexMap.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/menus/Popup.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Message.h"
#include "src/object/TwoPlayerMessage.h"
#include "src/object/MissionMessage.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/object/TaskData.h"
#include "src/players/ActionRecorder.h"
#include "src/players/Player.h"
#include "src/profile/PlayerProfile.h"
#include "src/units/GameQueries.h"
#include "src/services/AdBannerManager.h"
#include "src/services/LibraryDelegate.h"
#include "src/units/Unit.h"
#include "src/util/IBattleScript.h"
#include "src/util/PauseCounters.h"
#include "src/util/FrameSprite.h"

#include <algorithm>
#include <cmath>

#include <GLES2/gl2.h>

namespace kestrelmoor {

namespace {

using namespace hud_nodes;

// Registered at priority 0. The ones onGameEvent has no case for, such as kSelectionChangedEvent
// or kMineRevealedEvent, reach the action bar through its default branch, so removing an entry
// here can silence the bar too.
const int32_t kHudEvents[] = {
    kGameStartedEvent,        kReplayStartsEvent,       kReplayFinishedEvent,    kSequenceStartsEvent,
    kSequenceEndsEvent,       kTurnBeginsEvent,         kTurnEndedEvent,         kSelectionChangedEvent,
    kDeckPlaneStartsEvent,    kPopupOpenedEvent,        kPopupClosedEvent,       kGoldSetEvent,
    kMatchGoldChangedEvent,   kGoldPotGrewEvent,        kRewardedVideoAvailableEvent,
    kRewardedVideoPurchaseEvent, kRewardedVideoFailedEvent, kRewardedVideoClosedEvent, kPlayRewardedVideoEvent,
    kUnitButtonsChangedEvent, kMineRevealedEvent,       kBackgroundEvent,        kForegroundEvent,
    kMissionChangedEvent,     kCinematicEndsEvent,      kCutsceneSubtitleEndsEvent, kMapDraggedEvent,
    kInteractionModeLeftEvent, kTileTappedEvent,  kSelectionWheelWantedEvent};
// The action bar's messages beside those above.
const int32_t kActionBarEvents[] = {
    kUnloadingEndsEvent, kMoveStartsEvent,   kMoveEndsEvent,      kAttackEndsEvent,
    kAreaAttackEndsEvent, kFortifiedEvent,   kUnfortifiedEvent,   kCamouflageStartedEvent,
    kCamouflageEndedEvent, kSupplyEndsEvent, kCarrierResupplyEvent, kCaptureEndsEvent,
    kPaidResupplyEvent,  kMineDisarmedEvent, kHiddenMineFoundEvent, kEnableInteractionButtonEvent,
    kDisableInteractionButtonEvent, kEnableEveryInteractionButtonEvent, kDisableEveryInteractionButtonEvent,
    kHighlightInteractionButtonEvent, kStopHighlightingInteractionButtonEvent};
// The style tells the turn-start subtitle from the others: a map drag, the end of a cut-scene
// subtitle or leaving an interaction mode asks to dismiss this style only, which leaves a replay's
// subtitle alone.
constexpr int kTurnStartStyle = 4;
constexpr int kReplayStyle = 1;
// Seconds from the start of a replay to its cinematic look, used in onReplayStarts.
constexpr float kLookAfterDestructions = 0.85f;
constexpr float kLookAfterVisibleAction = 1.0f;

// Looked up afresh on each call rather than kept, since the selection changes during play. Null
// when nothing is selected or the object is not a Unit, so callers must test it.
Unit* selectedUnit() {
    return dynamic_cast<Unit*>(getGameContext()->getObject("active.selection"));
}

// Null while the context has no active player; callers test for that before they use it.
Player* activePlayer() {
    return dynamic_cast<Player*>(getGameContext()->getObject("active.player"));
}

} // namespace

// Ends the registrations made in registerForMessages. It also runs for a HUD whose initialisation
// failed before it registered.
GlobalHud::~GlobalHud() {
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
    // A slide still running would keep its button alive in the action manager.
    cleanup();
}

GlobalHud* GlobalHud::create(IBattleScene* scene, Context* parentContext, int32_t levelId) {
    return gannet::gnCreateAutoreleased<GlobalHud>(
        [&](GlobalHud* hud) { return hud->initWithScene(scene, parentContext, levelId); });
}

// Gives the button's centre, since the edge buttons are anchored at half their height. With a
// window 640 high, a banner of 50 and a button of 100, the centre lies at 540 less the top margin.
float GlobalHud::buttonHomeY(float windowHeight, float bannerHeight, float buttonHeight) {
    return windowHeight - kButtonTopMargin - bannerHeight - buttonHeight / 2.0f;
}

// The icon sits below the larger of its usual margin and the banner, whose height loses its
// fraction: a banner of 90.6 counts as 90, and matters only when 90 exceeds kReplayIconTop.
float GlobalHud::replayIconTopY(float windowHeight, float bannerHeight) {
    return windowHeight - std::max(kReplayIconTop, std::trunc(bannerHeight));
}

// The order of the steps matters. The player count is read before the player panel is built from
// it, the action bar needs that panel's height, and the buttons must exist before they are placed
// and linked. False as soon as a required part cannot be made.
bool GlobalHud::initWithScene(IBattleScene* scene, Context* parentContext, int32_t levelId) {
    if (!initWithContext(parentContext)) {
        return false;
    }
    mScene = scene;
    mControlHandler = ControlHandler::create(0);
    mControlHandler->setButtonCallback(8, [this] { onControllerConfirm(); });
    mControlHandler->setButtonCallback(7, [this] { onControllerSupply(); });
    mControlHandler->setActionCallback(0, [this] { onControllerBack(); });
    mHexMap = HexMap::currentMap;
    auto* players = dynamic_cast<gannet::GNArray*>(getGameContext()->getObject("player.list"));
    // A missing list counts as no players, and the panel is then built for 0.
    mPlayerCount = players ? static_cast<int32_t>(players->count()) : 0;

    const gannet::GNSize window = windowSize();
    mBannerHeight = AdBannerManager::getBannerSize().height;
    setAnchorPoint(gannet::GNPointZero);
    setContentSize(window);
    mLevelId = levelId;

    buildPlayerPanel();
    mActionBar = UnitActionBar::create(this, mPlayerPanel->getPanelHeight());
    if (!mActionBar) {
        return false;
    }
    mBlockedButtons.clear();
    mGoldPanels = HudGoldPanels::create(this, mBannerHeight);
    CinematicLook::Elements look;
    look.owner = this;
    CinematicLook::addReplayNodes(window, replayIconTopY(window.height, mBannerHeight), &look);

    mEndTurnButton = makeEdgeButton(true, "IconEndturn", 11.0f, &GlobalHud::onEndTurnPressed);
    mMenuButton = makeEdgeButton(false, "IconPause", -5.0f, &GlobalHud::onMenuPressed);
    mSkipReplayButton = makeEdgeButton(true, "IconSkip", 11.0f, &GlobalHud::onSkipReplayPressed);
    mSkipCutsceneButton = makeEdgeButton(true, "IconSkip", 11.0f, &GlobalHud::onSkipCutscenePressed);
    if (!mEndTurnButton || !mMenuButton || !mSkipReplayButton || !mSkipCutsceneButton) {
        return false;
    }
    // The right-hand buttons are anchored at their right edge, so the window's width as x puts the
    // button flush with the screen's edge.
    mEndTurnButton->setPosition(gannet::GNPoint(
        window.width, buttonHomeY(window.height, mBannerHeight, mEndTurnButton->getContentSize().height)));
    mMenuButton->setPosition(
        gannet::GNPoint(0.0f, buttonHomeY(window.height, mBannerHeight, mMenuButton->getContentSize().height)));
    mMenuButton->setTouchableWhileLocked(true);
    for (MenuButtonSprite* skip : {mSkipReplayButton.get(), mSkipCutsceneButton.get()}) {
        // One full width beyond home. In a window 960 wide a button of 120 is anchored at 1080 and
        // covers 960 to 1080, just out of sight, so its first slide in starts from the edge.
        skip->setPosition(gannet::GNPoint(window.width + skip->getContentSize().width,
                                          buttonHomeY(window.height, mBannerHeight, skip->getContentSize().height)));
        skip->setTouchableWhileLocked(true);
        // Off screen until a replay or a cut-scene brings it in: the back key must not find it usable.
        skip->setVisible(false);
        skip->setEnabled(false);
    }
    linkControllerNavigation();
    CinematicLook::addLetterbox(window, &look);
    mCinematicLook = CinematicLook::create(look);
    if (mCinematicLook) {
        // During a replay the skip-replay button comes with the look; a pending start holds the HUD
        // through its action, so the HUD outlives the call.
        mCinematicLook->setStartCallback([this]() { showSkipReplayButton(); });
    }
    mSubtitles = SubtitleSlot::create(this);
    mSelectionWheel = SelectionWheelSlot::create(this);
    mMissionBoxes = MissionBoxes::create(this, [] {
        // The menu button's home: its centre and height.
        const float height = frameSprite("ButtonLeft1")->getContentSize().height;
        return std::make_pair(buttonHomeY(windowSize().height, 0.0f, height), height);
    });
    if (!mCinematicLook || !mSubtitles || !mMissionBoxes || !mSelectionWheel) {
        return false;
    }
    // Last, so that no message can reach a HUD whose panels, buttons or slots are still null;
    // onGameEvent uses them without testing.
    registerForMessages();
    return true;
}

void GlobalHud::registerForMessages() {
    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    for (const int32_t event : kHudEvents) {
        dispatcher->addReceiver(this, event, 0);
    }
    // The HUD hears of the game's end before the others.
    dispatcher->addReceiver(this, kBattleOverEvent, -500);
    // Walks the whole range of permission ids, so they must stay consecutive. onGameEvent uses the
    // same two bounds to pass them to onPermission.
    for (int32_t event = kEnableEndTurnEvent; event <= kDisableZoomEvent; ++event) {
        dispatcher->addReceiver(this, event, 0);
    }
    dispatcher->addReceiver(this, kHighlightEndTurnEvent, 0);
    dispatcher->addReceiver(this, kStopHighlightingEndTurnEvent, 0);
    for (const int32_t event : kActionBarEvents) {
        dispatcher->addReceiver(this, event, 0);
    }
    // Has no case in onGameEvent and so goes to the action bar. Its priority of 100 stands at the
    // other end from the -500 of the battle's end.
    dispatcher->addReceiver(this, kTurnedEvent, 100);
}

// The icon's name also gives its pressed frame: "IconSkip" leads to "IconSkipPressed". iconShift
// moves the icon sideways on the plate, to the right when positive. The anchor lies on the
// screen's edge at half height, which the home and away positions count on. Null only when the
// button itself fails; without the icon component the bare plate is returned.
MenuButtonSprite* GlobalHud::makeEdgeButton(bool right, const char* icon, float iconShift,
                                            void (GlobalHud::*callback)(MenuButton*)) {
    MenuButton::Callback pressed = [this, callback](MenuButton* button) { (this->*callback)(button); };
    MenuButtonSprite* button =
        right ? MenuButtonSprite::create("ButtonRight1", "ButtonRightPressed1", "ButtonRight1Select", pressed)
              : MenuButtonSprite::create("ButtonLeft1", "ButtonLeftPressed1", "ButtonLeft1Select", pressed);
    if (!button) {
        return nullptr;
    }
    const std::string iconName = icon;
    if (SpriteFrameComponent* look =
            SpriteFrameComponent::create(button, 0, icon, (iconName + "Pressed").c_str(), icon)) {
        if (gannet::GNSprite* sprite = look->getSprite()) {
            sprite->setPositionX(sprite->getPositionX() + iconShift);
        }
        button->addComponent(look);
    }
    button->setAnchorPoint(gannet::GNPoint(right ? 1.0f : 0.0f, 0.5f));
    addChild(button);
    return button;
}

// Null messages are dropped. The order of calls inside a case often matters, because the helpers
// read flags and values which earlier calls have set.
void GlobalHud::onGameEvent(Message* message) {
    if (!message) {
        return;
    }
    const int32_t id = message->getId();
    switch (id) {
    case kGameStartedEvent:
        mGameOver = false;
        // Put off to the scheduler instead of being run inside this dispatch, so the other
        // receivers of the game's start can act first.
        scheduleOnce(gannet::gnScheduleSelector(&GlobalHud::enableMissionMessages), 0.0f);
        // An online match takes the skip button off the screen at once, without a slide.
        if (gameMode() == kOnlineMatch) {
            mSkipCutsceneButton->setEnabled(false);
            mSkipCutsceneButton->setVisible(false);
            mSkipCutsceneButton->setPosition(ownWidthAway(mSkipCutsceneButton.get()));
        }
        mGoldPanels->refreshRewardedVideoState();
        break;
    case kReplayStartsEvent:
        // The second player of the message is the one whose turn is replayed. A message of another
        // type starts no replay mode.
        if (auto* turn = dynamic_cast<TwoPlayerMessage*>(message)) {
            onReplayStarts(turn->getSecondPlayer());
        }
        break;
    case kReplayFinishedEvent:
        onReplayEnds();
        break;
    case kSequenceStartsEvent:
        onControlsGo(message->getParam1());
        break;
    case kSequenceEndsEvent:
        onControlsBack(message->getParam1());
        break;
    case kTurnBeginsEvent:
        // The counters and the player panel are set for the new player first; the turn's subtitle
        // and mission logs follow.
        onTurnBegins();
        onTurnStarts();
        break;
    case kTurnEndedEvent:
        mControlHandler->onGameEvent(message);
        mSubtitles->removeSubtitle();
        break;
    case kMissionChangedEvent: {
        Player* active = activePlayer();
        // Tells the boxes whether a computer is playing; with no active player the answer is no.
        mMissionBoxes->onMissionMessage(dynamic_cast<MissionMessage*>(message), active && active->isComputer());
        break;
    }
    case kCinematicEndsEvent:
        // The call holds the look, not the HUD: an action of the HUD holding the HUD would keep it alive.
        runAction(gannet::GNSequence::createWithTwoActions(
            gannet::GNDelayTime::create(static_cast<float>(message->getParam1())),
            gannet::GNCallFunc::create(mCinematicLook.get(), gannet::gnCallFuncSelector(&CinematicLook::end))));
        break;
    case kCutsceneSubtitleEndsEvent:
        mSubtitles->dismissSubtitleOfStyle(kTurnStartStyle);
        break;
    case kMapDraggedEvent:
        mSubtitles->dismissSubtitleOfStyle(kTurnStartStyle);
        placeSelectionWheel();
        break;
    case kInteractionModeLeftEvent:
        closeSelectionWheel();
        mSubtitles->dismissSubtitleOfStyle(kTurnStartStyle);
        break;
    case kTileTappedEvent:
        onTileTapped(message->getParam1(), message->getParam2());
        break;
    case kSelectionWheelWantedEvent:
        onSelectionWheelWanted(message->getParam1(), message->getParam2());
        break;
    case kPopupOpenedEvent:
        onPopupOpened();
        break;
    case kPopupClosedEvent:
        onPopupClosed();
        break;
    case kBattleOverEvent:
        onGameOver();
        mMissionBoxes->disableMissionMessages();
        break;
    case kGoldSetEvent:
    case kMatchGoldChangedEvent:
        // onGoldChanged writes the gold into the player, so the action bar's values are refreshed
        // only after it.
        onGoldChanged(message, id == kMatchGoldChangedEvent);
        updateActionBarValues(nullptr);
        break;
    case kGoldPotGrewEvent:
        mGoldPanels->onGoldPotGrew(message->getParam2());
        break;
    case kRewardedVideoAvailableEvent:
    case kRewardedVideoClosedEvent:
    case kRewardedVideoFailedEvent:
    case kPlayRewardedVideoEvent:
        mGoldPanels->onRewardedVideoEvent(id);
        break;
    case kRewardedVideoPurchaseEvent:
        showCurrencyPanels();
        break;
    case kBackgroundEvent:
        onBackground();
        break;
    case kForegroundEvent:
        onForeground();
        break;
    case kHighlightEndTurnEvent:
        mEndTurnHighlighted = true;
        // On a disabled button the highlight is only remembered; showEndTurnButton starts the
        // pulse when the button comes back.
        if (mEndTurnButton->isEnabled()) {
            restartEndTurnPulse();
        }
        break;
    case kStopHighlightingEndTurnEvent:
        mEndTurnHighlighted = false;
        stopEndTurnPulse();
        break;
    default:
        // Ids within the permission range go to onPermission, and the rest belong to the action
        // bar.
        if (id >= kEnableEndTurnEvent && id <= kDisableZoomEvent) {
            onPermission(id);
        } else {
            mActionBar->onGameEvent(message);
        }
        break;
    }
}

// Turn and menu controls.

float GlobalHud::homeY() const {
    // The slides of all the edge buttons use this one height, taken from the end-turn button.
    return buttonHomeY(windowSize().height, mBannerHeight, mEndTurnButton->getContentSize().height);
}

gannet::GNPoint GlobalHud::rightHome() const {
    return gannet::GNPoint(windowSize().width, homeY());
}

gannet::GNPoint GlobalHud::menuAway() const {
    // The menu button is anchored at its left edge, so minus its width places it just beyond the
    // left side of the screen.
    return gannet::GNPoint(-mMenuButton->getContentSize().width, homeY());
}

gannet::GNPoint GlobalHud::endTurnAway() const {
    return gannet::GNPoint(windowSize().width + mMenuButton->getContentSize().width, homeY());
}

gannet::GNPoint GlobalHud::ownWidthAway(MenuButton* button) const {
    return gannet::GNPoint(windowSize().width + button->getContentSize().width, homeY());
}

bool GlobalHud::mayShowEdgeButtons() const {
    // Each flag has its own owner: popups, sequences, the battle's end and replays. When a popup
    // closes during a cut-scene, mControlsHidden still keeps the buttons away until
    // onControlsBack.
    return !mPopupOpen && !mControlsHidden && !mGameOver && !mReplayMode;
}

void GlobalHud::slideIn(MenuButton* button, const gannet::GNPoint& home) {
    button->setEnabled(true);
    button->setVisible(true);
    // Stops a slide out that is still running; its closing hide would otherwise make the button
    // vanish after it had come home. This also ends the end-turn pulse, which is why
    // showEndTurnButton starts it again afterwards.
    button->stopAllActions();
    button->runAction(slideTo(kSlideSeconds, home));
}

void GlobalHud::slideOut(MenuButton* button, const gannet::GNPoint& away) {
    // Takes no more presses from the first moment of the slide, though the button stays visible
    // until the hide at its end.
    button->setEnabled(false);
    button->stopAllActions();
    button->runAction(gannet::GNSequence::create(slideTo(kSlideSeconds, away), gannet::GNHide::create(), nullptr));
}

// The immediate form of slideOut, for sequences and replays. The actions are stopped before the
// position is set, so a running slide cannot move the button away from there.
void GlobalHud::putAway(MenuButton* button, const gannet::GNPoint& away) {
    button->setEnabled(false);
    button->setVisible(false);
    button->stopAllActions();
    button->setPosition(away);
}

void GlobalHud::showMenuButton() {
    if (mMenuAllowed && mayShowEdgeButtons()) {
        slideIn(mMenuButton.get(), gannet::GNPoint(0.0f, homeY()));
    }
}

void GlobalHud::hideMenuButton() {
    slideOut(mMenuButton.get(), menuAway());
}

void GlobalHud::showEndTurnButton() {
    if (!mEndTurnAllowed || !mayShowEdgeButtons()) {
        return;
    }
    // The slide must come first: slideIn stops all of the button's actions and would end a pulse
    // started before it.
    slideIn(mEndTurnButton.get(), rightHome());
    if (mEndTurnHighlighted) {
        restartEndTurnPulse();
    } else {
        stopEndTurnPulse();
    }
}

void GlobalHud::hideEndTurnButton() {
    slideOut(mEndTurnButton.get(), endTurnAway());
    // Brings back the normal size in case the pulse was cut off midway. It follows slideOut, whose
    // stopAllActions would cancel it.
    mEndTurnButton->runAction(gannet::GNScaleTo::create(0.1f, 1.0f));
}

void GlobalHud::showSkipReplayButton() {
    if (mSkipReplayAllowed && mReplayMode && !mGameOver) {
        slideIn(mSkipReplayButton.get(), rightHome());
    }
}

void GlobalHud::hideSkipReplayButton() {
    slideOut(mSkipReplayButton.get(), ownWidthAway(mSkipReplayButton.get()));
}

void GlobalHud::showSkipCutsceneButton(bool force) {
    // With force the button is shown and the permission granted as well. Without it both the
    // permission and a running sequence are needed, so a popup that closes during normal play does
    // not bring the button up.
    const bool show = mSkipCutsceneAllowed ? (mControlsHidden || force) : force;
    if (show) {
        mSkipCutsceneAllowed = true;
        slideIn(mSkipCutsceneButton.get(), rightHome());
    }
}

void GlobalHud::hideSkipCutsceneButton() {
    slideOut(mSkipCutsceneButton.get(), ownWidthAway(mSkipCutsceneButton.get()));
}

void GlobalHud::showPlayerPanel() {
    mPlayerPanel->setVisible(true);
    mPlayerPanel->stopAllActions();
    // Only the height changes; the panel keeps its horizontal place.
    mPlayerPanel->runAction(slideTo(kSlideSeconds, gannet::GNPoint(mPlayerPanel->getPositionX(), 0.0f)));
}

void GlobalHud::hidePlayerPanel() {
    mPlayerPanel->stopAllActions();
    mPlayerPanel->setVisible(false);
    // The panel is anchored at its bottom, so minus its height puts it just below the screen. The
    // next showPlayerPanel slides it up from there.
    mPlayerPanel->setPositionY(-mPlayerPanel->getPanelHeight());
}

void GlobalHud::restartEndTurnPulse() {
    // Two pulses at once would pull at the scale against each other, so the old one goes first.
    mEndTurnButton->stopActionByTag(kPulseActionTag);
    // One round takes 0.3 + 0.6 + 0.3 = 1.2 seconds and goes from 1.0 to 1.1, down to 0.9 and back
    // to 1.0. It ends at the size it began with, so the repeat shows no jump.
    gannet::GNAction* pulse = gannet::GNRepeatForever::create(gannet::GNSequence::create(
        gannet::GNEaseSineOut::create(gannet::GNScaleTo::create(0.3f, 1.1f)),
        gannet::GNEaseSineInOut::create(gannet::GNScaleTo::create(0.6f, 0.9f)),
        gannet::GNEaseSineIn::create(gannet::GNScaleTo::create(0.3f, 1.0f)), nullptr));
    pulse->setTag(kPulseActionTag);
    mEndTurnButton->runAction(pulse);
}

void GlobalHud::stopEndTurnPulse() {
    mEndTurnButton->stopActionByTag(kPulseActionTag);
    // The pulse may stop at any size between 0.9 and 1.1, so the button is eased back to 1.0.
    mEndTurnButton->runAction(gannet::GNScaleTo::create(0.1f, 1.0f));
}

void GlobalHud::disableButtons() {
    for (MenuButton* button :
         {static_cast<MenuButton*>(mMenuButton.get()), static_cast<MenuButton*>(mEndTurnButton.get()),
          static_cast<MenuButton*>(mSkipReplayButton.get()), static_cast<MenuButton*>(mSkipCutsceneButton.get())}) {
        button->setEnabled(false);
    }
}

// The counterpart of disableButtons. Hidden buttons stay disabled, since a usable one off screen
// could still be found by the back key or a controller.
void GlobalHud::enableVisibleButtons() {
    for (MenuButton* button :
         {static_cast<MenuButton*>(mMenuButton.get()), static_cast<MenuButton*>(mEndTurnButton.get()),
          static_cast<MenuButton*>(mSkipReplayButton.get()), static_cast<MenuButton*>(mSkipCutsceneButton.get())}) {
        if (button->isVisible()) {
            button->setEnabled(true);
        }
    }
}

bool GlobalHud::isSkipCutsceneButtonUsable() const {
    return mSkipCutsceneButton->isVisible() && mSkipCutsceneButton->isEnabled();
}

void GlobalHud::pressSkipCutscene() {
    if (mSkipCutsceneAllowed) {
        mSkipCutsceneButton->activate();
    }
}

void GlobalHud::pressSkipReplay() {
    if (mSkipReplayAllowed) {
        mSkipReplayButton->activate();
    }
}

// A null button counts as a press that did not come from the button, and skips the enabled test.
// Any notification on screen blocks the end of the turn. The buttons are disabled before the
// request goes out, so a second press cannot end another turn; onTurnBegins enables them again for
// a human player.
void GlobalHud::onEndTurnPressed(MenuButton* button) {
    if (button && !button->isEnabled()) {
        return;
    }
    if (NotificationManager::sharedInstance()->hasNotifications()) {
        return;
    }
    closeSelectionWheel();
    disableButtons();
    if (Player* player = activePlayer()) {
        // The message lives on the stack, so a receiver must not keep a pointer to it after the
        // dispatch.
        PlayerMessage endTurn(kEndTurnRequestedEvent, 0, 0, player);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&endTurn);
    }
    // The order of the tests matters: clearPendingInterstitial changes the scene's state, so it is
    // asked last and only when ads are on and this is no tutorial. After an interstitial request
    // kTurnMayProceedEvent is not sent from here.
    if (PlayerProfile::sharedInstance()->isAdsEnabled() && !mTutorial && mScene && mScene->clearPendingInterstitial()) {
        LibraryDelegate::sharedInstance()->requestDefaultInterstitial();
    } else {
        dispatchMessageNow(kTurnMayProceedEvent);
    }
}

void GlobalHud::onMenuPressed(MenuButton* button) {
    if ((button && !button->isEnabled()) || NotificationManager::sharedInstance()->hasNotifications() ||
        isInputBlocked()) {
        return;
    }
    disableButtons();
    mPausePopup = PausePopup::create(0);
    mPausePopup->open();
}

void GlobalHud::onSkipReplayPressed(MenuButton* button) {
    if ((button && !button->isEnabled()) || NotificationManager::sharedInstance()->hasNotifications() ||
        !mReplayMode) {
        return;
    }
    disableButtons();
    // The recorder is looked up when the action runs, not when the button is pressed, so one that
    // has gone in between is simply passed over.
    runSkipFlash(brisquell::LambdaAction::create([] {
                     if (ActionRecorder* recorder = ActionRecorder::peekSharedInstance()) {
                         recorder->startPlayback();
                     }
                 }),
                 0.6f);
}

void GlobalHud::onSkipCutscenePressed(MenuButton* button) {
    if (button && !button->isEnabled()) {
        return;
    }
    // Outside a sequence the other buttons are in normal use and stay enabled.
    if (mControlsHidden) {
        disableButtons();
    }
    runSkipFlash(brisquell::LambdaAction::create([] {
                     if (IBattleScript* scripts = IBattleScript::current()) {
                         scripts->fastForward();
                     }
                 }),
                 0.2f);
}

// A black layer hides the jump: it fades in, the skip happens, it fades out and goes.
void GlobalHud::runSkipFlash(gannet::GNFiniteTimeAction* skip, float fadeOutSeconds) {
    gannet::GNLayerColor* flash = gannet::GNLayerColor::create(gannet::gnColor4B{0, 0, 0, 0}, windowSize().width,
                                                               windowSize().height);
    addChild(flash, kSkipLayerZ);
    // The skip sits between the two fades and so happens under full black, 0.2 seconds after the
    // press. The last action removes the layer, which would otherwise stay over the HUD.
    flash->runAction(gannet::GNSequence::create(gannet::GNFadeTo::create(0.2f, 255), skip,
                                                gannet::GNFadeTo::create(fadeOutSeconds, 0),
                                                mvutil::GNActionSuicide::create(), nullptr));
}

// The flag is no counter: a second start changes nothing, and the first end brings the controls
// back. Unlike a popup, a sequence puts the buttons and the player panel away at once.
void GlobalHud::onControlsGo(int32_t reason) {
    if (mControlsHidden) {
        return;
    }
    mControlsHidden = true;
    putAway(mMenuButton.get(), menuAway());
    putAway(mEndTurnButton.get(), endTurnAway());
    // putAway may have stopped the pulse halfway, which would leave the button at an odd size.
    mEndTurnButton->setScale(1.0f);
    hideZoomButtons();
    if (reason == 0) {
        // Works only because mControlsHidden is already set; without force the button needs it.
        showSkipCutsceneButton(false);
    }
    hidePlayerPanel();
    mGoldPanels->slideOut(true);
    startCinematicMode();
    mSubtitles->hide();
}

void GlobalHud::onControlsBack(int32_t reason) {
    if (!mControlsHidden) {
        return;
    }
    // Cleared first, since the button and currency helpers below do nothing while it is set.
    mControlsHidden = false;
    syncCountersWithPlayer();
    showMenuButton();
    showEndTurnButton();
    showZoomButtons();
    if (reason == 0) {
        hideSkipCutsceneButton();
    }
    endCinematicMode();
    showCurrencyPanels();
    showPlayerPanel();
    showPlayerInfo(activePlayer(), selectedUnit());
}

void GlobalHud::onPopupOpened() {
    mGoldPanels->slideOut(true);
    hideSkipCutsceneButton();
    hideSkipReplayButton();
    hideMenuButton();
    hideEndTurnButton();
    hideZoomButtons();
    mPlayerPanel->stopAllActions();
    // The panel slides down and is hidden only at the end, while hidePlayerPanel drops it at once.
    mPlayerPanel->runAction(gannet::GNSequence::create(
        slideTo(kSlideSeconds, gannet::GNPoint(mPlayerPanel->getPositionX(),
                                               -mPlayerPanel->getPanelHeight())),
        gannet::GNHide::create(), nullptr));
    hideActionBar(false);
    mSubtitles->onPopupOpened();
    mPopupOpen = true;
}

void GlobalHud::onPopupClosed() {
    // Must come before the show calls, which test it. Each of them then checks its own conditions,
    // so closing a popup during a replay brings back the skip button but not the menu or end-turn
    // button.
    mPopupOpen = false;
    showCurrencyPanels();
    showSkipCutsceneButton(false);
    showSkipReplayButton();
    showMenuButton();
    showEndTurnButton();
    showZoomButtons();
    mPlayerPanel->setVisible(true);
    mPlayerPanel->stopAllActions();
    mPlayerPanel->runAction(slideTo(0.3f, gannet::GNPoint(mPlayerPanel->getPositionX(), 0.0f)));
    refreshActionBar(selectedUnit(), false);
    mSubtitles->onPopupClosed();
}

void GlobalHud::onGameOver() {
    // Input is blocked once for each battle, however often the message comes; kGameStartedEvent
    // clears the flag again.
    if (mGameOver) {
        return;
    }
    blockInput();
    hideMenuButton();
    hideEndTurnButton();
    hideZoomButtons();
    mGameOver = true;
}

void GlobalHud::onPermission(int32_t id) {
    // The ids must alternate between enabling and disabling, beginning with kEnableEndTurnEvent. A
    // distance of 0 or 2 from it turns something on, 1 or 3 turns it off.
    const bool on = (id - kEnableEndTurnEvent) % 2 == 0;
    switch (id) {
    case kEnableEndTurnEvent:
    case kDisableEndTurnEvent:
        // Only a change acts, so a repeated permission does not restart a slide. The permission is
        // stored even when the button cannot be shown now, and a later show call finds it.
        if (mEndTurnAllowed != on) {
            mEndTurnAllowed = on;
            on ? showEndTurnButton() : hideEndTurnButton();
        }
        break;
    case kEnableMenuEvent:
    case kDisableMenuEvent:
        if (mMenuAllowed != on) {
            mMenuAllowed = on;
            on ? showMenuButton() : hideMenuButton();
        }
        break;
    case kEnableSkipCutsceneEvent:
        // Forced, so it shows the button even outside a sequence and grants the permission itself.
        showSkipCutsceneButton(true);
        break;
    case kDisableSkipCutsceneEvent:
        if (mSkipCutsceneAllowed) {
            hideSkipCutsceneButton();
            mSkipCutsceneAllowed = false;
        }
        break;
    case kEnableSkipReplayEvent:
    case kDisableSkipReplayEvent:
        if (mSkipReplayAllowed != on) {
            mSkipReplayAllowed = on;
            on ? showSkipReplayButton() : hideSkipReplayButton();
        }
        break;
    default:
        // Whatever is left of the range counts as zoom, so a new pair of ids inside the range
        // needs a case of its own.
        if (mZoomAllowed != on) {
            mZoomAllowed = on;
            on ? showZoomButtons() : hideZoomButtons();
        }
        break;
    }
}

void GlobalHud::onBackground() {
    if (!mScene || !mScene->isSceneRunning() || mScene->isShowingTurnScreen() || PauseOverlay::isSuppressed()) {
        return;
    }
    NotificationManager* notifications = NotificationManager::sharedInstance();
    // The audio is paused only if the HUD has not done so already; the flag stays set until
    // onForeground, so two background messages in a row pause it once.
    if (!notifications->hasHudPausedAudio()) {
        pauseAudio();
    }
    notifications->setHudPausedAudio(true);
    Popup* top = notifications->getTopPopup();
    // A pause popup already on top is kept. Another popup there is closed first, and the pause
    // popup takes its place.
    if (dynamic_cast<PausePopup*>(top)) {
        return;
    }
    if (top) {
        top->close();
    }
    PausePopup::create(1)->open();
}

void GlobalHud::onForeground() {
    if (!mScene || !mScene->isSceneRunning() || mScene->isShowingTurnScreen()) {
        return;
    }
    resumeAudio();
    // The next trip to the background must pause the audio again.
    NotificationManager::sharedInstance()->setHudPausedAudio(false);
}

void GlobalHud::deactivateControlHandler() {
    mControlHandler->resetFocus();
    mControlHandler->deactivate();
}

void GlobalHud::resetControllerFocus() {
    mControlHandler->resetFocus();
    mControlHandler->activate();
}

void GlobalHud::linkControllerNavigation() {
    // Up and down lead to the same button, as the menu and end-turn buttons form a ring of two.
    // From either skip button both directions lead to the menu button.
    mEndTurnButton->setUpNeighbor(mMenuButton.get());
    mEndTurnButton->setDownNeighbor(mMenuButton.get());
    mMenuButton->setUpNeighbor(mEndTurnButton.get());
    mMenuButton->setDownNeighbor(mEndTurnButton.get());
    for (MenuButton* skip : {static_cast<MenuButton*>(mSkipReplayButton.get()),
                             static_cast<MenuButton*>(mSkipCutsceneButton.get())}) {
        skip->setUpNeighbor(mMenuButton.get());
        skip->setDownNeighbor(mMenuButton.get());
    }
}

void GlobalHud::onControllerConfirm() {
    if (mTutorial) {
        return;
    }
    // Hands the controller from the HUD's buttons to the scene's input; the handler lets go first,
    // so the two do not both act on one press.
    deactivateControlHandler();
    if (mScene) {
        mScene->addInputDelegate();
        mScene->setInputDelegateActive(true);
    }
}

void GlobalHud::onControllerSupply() {
    if (mTutorial) {
        return;
    }
    // The scene gets the controller back even when no supply follows. The task goes out only if
    // the selected unit is a stationary supplier.
    onControllerConfirm();
    Unit* unit = selectedUnit();
    if (unit && unit->isStationarySupplier() && mHexMap) {
        TaskData supply(7, 0, 0);
        mHexMap->sendTask(&supply);
    }
}

void GlobalHud::onControllerBack() {
    // Back does nothing during a sequence or a replay, but works again once the battle is over,
    // even if one of those flags is still set.
    if (isInputBlocked() || ((mControlsHidden || mReplayMode) && !mGameOver)) {
        return;
    }
    // Works as a toggle: a pause popup on top is closed, and in any other case a new one opens.
    if (auto* top = dynamic_cast<PausePopup*>(NotificationManager::sharedInstance()->getTopPopup())) {
        top->close();
    } else {
        PausePopup::create(0)->open();
    }
}

// Player and gold panels.

void GlobalHud::buildPlayerPanel() {
    mPlayerPanel = HudPlayerPanel::create(mPlayerCount);
    mPlayerPanel->setAnchorPoint(gannet::GNPoint(0.5f, 0.0f));
    mPlayerPanel->setPosition(gannet::GNPoint(windowSize().width / 2.0f, 0.0f));
    addChild(mPlayerPanel.get());
}

void GlobalHud::showCurrencyPanels() {
    // Callers that end a sequence or a replay must clear their flag first, or the panels stay
    // away. After the battle's end they may show regardless.
    if ((mControlsHidden || mReplayMode) && !mGameOver) {
        return;
    }
    mGoldPanels->slideIn();
}

void GlobalHud::showCounters() {
    mGoldPanels->showCounters(mGoldShown, mMatchGoldShown, true);
}

void GlobalHud::onTurnBegins() {
    Player* player = activePlayer();
    if (player) {
        // Shown and target values are set together, so the counters jump to the new player's
        // amounts instead of counting on from those of the player before. The timers of an
        // unfinished count are stopped for the same reason.
        mGoldShown = mGoldTarget = player->getGold();
        mMatchGoldShown = mMatchGoldTarget = player->getMatchGold();
        unschedule(gannet::gnScheduleSelector(&GlobalHud::stepGoldCounter));
        unschedule(gannet::gnScheduleSelector(&GlobalHud::stepMatchGoldCounter));
        showCounters();
        // In a computer's turn the buttons remain as onEndTurnPressed left them, disabled.
        if (!player->isComputer()) {
            enableVisibleButtons();
        }
    }
    showPlayerInfo(player, nullptr);
    if (!mControlsHidden) {
        showPlayerPanel();
    }
}

void GlobalHud::onGoldChanged(Message* message, bool matchGold) {
    auto* change = dynamic_cast<PlayerMessage*>(message);
    Player* player = change ? change->getPlayer() : nullptr;
    const int32_t newValue = message->getParam1();
    // Only the active player's amounts are on the counters; a change for another player moves
    // nothing on screen.
    if (player && player == activePlayer()) {
        int32_t& shown = matchGold ? mMatchGoldShown : mGoldShown;
        int32_t& target = matchGold ? mMatchGoldTarget : mGoldTarget;
        // Equal first and second parameters ask for the value at once, without counting.
        if (newValue == message->getParam2()) {
            shown = target = newValue;
            showCounters();
        } else {
            target = newValue;
            const gannet::SEL_SCHEDULE step = matchGold ? gannet::gnScheduleSelector(&GlobalHud::stepMatchGoldCounter)
                                                        : gannet::gnScheduleSelector(&GlobalHud::stepGoldCounter);
            // One step a frame, from the next frame on; while the battle's pause holds the HUD's timers the
            // count waits with them.
            unschedule(step);
            gannet::GNScheduler* scheduler = getScheduler();
            const bool paused = !isRunning() || scheduler->isTargetPaused(this);
            scheduler->scheduleSelector(step, this, 0.0f, gannet::kGNRepeatForever, 0.0f, paused);
        }
    }
    // The gold is stored for whichever player the message names, active or not. Match gold is not
    // written here.
    if (player && !matchGold) {
        player->setGoldValue(newValue);
    }
}

// Counts up by 3 and down by 15 a step and lands on the target once it is within one step, so it
// never overshoots. From 100 to 110 it shows 103, 106, 109, 110; from 100 to 60 it shows 85, 70,
// 60.
void GlobalHud::stepGoldCounter(float) {
    if (mGoldTarget > mGoldShown + 3) {
        mGoldShown += 3;
    } else if (mGoldTarget < mGoldShown - 15) {
        mGoldShown -= 15;
    } else {
        mGoldShown = mGoldTarget;
    }
    showCounters();
    // The timer repeats forever, so the count has to end it itself on arrival.
    if (mGoldShown == mGoldTarget) {
        unschedule(gannet::gnScheduleSelector(&GlobalHud::stepGoldCounter));
    }
}

void GlobalHud::stepMatchGoldCounter(float) {
    if (mMatchGoldTarget > mMatchGoldShown + 3) {
        mMatchGoldShown += 3;
    } else if (mMatchGoldTarget < mMatchGoldShown - 15) {
        mMatchGoldShown -= 12;
    } else {
        mMatchGoldShown = mMatchGoldTarget;
    }
    showCounters();
    if (mMatchGoldShown == mMatchGoldTarget) {
        unschedule(gannet::gnScheduleSelector(&GlobalHud::stepMatchGoldCounter));
    }
}

void GlobalHud::syncCountersWithPlayer() {
    Player* player = activePlayer();
    if (!player || (mMatchGoldShown == player->getMatchGold() && mGoldShown == player->getGold())) {
        return;
    }
    mMatchGoldShown = player->getMatchGold();
    mGoldPanels->showCounters(player->getGold(), player->getMatchGold(), false);
}

// Replays and turn starts.

void GlobalHud::startCinematicModeLater(float delay) {
    // The call holds the look and not the HUD, for the reason given at kCinematicEndsEvent.
    runAction(gannet::GNSequence::createWithTwoActions(
        gannet::GNDelayTime::create(delay),
        gannet::GNCallFunc::create(mCinematicLook.get(), gannet::gnCallFuncSelector(&CinematicLook::start))));
}

void GlobalHud::onReplayStarts(Player* replayed) {
    // Set first: showSkipReplayButton needs it, and it keeps the edge buttons and currency panels
    // from returning during the replay.
    mReplayMode = true;
    showPlayerInfo(replayed, nullptr);
    mGoldPanels->layout(true);
    hidePlayerPanel();
    mGoldPanels->slideOut(false);
    putAway(mMenuButton.get(), menuAway());
    putAway(mEndTurnButton.get(), endTurnAway());
    if (mEndTurnHighlighted) {
        restartEndTurnPulse();
    } else {
        mEndTurnButton->stopActionByTag(kPulseActionTag);
    }
    hideZoomButtons();
    showSkipReplayButton();
    Player* active = activePlayer();
    if (active && active->hasPendingDestructions()) {
        startCinematicModeLater(kLookAfterDestructions);
    }
    ActionRecorder* recorder = ActionRecorder::peekSharedInstance();
    if (recorder && recorder->hasVisibleAction(active)) {
        startCinematicModeLater(kLookAfterVisibleAction);
    }
    // Clears what an earlier message left on screen before the replay's own subtitle comes up.
    mSubtitles->removeSubtitle();
    if (!mTutorial) {
        showSubtitleText(mvutil::Language::getString("T_SUBTITLE_REPLAY"), kReplayStyle, 3.0f, 0.5f);
    }
}

void GlobalHud::onReplayEnds() {
    // Cleared before the show calls, which test it. If a sequence is still running,
    // mControlsHidden holds the buttons and panels back until onControlsBack.
    mReplayMode = false;
    endCinematicMode();
    showCurrencyPanels();
    hideSkipReplayButton();
    showMenuButton();
    showEndTurnButton();
    showZoomButtons();
    mSubtitles->dismissSubtitle();
}

void GlobalHud::onTurnStarts() {
    Player* active = activePlayer();
    // A computer's turn gets neither the subtitle nor the pending mission logs.
    if (!active || active->isComputer()) {
        return;
    }
    if (!mTutorial) {
        const std::string text = getTurnStartText(active);
        if (!text.empty()) {
            // Unlike the replay's subtitle, which is given 3 seconds, this one gets -1; its style
            // lets a map drag or the end of an interaction mode dismiss it, and the turn's end
            // removes it.
            showSubtitleText(text, kTurnStartStyle, -1.0f, 0.5f);
        }
    }
    if (getGameContext()->getInt("game.mode") == 0) {
        showPendingMissionLogs();
    }
}

// The selection wheel.

bool GlobalHud::isSelectionWheelOpen() {
    // Can be asked without a HUD, for instance outside a battle; the answer is then false.
    const GlobalHud* hud = GlobalHud::current();
    return hud && hud->hasSelectionWheelOpen();
}

bool GlobalHud::hasSelectionWheelOpen() const {
    return mSelectionWheel && mSelectionWheel->isOpen();
}

void GlobalHud::openSelectionWheel(int32_t column, int32_t row, Unit* unit) {
    // The action bar's highlighted ids go along, so the wheel can mark the same actions as the
    // bar.
    mSelectionWheel->open(mHexMap.get(), column, row, unit, mActionBar->getHighlightedIds());
}

void GlobalHud::onSelectionWheelWanted(int32_t column, int32_t row) {
    // A negative column or row is no tile, and the request is ignored.
    if (column < 0 || row < 0) {
        return;
    }
    // A request while a wheel exists closes it and opens no other, even for a different tile; the
    // next request opens one there.
    if (mSelectionWheel->getWheel()) {
        closeSelectionWheel();
        return;
    }
    openSelectionWheel(column, row, selectedUnit());
}

void GlobalHud::resetRegistries() {
    TouchTimer::sharedInstance();
    BaseInputComponent::resetTouches();
}

} // namespace kestrelmoor
