#include "src/hud/GlobalHud.h"

#include "brisquell/actions/LambdaAction.h"
#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNEaseSineIn.h"
#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNEaseSineOut.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNHide.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPointExtension.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "service/graphics/GNActionSuicide.h"
#include "service/interstitial/InterstitialManager.h"
#include "service/multiplayer/MultiplayerParticipant.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "service/l10n/Language.h"
#include "src/app/Resolution.h"
#include "src/hud/CarrierWheel.h"
#include "src/hud/ControlHandler.h"
#include "src/hud/HUDComponent.h"
#include "src/hud/NotificationManager.h"
#include "src/hud/PauseOverlay.h"
#include "src/hud/PausePopup.h"
#include "src/hud/SelectionWheel.h"
#include "src/hud/Subtitle.h"
#include "src/hud/SpriteFrameComponent.h"
#include "src/hud/TouchNode.h"
#include "src/hud/TouchTimer.h"
#include "src/hud/UnitActionBar.h"
#include "src/map/BaseInputComponent.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/menus/AutoScrollNode.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/menus/NumberLabel.h"
#include "src/menus/Popup.h"
#include "src/menus/ShopPopup.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Message.h"
#include "src/object/TwoPlayerMessage.h"
#include "src/object/MissionMessage.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/object/TaskData.h"
#include "src/object/UnitMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/players/Player.h"
#include "src/players/TurnHandler.h"
#include "src/profile/PlayerProfile.h"
#include "src/scenes/GameQueries.h"
#include "src/scenes/GameScene.h"
#include "src/script/ScriptManager.h"
#include "src/services/AdBannerManager.h"
#include "src/services/LibraryDelegate.h"
#include "src/units/Unit.h"
#include "src/util/DisplayNames.h"
#include "src/util/FontTable.h"
#include "src/util/PauseCounters.h"

#include <algorithm>
#include <cmath>

#include <GLES2/gl2.h>

namespace kestrelmoor {

namespace {

constexpr int32_t kLocalMultiplayer = 1;
constexpr int32_t kOnlineMatch = 2;
constexpr float kPanelGap = 7.0f;
constexpr float kPanelTopMargin = 5.0f;
constexpr float kCurrencyIconScale = 0.65f;
constexpr float kShopPopupWidth = 230.0f;
constexpr float kGoldPotBubbleOpacity = 76.0f;
const char* const kRewardedVideoModule = "AdColonyRewardInterstitials";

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
constexpr int kTurnStartStyle = 4;
constexpr int kReplayStyle = 1;
constexpr float kLookAfterDestructions = 0.85f;
constexpr float kLookAfterVisibleAction = 1.0f;

// The placeholder filled with a name from outside the game: plain text, one pass, so a name holding
// "{ARMYNAME}" stays as it is.
std::string withName(const char* key, const char* placeholder, const std::string& name) {
    const std::string shown = plainDisplayName(name);
    return mvutil::Language::getFormattedString(key, placeholder, shown.c_str(), nullptr);
}

Unit* selectedUnit() {
    return dynamic_cast<Unit*>(getGameContext()->getObject("active.selection"));
}

Player* activePlayer() {
    return dynamic_cast<Player*>(getGameContext()->getObject("active.player"));
}

int32_t gameMode() {
    return getGameContext()->getInt("game.mode");
}

gannet::GNSize windowSize() {
    return gannet::GNDirector::sharedDirector()->getWinSize();
}

gannet::GNSpriteFrame* frameNamed(const std::string& name) {
    return gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
}

// Missing frames make an empty sprite, so that a battle without the sheet still has every node.
gannet::GNSprite* spriteOf(const char* name) {
    gannet::GNSpriteFrame* frame = frameNamed(name);
    return frame ? gannet::GNSprite::createWithSpriteFrame(frame) : gannet::GNSprite::create();
}

float textScale() {
    return static_cast<float>(std::max(labelScaleFactor, 1));
}

gannet::GNActionInterval* slideTo(float seconds, const gannet::GNPoint& position) {
    return gannet::GNEaseSineOut::create(gannet::GNMoveTo::create(seconds, position));
}

float scaledWidth(gannet::GNNode* node) {
    return node ? node->getContentSize().width * node->getScaleX() : 0.0f;
}

// The frame's width stretched to the given width.
void stretchTo(gannet::GNSprite* sprite, float width) {
    const float own = sprite->getContentSize().width;
    sprite->setScaleX(own > 0.0f ? width / own : 1.0f);
}

} // namespace

GlobalHud::~GlobalHud() {
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
    // A slide still running would keep its button alive in the action manager.
    cleanup();
}

GlobalHud* GlobalHud::create(GameScene* scene, Context* parentContext, int32_t levelId) {
    return gannet::gnCreateAutoreleased<GlobalHud>(
        [&](GlobalHud* hud) { return hud->initWithScene(scene, parentContext, levelId); });
}

float GlobalHud::buttonHomeY(float windowHeight, float bannerHeight, float buttonHeight) {
    return windowHeight - kButtonTopMargin - bannerHeight - buttonHeight / 2.0f;
}

float GlobalHud::replayIconTopY(float windowHeight, float bannerHeight) {
    return windowHeight - std::max(kReplayIconTop, std::trunc(bannerHeight));
}

bool GlobalHud::initWithScene(GameScene* scene, Context* parentContext, int32_t levelId) {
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
    mPlayerCount = players ? static_cast<int32_t>(players->count()) : 0;

    const gannet::GNSize window = windowSize();
    mBannerHeight = AdBannerManager::getBannerSize().height;
    setAnchorPoint(gannet::GNPointZero);
    setContentSize(window);
    mLevelId = levelId;

    buildPlayerPanel();
    mActionBar = UnitActionBar::create(this, mPlayerPanelMiddle->getContentSize().height);
    if (!mActionBar) {
        return false;
    }
    mBlockedButtons.clear();
    buildCurrencyPanels();
    buildReplayPresentation(window, mBannerHeight);

    mEndTurnButton = makeEdgeButton(true, "IconEndturn", 11.0f, &GlobalHud::onEndTurnPressed);
    mMenuButton = makeEdgeButton(false, "IconPause", -5.0f, &GlobalHud::onMenuPressed);
    mSkipReplayButton = makeEdgeButton(true, "IconSkip", 11.0f, &GlobalHud::onSkipReplayPressed);
    mSkipCutsceneButton = makeEdgeButton(true, "IconSkip", 11.0f, &GlobalHud::onSkipCutscenePressed);
    if (!mEndTurnButton || !mMenuButton || !mSkipReplayButton || !mSkipCutsceneButton) {
        return false;
    }
    mEndTurnButton->setPosition(gannet::GNPoint(
        window.width, buttonHomeY(window.height, mBannerHeight, mEndTurnButton->getContentSize().height)));
    mMenuButton->setPosition(
        gannet::GNPoint(0.0f, buttonHomeY(window.height, mBannerHeight, mMenuButton->getContentSize().height)));
    mMenuButton->setTouchableWhileLocked(true);
    for (MenuButtonSprite* skip : {mSkipReplayButton.get(), mSkipCutsceneButton.get()}) {
        skip->setPosition(gannet::GNPoint(window.width + skip->getContentSize().width,
                                          buttonHomeY(window.height, mBannerHeight, skip->getContentSize().height)));
        skip->setTouchableWhileLocked(true);
        // Off screen until a replay or a cut-scene brings it in: the back key must not find it usable.
        skip->setVisible(false);
        skip->setEnabled(false);
    }
    linkControllerNavigation();
    buildLetterbox(window);
    mSubtitles = SubtitleSlot::create(this);
    mMissionBoxes = MissionBoxes::create(this, [] {
        // The menu button's home: its centre and height.
        const float height = spriteOf("ButtonLeft1")->getContentSize().height;
        return std::make_pair(buttonHomeY(windowSize().height, 0.0f, height), height);
    });
    if (!mCinematicLook || !mSubtitles || !mMissionBoxes) {
        return false;
    }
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
    for (int32_t event = kEnableEndTurnEvent; event <= kDisableZoomEvent; ++event) {
        dispatcher->addReceiver(this, event, 0);
    }
    dispatcher->addReceiver(this, kHighlightEndTurnEvent, 0);
    dispatcher->addReceiver(this, kStopHighlightingEndTurnEvent, 0);
    for (const int32_t event : kActionBarEvents) {
        dispatcher->addReceiver(this, event, 0);
    }
    dispatcher->addReceiver(this, kTurnedEvent, 100);
}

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

void GlobalHud::buildReplayPresentation(const gannet::GNSize& window, float bannerHeight) {
    mReplayIcon = spriteOf("ReplayIcon");
    mReplayIcon->setAnchorPoint(gannet::GNPoint(0.0f, 1.0f));
    mReplayIcon->setPosition(gannet::GNPoint(16.0f, replayIconTopY(window.height, bannerHeight)));
    mReplayIcon->setVisible(false);
    addChild(mReplayIcon.get());

    // Each quarter's gradient is the one frame mirrored so that its dark corner lies in the window's corner.
    const struct {
        gannet::GNPoint anchor;
        bool flipX;
        bool flipY;
    } quarters[] = {{gannet::GNPoint(1.0f, 0.0f), false, false},
                    {gannet::GNPoint(0.0f, 0.0f), true, false},
                    {gannet::GNPoint(0.0f, 1.0f), true, true},
                    {gannet::GNPoint(1.0f, 1.0f), false, true}};
    for (size_t i = 0; i < mReplayGradients.size(); ++i) {
        gannet::GNSprite* gradient = spriteOf("ReplayGradient");
        const gannet::GNSize frame = gradient->getContentSize();
        if (frame.width > 0.0f && frame.height > 0.0f) {
            gradient->setScaleX(window.width * 0.5f / frame.width);
            gradient->setScaleY(window.height * 0.5f / frame.height);
        }
        gradient->setAnchorPoint(quarters[i].anchor);
        gradient->setFlipX(quarters[i].flipX);
        gradient->setFlipY(quarters[i].flipY);
        gradient->setPosition(gannet::GNPoint(window.width / 2.0f, window.height / 2.0f));
        gradient->setVisible(false);
        addChild(gradient);
        mReplayGradients[i] = gradient;
    }

    mSepiaLayer = gannet::GNLayerColor::create(gannet::gnColor4B{0, 0, 0, 0}, window.width, window.height);
    mSepiaLayer->setBlendFunc(gannet::gnBlendFunc{GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA});
    mSepiaLayer->setVisible(false);
    addChild(mSepiaLayer.get(), kSepiaZ);
}

void GlobalHud::buildLetterbox(const gannet::GNSize& window) {
    const gannet::gnColor4B black{0, 0, 0, 255};
    mLetterboxTop = gannet::GNLayerColor::create(black, window.width, kLetterboxHeight);
    mLetterboxBottom = gannet::GNLayerColor::create(black, window.width, kLetterboxHeight);
    mLetterboxTop->ignoreAnchorPointForPosition(false);
    mLetterboxBottom->ignoreAnchorPointForPosition(false);
    mLetterboxTop->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
    mLetterboxTop->setPosition(gannet::GNPoint(0.0f, window.height));
    mLetterboxBottom->setAnchorPoint(gannet::GNPoint(0.0f, 1.0f));
    mLetterboxBottom->setPosition(gannet::GNPoint(0.0f, 0.0f));
    addChild(mLetterboxTop.get(), kLetterboxZ);
    addChild(mLetterboxBottom.get(), kLetterboxZ);

    CinematicLook::Elements elements;
    elements.owner = this;
    elements.replayIcon = mReplayIcon.get();
    for (size_t i = 0; i < mReplayGradients.size(); ++i) {
        elements.gradients[i] = mReplayGradients[i].get();
    }
    elements.sepia = mSepiaLayer.get();
    elements.letterboxTop = mLetterboxTop.get();
    elements.letterboxBottom = mLetterboxBottom.get();
    mCinematicLook = CinematicLook::create(elements);
    if (mCinematicLook) {
        // During a replay the skip-replay button comes with the look; a pending start holds the HUD
        // through its action, so the HUD outlives the call.
        mCinematicLook->setStartCallback([this]() { showSkipReplayButton(); });
    }
}

void GlobalHud::onGameEvent(Message* message) {
    if (!message) {
        return;
    }
    const int32_t id = message->getId();
    switch (id) {
    case kGameStartedEvent:
        mGameOver = false;
        scheduleOnce(gannet::gnScheduleSelector(&GlobalHud::enableMissionMessages), 0.0f);
        if (gameMode() == kOnlineMatch) {
            mSkipCutsceneButton->setEnabled(false);
            mSkipCutsceneButton->setVisible(false);
            mSkipCutsceneButton->setPosition(ownWidthAway(mSkipCutsceneButton.get()));
        }
        refreshRewardedVideoState();
        break;
    case kReplayStartsEvent:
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
        onTurnBegins();
        onTurnStarts();
        break;
    case kTurnEndedEvent:
        mControlHandler->onGameEvent(message);
        mSubtitles->removeSubtitle();
        break;
    case kMissionChangedEvent: {
        Player* active = activePlayer();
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
        onGoldChanged(message, id == kMatchGoldChangedEvent);
        updateActionBarValues(nullptr);
        break;
    case kGoldPotGrewEvent:
        onGoldPotGrew(message->getParam2());
        break;
    case kRewardedVideoAvailableEvent:
    case kRewardedVideoClosedEvent:
    case kRewardedVideoFailedEvent:
    case kPlayRewardedVideoEvent:
        onRewardedVideoEvent(id);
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
        if (mEndTurnButton->isEnabled()) {
            restartEndTurnPulse();
        }
        break;
    case kStopHighlightingEndTurnEvent:
        mEndTurnHighlighted = false;
        stopEndTurnPulse();
        break;
    default:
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
    return buttonHomeY(windowSize().height, mBannerHeight, mEndTurnButton->getContentSize().height);
}

gannet::GNPoint GlobalHud::rightHome() const {
    return gannet::GNPoint(windowSize().width, homeY());
}

gannet::GNPoint GlobalHud::menuAway() const {
    return gannet::GNPoint(-mMenuButton->getContentSize().width, homeY());
}

gannet::GNPoint GlobalHud::endTurnAway() const {
    return gannet::GNPoint(windowSize().width + mMenuButton->getContentSize().width, homeY());
}

gannet::GNPoint GlobalHud::ownWidthAway(MenuButton* button) const {
    return gannet::GNPoint(windowSize().width + button->getContentSize().width, homeY());
}

bool GlobalHud::mayShowEdgeButtons() const {
    return !mPopupOpen && !mControlsHidden && !mGameOver && !mReplayMode;
}

void GlobalHud::slideIn(MenuButton* button, const gannet::GNPoint& home) {
    button->setEnabled(true);
    button->setVisible(true);
    button->stopAllActions();
    button->runAction(slideTo(kSlideSeconds, home));
}

void GlobalHud::slideOut(MenuButton* button, const gannet::GNPoint& away) {
    button->setEnabled(false);
    button->stopAllActions();
    button->runAction(gannet::GNSequence::create(slideTo(kSlideSeconds, away), gannet::GNHide::create(), nullptr));
}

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
    slideIn(mEndTurnButton.get(), rightHome());
    if (mEndTurnHighlighted) {
        restartEndTurnPulse();
    } else {
        stopEndTurnPulse();
    }
}

void GlobalHud::hideEndTurnButton() {
    slideOut(mEndTurnButton.get(), endTurnAway());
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
    mPlayerPanel->runAction(slideTo(kSlideSeconds, gannet::GNPoint(mPlayerPanel->getPositionX(), 0.0f)));
}

void GlobalHud::hidePlayerPanel() {
    mPlayerPanel->stopAllActions();
    mPlayerPanel->setVisible(false);
    mPlayerPanel->setPositionY(-mPlayerPanelMiddle->getContentSize().height);
}

void GlobalHud::restartEndTurnPulse() {
    mEndTurnButton->stopActionByTag(kPulseActionTag);
    gannet::GNAction* pulse = gannet::GNRepeatForever::create(gannet::GNSequence::create(
        gannet::GNEaseSineOut::create(gannet::GNScaleTo::create(0.3f, 1.1f)),
        gannet::GNEaseSineInOut::create(gannet::GNScaleTo::create(0.6f, 0.9f)),
        gannet::GNEaseSineIn::create(gannet::GNScaleTo::create(0.3f, 1.0f)), nullptr));
    pulse->setTag(kPulseActionTag);
    mEndTurnButton->runAction(pulse);
}

void GlobalHud::stopEndTurnPulse() {
    mEndTurnButton->stopActionByTag(kPulseActionTag);
    mEndTurnButton->runAction(gannet::GNScaleTo::create(0.1f, 1.0f));
}

void GlobalHud::disableButtons() {
    for (MenuButton* button :
         {static_cast<MenuButton*>(mMenuButton.get()), static_cast<MenuButton*>(mEndTurnButton.get()),
          static_cast<MenuButton*>(mSkipReplayButton.get()), static_cast<MenuButton*>(mSkipCutsceneButton.get())}) {
        button->setEnabled(false);
    }
}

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

void GlobalHud::blockButton(int32_t id) {
    mBlockedButtons.insert(id);
}

void GlobalHud::unblockButton(int32_t id) {
    mBlockedButtons.erase(id);
}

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
        PlayerMessage endTurn(kEndTurnRequestedEvent, 0, 0, player);
        GameEventDispatcher::sharedInstance()->dispatchEvent(&endTurn);
    }
    if (PlayerProfile::sharedInstance()->isAdsEnabled() && !mTutorial && mScene && mScene->getTurnHandler()) {
        mScene->getTurnHandler()->clearPendingInterstitial();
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
    if (mControlsHidden) {
        disableButtons();
    }
    runSkipFlash(brisquell::LambdaAction::create([] {
                     if (ScriptManager* scripts = ScriptManager::sharedInstance()) {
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
    flash->runAction(gannet::GNSequence::create(gannet::GNFadeTo::create(0.2f, 255), skip,
                                                gannet::GNFadeTo::create(fadeOutSeconds, 0),
                                                mvutil::GNActionSuicide::create(), nullptr));
}

void GlobalHud::onControlsGo(int32_t reason) {
    if (mControlsHidden) {
        return;
    }
    mControlsHidden = true;
    putAway(mMenuButton.get(), menuAway());
    putAway(mEndTurnButton.get(), endTurnAway());
    mEndTurnButton->setScale(1.0f);
    hideZoomButtons();
    if (reason == 0) {
        showSkipCutsceneButton(false);
    }
    hidePlayerPanel();
    slideCurrencyPanelsOut(true);
    startCinematicMode();
    mSubtitles->hide();
}

void GlobalHud::onControlsBack(int32_t reason) {
    if (!mControlsHidden) {
        return;
    }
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
    slideCurrencyPanelsOut(true);
    hideSkipCutsceneButton();
    hideSkipReplayButton();
    hideMenuButton();
    hideEndTurnButton();
    hideZoomButtons();
    mPlayerPanel->stopAllActions();
    mPlayerPanel->runAction(gannet::GNSequence::create(
        slideTo(kSlideSeconds, gannet::GNPoint(mPlayerPanel->getPositionX(),
                                               -mPlayerPanelMiddle->getContentSize().height)),
        gannet::GNHide::create(), nullptr));
    hideActionBar(false);
    mSubtitles->onPopupOpened();
    mPopupOpen = true;
}

void GlobalHud::onPopupClosed() {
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
    const bool on = (id - kEnableEndTurnEvent) % 2 == 0;
    switch (id) {
    case kEnableEndTurnEvent:
    case kDisableEndTurnEvent:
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
        if (mZoomAllowed != on) {
            mZoomAllowed = on;
            on ? showZoomButtons() : hideZoomButtons();
        }
        break;
    }
}

void GlobalHud::onBackground() {
    TurnHandler* turns = mScene ? mScene->getTurnHandler() : nullptr;
    if (!mScene || !mScene->isRunning() || (turns && turns->isShowingTurnScreen()) || PauseOverlay::isSuppressed()) {
        return;
    }
    NotificationManager* notifications = NotificationManager::sharedInstance();
    if (!notifications->hasHudPausedAudio()) {
        pauseAudio();
    }
    notifications->setHudPausedAudio(true);
    Popup* top = notifications->getTopPopup();
    if (dynamic_cast<PausePopup*>(top)) {
        return;
    }
    if (top) {
        top->close();
    }
    PausePopup::create(1)->open();
}

void GlobalHud::onForeground() {
    TurnHandler* turns = mScene ? mScene->getTurnHandler() : nullptr;
    if (!mScene || !mScene->isRunning() || (turns && turns->isShowingTurnScreen())) {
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
    onControllerConfirm();
    Unit* unit = selectedUnit();
    if (unit && unit->isStationarySupplier() && mHexMap) {
        TaskData supply(7, 0, 0);
        mHexMap->sendTask(&supply);
    }
}

void GlobalHud::onControllerBack() {
    if (isInputBlocked() || ((mControlsHidden || mReplayMode) && !mGameOver)) {
        return;
    }
    if (auto* top = dynamic_cast<PausePopup*>(NotificationManager::sharedInstance()->getTopPopup())) {
        top->close();
    } else {
        PausePopup::create(0)->open();
    }
}

// Player and gold panels.

void GlobalHud::buildPlayerPanel() {
    const gannet::GNSize window = windowSize();
    mPlayerPanel = gannet::GNNode::create();
    mPlayerPanel->setAnchorPoint(gannet::GNPoint(0.5f, 0.0f));
    mPlayerPanel->setPosition(gannet::GNPoint(window.width / 2.0f, 0.0f));
    addChild(mPlayerPanel.get());
    mPlayerPanelLeft = spriteOf("PlayerInfoEdge");
    mPlayerPanelLeft->setAnchorPoint(gannet::GNPoint(1.0f, 0.0f));
    mPlayerPanelRight = spriteOf("PlayerInfoEdge");
    mPlayerPanelRight->setFlipX(true);
    mPlayerPanelRight->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
    mPlayerPanelMiddle = spriteOf("PlayerInfoMiddle");
    mPlayerPanelMiddle->setAnchorPoint(gannet::GNPoint(0.5f, 0.0f));
    mPlayerPanelMiddle->setPosition(gannet::GNPointZero);
    mPlayerFlag = spriteOf("PLayerInfoFlag_Neutral");
    mPlayerFlag->setAnchorPoint(gannet::GNPoint(0.1f, 0.0f));
    for (gannet::GNSprite* part : {mPlayerPanelLeft.get(), mPlayerPanelRight.get(), mPlayerPanelMiddle.get(),
                                   mPlayerFlag.get()}) {
        mPlayerPanel->addChild(part);
    }
    mPlayerName = gannet::GNLabelTTF::create("", getFontName(3), static_cast<float>(getFontSize(6)) * textScale());
    mPlayerName->setScale(1.0f / textScale());

    auto* players = dynamic_cast<gannet::GNArray*>(getGameContext()->getObject("player.list"));
    for (int32_t i = 0; i <= mPlayerCount; ++i) {
        Player* player = i < mPlayerCount && players ? dynamic_cast<Player*>(players->objectAtIndex(i)) : nullptr;
        const std::string faction = i < mPlayerCount ? getFactionNameOfPlayer(player) : getFactionName(-1);
        mFlagFrames.emplace_back(frameNamed("PLayerInfoFlag_" + faction));
    }
}

void GlobalHud::showPlayerInfo(Player* player, Unit* unit) {
    int32_t flagIndex = mPlayerCount;
    if (unit) {
        flagIndex = unit->getPlayer() ? unit->getPlayer()->getId() : mPlayerCount;
    } else if (player) {
        flagIndex = player->getId();
    }
    if (flagIndex >= 0 && flagIndex < static_cast<int32_t>(mFlagFrames.size()) && mFlagFrames[flagIndex]) {
        mPlayerFlag->setDisplayFrame(mFlagFrames[flagIndex].get());
    }

    std::string text;
    if (unit) {
        text = mvutil::Language::getString(unit->getDisplayName());
    } else if (player) {
        text = gameMode() == kLocalMultiplayer ? getFactionDisplayNameOfPlayer(player) : player->getName();
    }
    const float k = textScale();
    if (!mPlayerNameScroller || text != mPlayerName->getString()) {
        mPlayerName->setString(text.c_str());
        const gannet::GNSize textSize = mPlayerName->getContentSize();
        mPlayerName->setContentSize(gannet::GNSize(textSize.width / k, textSize.height / k));
        mPlayerName->setAnchorPoint(gannet::GNPointZero);
        if (mPlayerNameScroller) {
            mPlayerName->removeFromParentAndCleanup(false);
            mPlayerNameScroller->removeFromParentAndCleanup(true);
            mPlayerNameScroller = nullptr;
        }
        const float nameWidth = std::max(kPanelMinimumWidth,
                                         std::min(getContentSize().width, mPlayerName->getContentSize().width + 10.0f));
        mPlayerNameScroller =
            AutoScrollNode::create(gannet::GNSize(nameWidth, mPlayerPanelMiddle->getContentSize().height), true,
                                   mPlayerName.get(), gannet::GNPoint(2.0f, 0.0f), gannet::GNSizeZero);
        if (mPlayerNameScroller) {
            mPlayerNameScroller->setAnchorPoint(gannet::GNPointZero);
            mPlayerPanel->addChild(mPlayerNameScroller.get());
        }
    }
    const float nameWidth = mPlayerNameScroller ? mPlayerNameScroller->getContentSize().width : kPanelMinimumWidth;
    const float flagWidth = mPlayerFlag->getContentSize().width;
    mPlayerPanelWidth = nameWidth + 6.0f + flagWidth * 4.0f / 5.0f - 10.0f;
    stretchTo(mPlayerPanelMiddle.get(), mPlayerPanelWidth);
    const float middleX = mPlayerPanelMiddle->getPositionX();
    mPlayerPanelLeft->setPosition(gannet::GNPoint(middleX - mPlayerPanelWidth / 2.0f, 0.0f));
    mPlayerPanelRight->setPosition(gannet::GNPoint(middleX + mPlayerPanelWidth / 2.0f, 0.0f));
    mPlayerFlag->setPosition(gannet::GNPoint(middleX - mPlayerPanelWidth / 2.0f, 0.0f));
    if (mPlayerNameScroller) {
        mPlayerNameScroller->setPosition(gannet::GNPoint(mPlayerFlag->getPositionX() + flagWidth * 4.0f / 5.0f,
                                                         mPlayerPanel->getContentSize().height / 2.0f + 2.0f));
    }
}

void GlobalHud::buildCurrencyPanels() {
    const gannet::GNSize window = windowSize();
    gannet::GNSpriteFrame* middleFrame = frameNamed("CurrencyInfoMiddle");
    mPanelHeight = middleFrame ? middleFrame->getRect().size.height : 0.0f;
    const float y = window.height - mBannerHeight - kPanelTopMargin - mPanelHeight / 2.0f;
    const bool freeGold = mvutil::InterstitialManager::sharedInstance()->getModuleBackend(kRewardedVideoModule) ==
                              "adcolony" &&
                          gameMode() != kLocalMultiplayer && !mTutorial && !(mScene && mScene->isTutorial());

    mGoldPanel = TouchNode::create(this, [this](TouchNode*) { onGoldPanelPressed(); },
                                   middleFrame ? middleFrame->getRect().size.width : 0.0f, mPanelHeight);
    mGoldPanel->setTriggerOnRelease(true);
    mGoldPanel->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    mGoldPanel->setPosition(gannet::GNPoint(window.width / 2.0f, y));
    addChild(mGoldPanel.get());
    mGoldMiddle = spriteOf("CurrencyInfoMiddle");
    mGoldMiddle->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    mGoldInnerEdge = spriteOf(freeGold ? "CurrencyInfoEdgeInner" : "CurrencyInfoEdge");
    mGoldInnerEdge->setFlipX(!freeGold);
    mGoldInnerEdge->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    mGoldOuterEdge = spriteOf("CurrencyInfoEdge");
    mGoldOuterEdge->setAnchorPoint(gannet::GNPoint(1.0f, 0.5f));
    mGoldIcon = spriteOf("GoldIcon");
    mGoldIcon->setScale(kCurrencyIconScale);
    mGoldIcon->setAnchorPoint(gannet::GNPoint(1.0f, 0.5f));
    mGoldLabel = NumberLabel::create("gfx/numbers.PNG", "");
    mMatchGoldLabel = NumberLabel::create("gfx/numbers.PNG", " :");
    for (gannet::GNNode* part : {static_cast<gannet::GNNode*>(mGoldMiddle.get()), static_cast<gannet::GNNode*>(mGoldInnerEdge.get()),
                                 static_cast<gannet::GNNode*>(mGoldOuterEdge.get()), static_cast<gannet::GNNode*>(mGoldIcon.get()),
                                 static_cast<gannet::GNNode*>(mGoldLabel.get()), static_cast<gannet::GNNode*>(mMatchGoldLabel.get())}) {
        if (part) {
            mGoldPanel->addChild(part);
        }
    }
    mGoldLabel->setAnchorPoint(gannet::GNPoint(1.0f, 0.5f));
    mMatchGoldLabel->setAnchorPoint(gannet::GNPoint(1.0f, 0.5f));
    mMatchGoldLabel->setVisible(false);

    if (freeGold) {
        buildFreeGoldPanel(y);
        mGoldPanel->setAnchorPoint(gannet::GNPoint(1.0f, 0.5f));
        mGoldPanel->setPosition(gannet::GNPoint(window.width / 2.0f - kPanelGap, y));
    }
    buildGoldPot();
    layoutCurrencyPanels(true);
}

void GlobalHud::buildFreeGoldPanel(float y) {
    gannet::GNSpriteFrame* middleFrame = frameNamed("CurrencyInfoMiddle");
    mFreeGoldPanel = TouchNode::create(this, [this](TouchNode*) { onFreeGoldPressed(); },
                                       middleFrame ? middleFrame->getRect().size.width : 0.0f, mPanelHeight);
    mFreeGoldPanel->setTriggerOnRelease(true);
    mFreeGoldPanel->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    mFreeGoldPanel->setPosition(gannet::GNPoint(windowSize().width / 2.0f + kPanelGap, y));
    addChild(mFreeGoldPanel.get());
    mFreeGoldMiddle = spriteOf("CurrencyInfoMiddle");
    mFreeGoldOuterEdge = spriteOf("CurrencyInfoEdge");
    mFreeGoldOuterEdge->setFlipX(true);
    mFreeGoldOuterEdge->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    mFreeGoldInnerEdge = spriteOf("CurrencyInfoEdgeInner");
    mFreeGoldInnerEdge->setFlipX(true);
    mFreeGoldInnerEdge->setAnchorPoint(gannet::GNPoint(1.0f, 0.5f));
    mFreeGoldIcon = spriteOf(mRewardedVideoReady ? "AdColonyIcon" : "AdColonyIconGray");
    mFreeGoldIcon->setScale(kCurrencyIconScale);
    mFreeGoldIcon->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    mFreeGoldLabel = gannet::GNLabelTTF::create(mvutil::Language::getString("T_SHOP_FREEGOLD").c_str(),
                                                getFontName(0), static_cast<float>(getFontSize(6)) * textScale());
    mFreeGoldLabel->setScale(1.0f / textScale());
    mFreeGoldLabel->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    for (gannet::GNNode* part : {static_cast<gannet::GNNode*>(mFreeGoldMiddle.get()),
                                 static_cast<gannet::GNNode*>(mFreeGoldOuterEdge.get()),
                                 static_cast<gannet::GNNode*>(mFreeGoldInnerEdge.get()),
                                 static_cast<gannet::GNNode*>(mFreeGoldIcon.get()),
                                 static_cast<gannet::GNNode*>(mFreeGoldLabel.get())}) {
        mFreeGoldPanel->addChild(part);
    }
}

void GlobalHud::buildGoldPot() {
    if (gameMode() != kOnlineMatch) {
        return;
    }
    mGoldPot = spriteOf("GoldPot");
    mGoldPot->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    mGoldPanel->addChild(mGoldPot.get());
    const gannet::GNSize pot = mGoldPot->getContentSize();
    const gannet::GNPoint bubble(pot.width * 0.5f, pot.height * 0.59f);
    for (const bool mirrored : {false, true}) {
        gannet::GNSprite* half = spriteOf("PopupComment");
        half->setAnchorPoint(gannet::GNPoint(mirrored ? 0.0f : 1.0f, 0.5f));
        half->setFlipX(mirrored);
        half->setPosition(bubble);
        half->setScaleX(0.2f);
        half->setScaleY(0.25f);
        half->setOpacity(static_cast<uint8_t>(kGoldPotBubbleOpacity));
        mGoldPot->addChild(half, -1);
    }
    mGoldPotLabel = NumberLabel::create("gfx/numbersOutlined.PNG", "");
    if (mGoldPotLabel) {
        mGoldPotLabel->setAnchorPoint(gannet::GNPoint(0.5f, 0.51f));
        mGoldPotLabel->setColor(gannet::gnColor3B{255, 252, 204});
        mGoldPotLabel->setNumber(static_cast<int>(mScene ? mScene->getGoldPot() + 0.5f : 0.5f));
        mGoldPotLabel->setPosition(
            gannet::GNPoint(bubble.x, bubble.y - 0.45f * mGoldPotLabel->getContentSize().height));
        mGoldPot->addChild(mGoldPotLabel.get());
    }
    TouchNode* potTouch = TouchNode::create(this, [this](TouchNode*) { onGoldPotPressed(); }, pot.width, pot.height);
    potTouch->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    potTouch->setPosition(gannet::GNPoint(pot.width / 2.0f, pot.height / 2.0f));
    mGoldPot->addChild(potTouch);
}

float GlobalHud::goldLabelsWidth() const {
    return scaledWidth(mGoldLabel.get()) + scaledWidth(mMatchGoldLabel.get());
}

void GlobalHud::layoutCurrencyPanels(bool layOut) {
    if (!layOut) {
        return;
    }
    const float h = mPanelHeight;
    const float iconWidth = scaledWidth(mGoldIcon.get());
    mGoldPanelWidth = std::max(kPanelMinimumWidth, iconWidth + (goldLabelsWidth() + 8.0f) + 8.0f);
    if (mFreeGoldPanel) {
        mFreeGoldPanelWidth =
            std::max(kPanelMinimumWidth, scaledWidth(mFreeGoldIcon.get()) + scaledWidth(mFreeGoldLabel.get()) + 16.0f);
        mGoldPanelWidth = mFreeGoldPanelWidth = std::max(mGoldPanelWidth, mFreeGoldPanelWidth);
        const float free = mFreeGoldPanelWidth;
        mFreeGoldInnerEdge->setPosition(gannet::GNPoint(0.0f, h / 2.0f));
        mFreeGoldOuterEdge->setPosition(gannet::GNPoint(free, h / 2.0f));
        mFreeGoldMiddle->setPosition(gannet::GNPoint(free / 2.0f, h / 2.0f));
        stretchTo(mFreeGoldMiddle.get(), free);
        if (gannet::GNSpriteFrame* icon = frameNamed(mRewardedVideoReady ? "AdColonyIcon" : "AdColonyIconGray")) {
            mFreeGoldIcon->setDisplayFrame(icon);
        }
        mFreeGoldIcon->setPosition(gannet::GNPoint(mFreeGoldInnerEdge->getPositionX(), h / 2.0f + 1.2f));
        mFreeGoldLabel->setPosition(gannet::GNPoint(mFreeGoldIcon->getPositionX() + scaledWidth(mFreeGoldIcon.get()) + 5.0f,
                                                    h / 2.0f + 1.2f));
        mFreeGoldLabel->setColor(mRewardedVideoReady ? gannet::gnColor3B{242, 233, 195} : gannet::gnColor3B{222, 222, 222});
        mFreeGoldPanel->setContentSize(gannet::GNSize(free, h));
    }
    const float width = mGoldPanelWidth;
    mGoldOuterEdge->setPosition(gannet::GNPoint(0.0f, h / 2.0f));
    mGoldInnerEdge->setPosition(gannet::GNPoint(width, h / 2.0f));
    mGoldMiddle->setPosition(gannet::GNPoint(width / 2.0f, h / 2.0f));
    stretchTo(mGoldMiddle.get(), width);
    const float iconX = mFreeGoldPanel ? mGoldInnerEdge->getPositionX()
                                       : mGoldOuterEdge->getPositionX() + (goldLabelsWidth() + width + iconWidth) / 2.0f + 2.5f;
    mGoldIcon->setPosition(gannet::GNPoint(iconX, h / 2.0f + 2.4f));
    const float iconFrameWidth = mGoldIcon->getContentSize().width;
    const float matchWidth = mMatchGoldLabel ? mMatchGoldLabel->getContentSize().width : 0.0f;
    if (mGoldLabel) {
        mGoldLabel->setPosition(gannet::GNPoint(iconX - iconFrameWidth - matchWidth - 2.0f, h / 2.0f + 1.2f));
    }
    if (mMatchGoldLabel) {
        mMatchGoldLabel->setPosition(gannet::GNPoint(iconX - iconFrameWidth - 2.0f, h / 2.0f + 1.2f));
    }
    mGoldPanel->setContentSize(gannet::GNSize(width, h));
    if (mGoldPot) {
        const float x = mFreeGoldPanel ? width + (mFreeGoldPanel->getPositionX() - mGoldPanel->getPositionX()) / 2.0f
                                       : width / 2.0f;
        mGoldPot->setPosition(gannet::GNPoint(x, -0.9f * h));
    }
}

float GlobalHud::panelHomeY(gannet::GNNode* panel) const {
    return windowSize().height - mBannerHeight - kPanelTopMargin - panel->getContentSize().height / 2.0f;
}

void GlobalHud::slideCurrencyPanelsOut(bool animated) {
    const float seconds = animated ? kSlideSeconds : 0.0f;
    const gannet::GNSize window = windowSize();
    const float goldX = mFreeGoldPanel ? window.width / 2.0f - kPanelGap : window.width / 2.0f;
    mGoldPanel->stopAllActions();
    mGoldPanel->runAction(slideTo(seconds, gannet::GNPoint(goldX, window.height + mGoldPanel->getContentSize().height)));
    if (mFreeGoldPanel) {
        mFreeGoldPanel->stopAllActions();
        mFreeGoldPanel->runAction(slideTo(
            seconds, gannet::GNPoint(window.width / 2.0f + kPanelGap, window.height + mFreeGoldPanel->getContentSize().height)));
    }
    if (mGoldPot) {
        mGoldPot->stopAllActions();
        mGoldPot->runAction(
            gannet::GNSequence::create(gannet::GNFadeTo::create(seconds / 2.0f, 0), gannet::GNHide::create(), nullptr));
        if (gannet::GNArray* children = mGoldPot->getChildren()) {
            for (uint32_t i = 0; i < children->count(); ++i) {
                auto* child = static_cast<gannet::GNNode*>(children->objectAtIndex(i));
                child->stopAllActions();
                child->runAction(gannet::GNFadeTo::create(seconds / 2.0f, 0));
            }
        }
    }
}

void GlobalHud::showCurrencyPanels() {
    if ((mControlsHidden || mReplayMode) && !mGameOver) {
        return;
    }
    const gannet::GNSize window = windowSize();
    const float goldX = mFreeGoldPanel ? window.width / 2.0f - kPanelGap : window.width / 2.0f;
    mGoldPanel->stopAllActions();
    mGoldPanel->runAction(slideTo(kSlideSeconds, gannet::GNPoint(goldX, panelHomeY(mGoldPanel.get()))));
    if (mFreeGoldPanel) {
        mFreeGoldPanel->stopAllActions();
        mFreeGoldPanel->runAction(
            slideTo(kSlideSeconds, gannet::GNPoint(window.width / 2.0f + kPanelGap, panelHomeY(mFreeGoldPanel.get()))));
    }
    if (mGoldPot) {
        mGoldPot->stopAllActions();
        mGoldPot->setVisible(true);
        mGoldPot->runAction(gannet::GNEaseSineInOut::create(gannet::GNFadeTo::create(0.25f, 255)));
        if (gannet::GNArray* children = mGoldPot->getChildren()) {
            for (uint32_t i = 0; i < children->count(); ++i) {
                auto* child = static_cast<gannet::GNNode*>(children->objectAtIndex(i));
                if (child == mGoldPotLabel.get() || dynamic_cast<gannet::GNSprite*>(child)) {
                    child->stopAllActions();
                    const uint8_t opacity = child == mGoldPotLabel.get() ? 255 : static_cast<uint8_t>(kGoldPotBubbleOpacity);
                    child->runAction(gannet::GNEaseSineInOut::create(gannet::GNFadeTo::create(0.25f, opacity)));
                }
            }
        }
    }
}

void GlobalHud::showCounters() {
    // Only a label whose number changed is built anew.
    mGoldLabel->changeNumber(mGoldShown);
    mMatchGoldLabel->changeNumber(std::max(mMatchGoldShown, 0));
    mMatchGoldLabel->setVisible(mMatchGoldShown >= 1);
    layoutCurrencyPanels(true);
}

void GlobalHud::onTurnBegins() {
    Player* player = activePlayer();
    if (player) {
        mGoldShown = mGoldTarget = player->getGold();
        mMatchGoldShown = mMatchGoldTarget = player->getMatchGold();
        unschedule(gannet::gnScheduleSelector(&GlobalHud::stepGoldCounter));
        unschedule(gannet::gnScheduleSelector(&GlobalHud::stepMatchGoldCounter));
        showCounters();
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
    if (player && player == activePlayer()) {
        int32_t& shown = matchGold ? mMatchGoldShown : mGoldShown;
        int32_t& target = matchGold ? mMatchGoldTarget : mGoldTarget;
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
    if (player && !matchGold) {
        player->setGoldValue(newValue);
    }
}

void GlobalHud::stepGoldCounter(float) {
    if (mGoldTarget > mGoldShown + 3) {
        mGoldShown += 3;
    } else if (mGoldTarget < mGoldShown - 15) {
        mGoldShown -= 15;
    } else {
        mGoldShown = mGoldTarget;
    }
    showCounters();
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
    mGoldLabel->setNumber(player->getGold());
    mMatchGoldLabel->setNumber(std::max(player->getMatchGold(), 0));
    mMatchGoldLabel->setVisible(player->getMatchGold() >= 1);
    layoutCurrencyPanels(true);
}

void GlobalHud::onGoldPotGrew(int32_t total) {
    if (mGoldPotLabel && mGoldPotLabel->changeNumber(total)) {
        mGoldPotLabel->runAction(gannet::GNSequence::create(gannet::GNScaleTo::create(0.1f, 2.0f),
                                                            gannet::GNScaleTo::create(0.1f, 1.0f), nullptr));
    }
}

void GlobalHud::showVisitShopPopup(const std::string& text) {
    if (gameMode() == kLocalMultiplayer) {
        return;
    }
    mShopOffers.push_back(text);
    if (mScene) {
        mScene->saveProfileProgress();
        mScene->saveGame();
    }
    ShopPopup* content = ShopPopup::create(text, gannet::GNSize(kShopPopupWidth, 0.0f));
    if (Popup* popup = content ? Popup::create(content) : nullptr) {
        popup->addCancelButton(nullptr);
        popup->open();
    }
}

void GlobalHud::onGoldPanelPressed() {
    if (!isInputBlocked()) {
        showVisitShopPopup(mvutil::Language::getString("T_POPUP_VISIT_SHOP"));
    }
}

void GlobalHud::onGoldPotPressed() {
    if (isInputBlocked() || !mGoldPot) {
        return;
    }
    gannet::GNLabelTTF* label =
        gannet::GNLabelTTF::create(mvutil::Language::getString("T_MULTIPLAYER_GOLDPOT_EXPLANATION").c_str(),
                                   getFontName(0), static_cast<float>(getFontSize(2)), gannet::GNSize(220.0f, 0.0f),
                                   gannet::kGNTextAlignmentCenter);
    if (Popup* popup = label ? Popup::create(label) : nullptr) {
        popup->addCancelButton(nullptr);
        popup->open();
    }
}

void GlobalHud::onFreeGoldPressed() {
    stopActionByTag(kRewardedVideoRetryTag);
    if (mRewardedVideoReady) {
        mRewardedVideoReady = false;
        layoutCurrencyPanels(true);
    }
    LibraryDelegate* services = LibraryDelegate::sharedInstance();
    if (services->isRewardVideoReady()) {
        if (mScene) {
            mScene->saveGame();
            if (mScene->isSinglePlayer()) {
                mScene->saveProfileProgress();
            }
        }
        services->showRewardVideo();
    } else {
        services->requestRewardVideo();
    }
}

void GlobalHud::requestRewardedVideo() {
    LibraryDelegate::sharedInstance()->requestRewardVideo();
}

void GlobalHud::refreshRewardedVideoState() {
    mRewardedVideoReady = LibraryDelegate::sharedInstance()->isRewardVideoReady();
    if (!mRewardedVideoReady) {
        requestRewardedVideo();
    }
}

void GlobalHud::onRewardedVideoEvent(int32_t id) {
    if (mFreeGoldPanel) {
        LibraryDelegate* services = LibraryDelegate::sharedInstance();
        switch (id) {
        case kRewardedVideoAvailableEvent:
            stopActionByTag(kRewardedVideoRetryTag);
            mRewardedVideoReady = true;
            layoutCurrencyPanels(true);
            break;
        case kRewardedVideoClosedEvent:
            refreshRewardedVideoState();
            layoutCurrencyPanels(true);
            break;
        case kRewardedVideoFailedEvent: {
            const bool wasReady = mRewardedVideoReady;
            mRewardedVideoReady = false;
            layoutCurrencyPanels(wasReady);
            if (!getActionByTag(kRewardedVideoRetryTag)) {
                gannet::GNAction* retry = gannet::GNSequence::create(
                    gannet::GNDelayTime::create(kRewardedVideoRetrySeconds),
                    gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&GlobalHud::requestRewardedVideo)),
                    nullptr);
                retry->setTag(kRewardedVideoRetryTag);
                runAction(retry);
            }
            break;
        }
        default:
            if (services->isRewardVideoReady()) {
                services->showRewardVideo();
            } else {
                mRewardedVideoReady = false;
                requestRewardedVideo();
            }
            layoutCurrencyPanels(true);
            break;
        }
    }
    if (id == kPlayRewardedVideoEvent) {
        showCurrencyPanels();
    }
}

// The action bar stand-in.

void GlobalHud::startCinematicMode() {
    mCinematicLook->start();
}

void GlobalHud::endCinematicMode() {
    mCinematicLook->end();
}

void GlobalHud::startCinematicModeLater(float delay) {
    runAction(gannet::GNSequence::createWithTwoActions(
        gannet::GNDelayTime::create(delay),
        gannet::GNCallFunc::create(mCinematicLook.get(), gannet::gnCallFuncSelector(&CinematicLook::start))));
}

void GlobalHud::onReplayStarts(Player* replayed) {
    mReplayMode = true;
    showPlayerInfo(replayed, nullptr);
    layoutCurrencyPanels(true);
    hidePlayerPanel();
    slideCurrencyPanelsOut(false);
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
    mSubtitles->removeSubtitle();
    if (!mTutorial) {
        showSubtitleText(mvutil::Language::getString("T_SUBTITLE_REPLAY"), kReplayStyle, 3.0f, 0.5f);
    }
}

void GlobalHud::onReplayEnds() {
    mReplayMode = false;
    endCinematicMode();
    showCurrencyPanels();
    hideSkipReplayButton();
    showMenuButton();
    showEndTurnButton();
    showZoomButtons();
    mSubtitles->dismissSubtitle();
}

std::string GlobalHud::getTurnStartText(Player* active) const {
    switch (getGameContext()->getInt("game.mode")) {
    case 0: {
        std::string name = PlayerProfile::sharedInstance()->getPlayerName();
        if (name.empty()) {
            name = mvutil::Language::getString("T_PLAYERNAME_DEFAULT");
        }
        return withName("T_SUBTITLE_START", "PLAYERNAME", name);
    }
    case 1:
        return withName("T_MULTIPLAYER_WAITING_FOR_TURN", "ARMYNAME", getFactionDisplayNameOfPlayer(active));
    case 2: {
        auto* battle = dynamic_cast<GameScene*>(gannet::GNDirector::sharedDirector()->getRunningScene());
        mvutil::TurnbasedMatch* match = battle ? battle->getMatch() : nullptr;
        mvutil::MultiplayerParticipant* participant = match ? match->getCurrentParticipant() : nullptr;
        if (!participant || !active || active->allUnitsLost()) {
            return "";
        }
        auto* players = dynamic_cast<gannet::GNArray*>(getGameContext()->getObject("player.list"));
        for (uint32_t i = 0; players && i < players->count(); ++i) {
            auto* other = dynamic_cast<Player*>(players->objectAtIndex(i));
            if (other && other != active && (other->allUnitsLost() || other->hasSurrendered())) {
                return "";
            }
        }
        return withName("T_SUBTITLE_START", "PLAYERNAME", participant->getDisplayName());
    }
    default:
        return "";
    }
}

void GlobalHud::onTurnStarts() {
    Player* active = activePlayer();
    if (!active || active->isComputer()) {
        return;
    }
    if (!mTutorial) {
        const std::string text = getTurnStartText(active);
        if (!text.empty()) {
            showSubtitleText(text, kTurnStartStyle, -1.0f, 0.5f);
        }
    }
    if (getGameContext()->getInt("game.mode") == 0) {
        showPendingMissionLogs();
    }
}

// Selection wheel placement.

float GlobalHud::selectionWheelScale(float mapScale) {
    return gannet::clampf(mapScale * 2.0f, 0.5f, 1.0f);
}

// The offset shrinks to nothing as the wheel reaches its full size.
gannet::GNPoint GlobalHud::selectionWheelOffset(float mapScale, int32_t arcType) {
    const float length = 100.0f * std::sin(selectionWheelScale(mapScale) * static_cast<float>(M_PI));
    switch (arcType) {
    case 1:
        return gannet::GNPoint(length, length / 2.0f);
    case 2:
        return gannet::GNPoint(length, length);
    default:
        return gannet::GNPoint(length, 0.0f);
    }
}

void GlobalHud::placeSelectionWheel() {
    if (!mSelectionWheel || !mHexMap) {
        return;
    }
    const float mapScale = mHexMap->getScale();
    HexTile* tile = mSelectionWheel->getTile();
    const gannet::GNPoint offset = selectionWheelOffset(mapScale, mSelectionWheel->getArcType());
    mSelectionWheel->setPosition(tile->convertToWorldSpaceAR(offset));
    mSelectionWheel->setScale(selectionWheelScale(mapScale));
}

void GlobalHud::openSelectionWheel(int32_t column, int32_t row, Unit* unit) {
    HexTile* tile = mHexMap ? mHexMap->getTileAt(column, row) : nullptr;
    SelectionWheel* wheel = tile ? SelectionWheel::create(tile, unit) : nullptr;
    if (!wheel) {
        return;
    }
    mSelectionWheel = wheel;
    placeSelectionWheel();
    wheel->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
    if (wheel->getPositionX() < gannet::GNDirector::sharedDirector()->getWinSize().width / 2.0f) {
        wheel->setMirrored(true);
    }
    wheel->show();
    wheel->highlightButtons(mActionBar->getHighlightedIds());
    addChild(wheel, -10);
}

void GlobalHud::closeSelectionWheel() {
    if (mSelectionWheel) {
        gannet::GNRetained<SelectionWheel> wheel(mSelectionWheel.get());
        wheel->close();
    }
}

bool GlobalHud::isSelectionWheelOpen() {
    const GlobalHud* hud = GameScene::getGlobalHud();
    return hud && hud->mSelectionWheel && hud->mSelectionWheel->isOpen();
}

void GlobalHud::releaseSelectionWheel() {
    mSelectionWheel.reset();
}

void GlobalHud::onSelectionWheelWanted(int32_t column, int32_t row) {
    if (column < 0 || row < 0) {
        return;
    }
    if (mSelectionWheel) {
        closeSelectionWheel();
        return;
    }
    openSelectionWheel(column, row, selectedUnit());
}

// A tap elsewhere closes the wheel, and the overlays its units lent come back at once.
void GlobalHud::onTileTapped(int32_t column, int32_t row) {
    if (!mSelectionWheel) {
        return;
    }
    HexTile* tile = mSelectionWheel->getTile();
    if (tile->getMapPositionX() == column && tile->getMapPositionY() == row) {
        return;
    }
    std::vector<gannet::GNRetained<Unit>> units;
    for (Unit* unit : tile->getUnits()) {
        units.emplace_back(unit);
    }
    closeSelectionWheel();
    for (const auto& unit : units) {
        if (auto* overlay = dynamic_cast<HUDComponent*>(unit->getComponentByName("hud"))) {
            overlay->showOverlay(0.0f);
        }
    }
}

CarrierWheel* GlobalHud::getCarrierWheel() const {
    return mActionBar->getCarrierWheel();
}

void GlobalHud::refreshActionBar(Unit* unit, bool untoggle) {
    mActionBar->refresh(unit, untoggle);
}

void GlobalHud::fillActionBar(Unit* unit) {
    mActionBar->fill(unit);
}

void GlobalHud::hideActionBar(bool untoggle) {
    mActionBar->hide(untoggle);
}

void GlobalHud::updateActionBarValues(Unit* unit) {
    mActionBar->updateValues(unit);
}

void GlobalHud::resetActionBarToggles() {
    mActionBar->resetToggles();
}

// The bar passes the ids on to an open selection wheel.
void GlobalHud::highlightInteractionButton(int32_t id) {
    mActionBar->highlight(id);
}

void GlobalHud::stopHighlightingInteractionButton(int32_t id) {
    mActionBar->stopHighlighting(id);
}

void GlobalHud::setCarrierWheel(CarrierWheel* wheel) {
    mActionBar->setCarrierWheel(wheel);
}

void GlobalHud::giveInputToController() {
    mActionBar->giveInputToController();
}

const std::vector<MenuButton*>& GlobalHud::getActionBarButtons() const {
    return mActionBar->getButtons();
}

void GlobalHud::resetRegistries() {
    TouchTimer::sharedInstance();
    BaseInputComponent::resetTouches();
}

} // namespace kestrelmoor
