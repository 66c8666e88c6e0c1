/*
 * Runs the order of turns in a battle and the full-screen curtain between them. A turn-ended event
 * leads, one scheduler tick later, to showTurnScreen, which may save the battle and then moves on
 * by itself, waits for play or sends the turn data of an online match. The play button needs two
 * leaves, in either order: mScreenReady from the screen's own delay or the send result, and
 * mProceedAllowed from an event. nextPlayer advances the index, turn and round, tells listeners
 * and units, and queues the start of the turn or a replay. Online, play leads to the menu instead.
 */
#include "src/scenes/TurnHandler.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNEaseSineIn.h"
#include "gannet/actions/GNEaseSineOut.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNSpawn.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/base/GNAssert.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "service/interstitial/InterstitialManager.h"
#include "service/l10n/Language.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "src/hud/ControllerManager.h"
#include "src/hud/FullscreenOverlay.h"
#include "src/hud/NotificationManager.h"
#include "src/hud/SpriteFrameComponent.h"
#include "src/hud/Subtitle.h"
#include "src/level/FactionData.h"
#include "src/menus/MenuButtonSprite.h"
#include "gannet/actions/GNHide.h"
#include "gannet/base/GNRetained.h"
#include "gannet/layers_scenes/GNTransitionFade.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "src/menus/LoadingSceneMenu.h"
#include "src/menus/MenuBackground.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/object/TaskData.h"
#include "src/object/TwoPlayerMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/players/Player.h"
#include "src/profile/PlayerProfile.h"
#include "src/scenes/GameScene.h"
#include "src/rules/GameSetup.h"
#include "src/units/QuestEvents.h"
#include "src/services/LibraryDelegate.h"
#include "src/units/Unit.h"
#include "src/util/SaveFiles.h"
#include "src/util/SaveRecordStream.h"

#include <ctime>
#include <vector>

namespace kestrelmoor {

namespace {

constexpr float kSubmitPollInterval = 1.0f;
// An interstitial that stays up this long lets the turn change go on all the same.
constexpr float kInterstitialUpSeconds = 60.0f;
// Compared with a difference of whole wall-clock seconds, checked once per kSubmitPollInterval. A
// turn sent at second 1000 is still waited for at 1009 and is given up at the first check from
// 1010 on.
constexpr int64_t kSubmitTimeoutSeconds = 10;
constexpr float kLineFade = 0.3f;
constexpr float kWarningFontSize = 14.0f;
constexpr int32_t kWarningZOrder = 100;
constexpr float kLeaveFade = 1.0f;
constexpr int32_t kMenuBackgroundZOrder = 15000;
// The match states in which an opened match is played on.
constexpr int kMatchStateMyTurn = 2;
constexpr int kMatchStateResumed = 4;

bool isOnlineMode(const GameScene* scene) {
    return scene && scene->getGameMode() == GameSetup::kOnlineMatch;
}

// Fades the line out and hides it; then runs the follow-up, if any.
void fadeAway(gannet::GNNode* line, gannet::GNFiniteTimeAction* then = nullptr) {
    if (!line) {
        return;
    }
    line->stopAllActions();
    line->runAction(gannet::GNSequence::create(gannet::GNFadeTo::create(kLineFade, 0), gannet::GNHide::create(),
                                               then, nullptr));
}

constexpr int32_t kScreenChildZ = 100;
constexpr float kLineFontSize = 14.0f;
constexpr float kFadeInSeconds = 0.25f;
constexpr float kButtonDelaySeconds = 0.5f;
constexpr float kFadeOutSeconds = 1.0f;
constexpr float kPulseSeconds = 0.75f;

Subtitle* makeLine(const char* key, float heightShare, const gannet::GNSize& screen) {
    Subtitle* line = Subtitle::create(mvutil::Language::getString(key), 0, true, false, kLineFontSize, 0.0f);
    if (line) {
        line->setPositionY(screen.height * heightShare);
    }
    return line;
}

void setLine(Subtitle* line, const std::string& text) {
    if (line) {
        line->setText(text);
    }
}

void setPauseButtonEnabled(bool enabled) {
    if (ControllerManager* controllers = ControllerManager::peekSharedInstance()) {
        controllers->setPauseButtonEnabled(enabled);
    }
}

} // namespace

TurnHandler::~TurnHandler() {
    unregister();
    forgetBattleTurns(this);
}

TurnHandler* TurnHandler::create(GameScene* scene, gannet::GNArray* players) {
    return gannet::gnCreateAutoreleased<TurnHandler>(
        [&](TurnHandler* handler) { return handler->init(scene, players); });
}

bool TurnHandler::init(GameScene* scene, gannet::GNArray* players) {
    // Set before everything else: getGameMode, which decides on the multiplayer delegate below,
    // and orderPlayers, which looks up the first faction, both read it.
    mScene = scene;
    // Not retained: the battle scene holds its handler.
    setBattleTurns(this);
    mWallClock = [] { return static_cast<int64_t>(std::time(nullptr)); };
    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    for (const int32_t id : {kGameStartedEvent, kTurnEndedEvent, kReplayFinishedEvent, kTurnMayProceedEvent}) {
        dispatcher->addReceiver(this, id, 0);
    }
    mvutil::InterstitialManager::sharedInstance()->addDelegate(this, "");
    if (getGameMode() == GameSetup::kOnlineMatch) {
        mvutil::MultiplayerManager::sharedInstance()->addDelegate(this, "");
    }
    buildScreen();
    orderPlayers(players);
    return true;
}

void TurnHandler::cleanupScreen() {
    if (mOverlay) {
        mOverlay->cleanup();
    }
}

void TurnHandler::buildScreen() {
    // The overlay stands in for the button: its first callback releases and activates the button,
    // its second only shows it pressed. Both test mButtonShown, so touches do nothing while a turn
    // is being computed or sent, though the overlay takes touches from the start.
    mOverlay = FullscreenOverlay::create(
        this, [this](gannet::GNTouch*, gannet::GNEvent*) {
            if (mButtonShown && mPlayButton) {
                // Retained for the two calls: activate ends in onPlayPressed, and an online match
                // then takes the overlay down and replaces the scene while the button is still in
                // use.
                const gannet::GNRetained<MenuButtonSprite> button = mPlayButton;
                button->onReleased(true);
                button->activate();
            }
        },
        [this](gannet::GNTouch*, gannet::GNEvent*) {
            if (mButtonShown && mPlayButton) {
                mPlayButton->onPressed();
            }
        },
        nullptr);
    if (!mOverlay) {
        return;
    }
    mOverlay->setOpacity(0);
    mOverlay->setTouchEnabled(true);
    const gannet::GNSize screen = mOverlay->getContentSize();
    mStatusLine = makeLine("T_SUBTITLE_NEXTROUND", 0.175f, screen);
    mRoundLine = makeLine("T_ROUND", 0.075f, screen);
    mPlayButton = MenuButtonSprite::create("ButtonLSPlay", "ButtonLSPlayPressed", "ButtonLSPlaySelect",
                                           [this](MenuButton*) { onPlayPressed(); });
    if (mPlayButton) {
        if (SpriteFrameComponent* icon =
                SpriteFrameComponent::create(mPlayButton.get(), 0, "IconPlay", "IconPlayPressed", "IconPlay")) {
            const gannet::GNSize button = mPlayButton->getContentSize();
            if (icon->getSprite()) {
                icon->getSprite()->setPosition(gannet::GNPoint(button.width * 0.45f, button.height * 0.5f));
            }
            mPlayButton->addComponent(icon);
        }
        const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
        mPlayButton->setPosition(gannet::GNPoint(window.width * 0.5f, window.height * 0.35f));
        mPlayButton->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        mPlayButton->setOpacity(0);
        // The overlay passes its touches on: the whole screen is the button.
        mPlayButton->setEnabled(false);
        mOverlay->addChild(mPlayButton.get(), kScreenChildZ);
    }
    for (Subtitle* line : {mStatusLine.get(), mRoundLine.get()}) {
        if (line) {
            mOverlay->addChild(line, kScreenChildZ);
        }
    }
}

// Puts the player of the set-up's faction at index 0 and keeps the others in their given order:
// factions 3, 5, 7 with first faction 5 become 5, 3, 7. Later code counts on this, since index 0
// is the turn after which a single-player battle is saved and the computer's screen appears, and a
// new round starts when the index returns to 0. Entries that are not players are left out.
void TurnHandler::orderPlayers(gannet::GNArray* players) {
    mPlayers = gannet::GNArray::create();
    const int32_t firstFaction = mScene ? mScene->getGameSetup()->faction : -1;
    for (uint32_t i = 0; players && i < players->count(); ++i) {
        auto* player = dynamic_cast<Player*>(players->objectAtIndex(i));
        if (!player) {
            continue;
        }
        if (player->getFaction() == firstFaction) {
            mPlayers->insertObject(player, 0);
        } else {
            mPlayers->addObject(player);
        }
    }
}

void TurnHandler::unregister() {
    // Their pending calls hold the handler.
    for (gannet::GNNode* node : {static_cast<gannet::GNNode*>(mOverlay.get()), static_cast<gannet::GNNode*>(mPlayButton.get())}) {
        if (node) {
            node->stopAllActions();
        }
    }
    if (auto* interstitials = mvutil::InterstitialManager::sharedInstance()) {
        interstitials->removeDelegate(this, "");
    }
    if (auto* multiplayer = mvutil::MultiplayerManager::sharedInstance()) {
        multiplayer->removeDelegate(this, "");
    }
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
    if (gannet::GNScheduler* scheduler = gannet::GNDirector::sharedDirector()->getScheduler()) {
        scheduler->unscheduleAllForTarget(this);
    }
}

int32_t TurnHandler::getGameMode() const {
    return mScene ? mScene->getGameMode() : GameSetup::kSinglePlayer;
}

Player* TurnHandler::playerAt(int32_t index) const {
    if (!mPlayers || index < 0 || static_cast<uint32_t>(index) >= mPlayers->count()) {
        return nullptr;
    }
    return dynamic_cast<Player*>(mPlayers->objectAtIndex(static_cast<uint32_t>(index)));
}

Player* TurnHandler::getActivePlayer() const {
    return playerAt(mActiveIndex);
}

void TurnHandler::sendTurnTaskToUnits() {
    // A copy: a unit's task may change the registry.
    std::vector<gannet::GNRetained<Unit>> units;
    for (const auto& entry : Unit::getUnitRegistry()) {
        if (entry.second) {
            units.emplace_back(entry.second);
        }
    }
    for (const gannet::GNRetained<Unit>& unit : units) {
        TaskData turn(kTurnBeginsTask, 0, 0);
        unit->sendTask(&turn);
    }
}

void TurnHandler::onGameEvent(Message* message) {
    if (!message || !mPlayers || mPlayers->count() == 0) {
        return;
    }
    switch (message->getId()) {
    case kGameStartedEvent: {
        // An online match that has ended is only shown, never played on.
        if (mScene && mScene->isOnlineMatchEnded()) {
            return;
        }
        Player* active = getActivePlayer();
        getGameContext()->updateObject("active.player", active);
        sendTurnTaskToUnits();
        GameEventDispatcher::sharedInstance()->queueEvent(
            new PlayerMessage(kTurnBeginsEvent, message->getParam1(), mRound, active));
        break;
    }
    // The second half of a replayed turn change: nextPlayer queued the replay instead of the
    // turn's start, so the start is queued here once the replay is over.
    case kReplayFinishedEvent:
        GameEventDispatcher::sharedInstance()->queueEvent(
            new PlayerMessage(kTurnBeginsEvent, -1, mRound, getActivePlayer()));
        break;
    case kTurnEndedEvent:
        scheduleTurnScreen();
        break;
    // The leave may come before the screen is ready; the flag then stays set and showPlayButton is
    // tried again from the delay or the send result. An interstitial still waiting for a screen is
    // dropped.
    case kTurnMayProceedEvent:
        mProceedAllowed = true;
        mInterstitialPending = false;
        showPlayButton();
        break;
    default:
        break;
    }
}

// Leaves the event handler first: the screen is built from the scheduler's next tick, and
// showTurnScreen unschedules itself so that it does not run again on the ticks after.
void TurnHandler::scheduleTurnScreen() {
    gannet::GNDirector::sharedDirector()->getScheduler()->scheduleSelector(
        static_cast<gannet::SEL_SCHEDULE>(&TurnHandler::showTurnScreen), this, 0.0f, false);
}

void TurnHandler::saveBattle() {
    if (!mScene) {
        return;
    }
    mScene->saveGame();
    mScene->saveProfileProgress();
}

// The text runs ahead of mRound. With two players and mRound 0, the end of the first player's turn
// announces round 1 (0 + 1); the end of the second's announces round 2 (0 + 2), because nextPlayer
// will then wrap the index and raise mRound.
std::string TurnHandler::comingRoundText() const {
    const bool lastIndex = static_cast<uint32_t>(mActiveIndex) + 1 == mPlayers->count();
    return mvutil::Language::getString("T_ROUND") + std::to_string(mRound + (lastIndex ? 2 : 1));
}

// Goes on in one of three ways. A single-player battle with the computer's moves hidden calls
// nextPlayer by itself after index 0; an online match sends its turn data and waits for the
// outcome; the rest offer play after a short delay. Everything here still sees the index of the
// player whose turn has ended, as nextPlayer has yet to move it.
void TurnHandler::showTurnScreen(float /*dt*/) {
    gannet::GNDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        static_cast<gannet::SEL_SCHEDULE>(&TurnHandler::showTurnScreen), this);
    if (!mOverlay) {
        return;
    }
    const gannet::GNRetained<TurnHandler> keep(this);
    const bool aiShow = getGameContext()->getInt("ai.show") == 1;
    const int32_t mode = getGameMode();
    const bool multiplayer = mode == GameSetup::kLocalMultiplayer || mode == GameSetup::kOnlineMatch;
    // mTurn goes up with each change of player, so 0 here means that the battle's first turn has
    // just ended.
    if (multiplayer && mTurn == 0) {
        QuestEvents::reportMultiplayerMatchStarted();
    }
    // Comes before submitTurn, which reads the match file, and before the index moves. A
    // single-player battle is saved only after the turn at index 0; the ends of the other turns do
    // not save it here.
    if (multiplayer || mActiveIndex == 0) {
        saveBattle();
    }
    mButtonShown = false;
    if (mPlayButton) {
        mPlayButton->stopAllActions();
        mPlayButton->setVisible(false);
    }
    // The screen can still be up, after a hidden computer turn or during a fade-out. Stopping its
    // actions then cancels a pending hideTurnScreen, which would otherwise take the new screen
    // away.
    if (mScreenShowing) {
        mOverlay->stopAllActions();
    } else {
        mOverlay->setOpacity(0);
        NotificationManager::sharedInstance()->setOverlay(mOverlay.get());
        // A controller's pause button cannot open the pause popup over the screen.
        setPauseButtonEnabled(false);
    }
    if (mInterstitialPending) {
        mInterstitialPending = false;
        LibraryDelegate::sharedInstance()->showDefaultInterstitial();
    }
    mScreenShowing = true;
    if (!multiplayer && !aiShow && mActiveIndex == 0) {
        // The computer's turn stays hidden behind the screen.
        setLine(mStatusLine.get(), mvutil::Language::getString("T_AI_CALUCLATION"));
        setLine(mRoundLine.get(), mvutil::Language::getString("T_AI_WAIT"));
        mOverlay->setOpacity(0);
        mOverlay->fadeIn(kFadeInSeconds);
        startNextPlayerLater();
        return;
    }
    if (multiplayer) {
        const int32_t next = static_cast<uint32_t>(mActiveIndex) + 1 == mPlayers->count() ? 0 : mActiveIndex + 1;
        if (mode == GameSetup::kOnlineMatch) {
            setLine(mStatusLine.get(), mvutil::Language::getString("T_MULTIPLAYER_TURNDATA_SEND"));
        } else {
            const Player* nextPlayer = playerAt(next);
            const FactionData* faction = nextPlayer ? FactionData::getById(nextPlayer->getFaction()) : nullptr;
            const std::string army = faction ? faction->displayName : std::string();
            setLine(mStatusLine.get(), mvutil::Language::getFormattedString("T_MULTIPLAYER_WAITING_FOR_TURN",
                                                                            "ARMYNAME", army.c_str(), nullptr));
        }
        setLine(mRoundLine.get(), comingRoundText());
    } else if (mode != GameSetup::kSinglePlayer) {
        gannet::gnReportAssert("Invalid GameMode!");
        return;
    }
    // A screen kept up through the computer's turn is at full opacity already and need not fade in
    // a second time.
    if (mOverlay->getOpacity() != 255) {
        mOverlay->fadeIn(kFadeInSeconds);
    }
    if (mode == GameSetup::kOnlineMatch) {
        submitTurn(true, std::string());
        return;
    }
    if (mPlayButton) {
        mPlayButton->runAction(gannet::GNSequence::createWithTwoActions(
            gannet::GNDelayTime::create(kButtonDelaySeconds),
            gannet::GNCallFunc::create(this, static_cast<gannet::SEL_CallFunc>(&TurnHandler::onScreenDelayPassed))));
    }
}

// A leave to proceed that came during the delay waits for its end.
void TurnHandler::onScreenDelayPassed() {
    mScreenReady = true;
    showPlayButton();
}

// The wait equals the overlay's fade-in, so the next player starts once the screen covers the
// battle. The call runs as an action of the overlay and is dropped if the overlay's actions are
// stopped.
void TurnHandler::startNextPlayerLater() {
    mOverlay->runAction(gannet::GNSequence::createWithTwoActions(
        gannet::GNDelayTime::create(kFadeInSeconds),
        gannet::GNCallFunc::create(this, static_cast<gannet::SEL_CallFunc>(&TurnHandler::nextPlayer))));
}

// Called from each place that grants one of the two leaves; the call that completes the pair shows
// the button. Both flags are spent at once, so a repeated call does nothing and the next turn
// needs new leaves.
void TurnHandler::showPlayButton() {
    if (!mScreenReady || !mProceedAllowed || !mPlayButton) {
        return;
    }
    mScreenReady = false;
    mProceedAllowed = false;
    mPlayButton->stopAllActions();
    mPlayButton->setVisible(true);
    mPlayButton->setOpacity(0);
    mButtonShown = true;
    if (getGameMode() == GameSetup::kSinglePlayer) {
        setLine(mStatusLine.get(), mvutil::Language::getString("T_SUBTITLE_NEXTROUND"));
        setLine(mRoundLine.get(), comingRoundText());
    }
    // One pulse takes 1.5 seconds: 0.75 down to scale 0.88 and opacity 128, then 0.75 up to full
    // size and 255. The button starts at opacity 0, so the first half of the first pulse brings it
    // in.
    auto* down = gannet::GNEaseSineIn::create(gannet::GNSpawn::createWithTwoActions(
        gannet::GNScaleTo::create(kPulseSeconds, 0.88f), gannet::GNFadeTo::create(kPulseSeconds, 128)));
    auto* up = gannet::GNEaseSineOut::create(gannet::GNSpawn::createWithTwoActions(
        gannet::GNScaleTo::create(kPulseSeconds, 1.0f), gannet::GNFadeTo::create(kPulseSeconds, 255)));
    mPlayButton->runAction(gannet::GNRepeatForever::create(gannet::GNSequence::createWithTwoActions(down, up)));
    ControllerManager* controllers = ControllerManager::peekSharedInstance();
    if (controllers && controllers->isControllerConnected()) {
        mPlayButton->setControllerSelected(true);
        mPlayButton->onControllerSelect();
    }
}

// In a battle on one device play brings on the next player, but an online turn is over for this
// player, so play leads to the menu. The pause button that showTurnScreen turned off comes back in
// either case.
void TurnHandler::onPlayPressed() {
    if (getGameMode() != GameSetup::kOnlineMatch) {
        nextPlayer();
    } else {
        leaveToMenu();
    }
    setPauseButtonEnabled(true);
}

// Hands the turn on. The order matters: the index and round first, then the context's active
// player, then the listeners, then the units, so that each of them already finds the new player;
// the start of the turn is queued after that.
void TurnHandler::nextPlayer() {
    const gannet::GNRetained<TurnHandler> keep(this);
    mButtonShown = false;
    Context* context = getGameContext();
    const bool aiVs = context->getInt("ai.vs") == 1;
    const bool aiShow = context->getInt("ai.show") == 1;
    const gannet::GNRetained<Player> previous = getActivePlayer();
    ++mTurn;
    if (static_cast<uint32_t>(++mActiveIndex) >= mPlayers->count()) {
        mActiveIndex = 0;
        ++mRound;
    }
    const gannet::GNRetained<Player> next = getActivePlayer();
    context->updateObject("active.player", next.get());
    PlayerMessage changed(kActivePlayerChangedEvent, 0, 0, next.get());
    GameEventDispatcher::sharedInstance()->dispatchEvent(&changed);
    sendTurnTaskToUnits();
    ActionRecorder* recorder = ActionRecorder::peekSharedInstance();
    // A human player first sees the recorded actions of the previous one. The turn then begins
    // only when kReplayFinishedEvent arrives, and the spawn count is left alone.
    if (recorder && recorder->hasRecordedActions() && previous && next && next->isHuman()) {
        GameEventDispatcher::sharedInstance()->queueEvent(
            new TwoPlayerMessage(kReplayStartsEvent, 0, 0, next.get(), previous.get()));
    } else {
        GameEventDispatcher::sharedInstance()->queueEvent(new PlayerMessage(kTurnBeginsEvent, 0, mRound, next.get()));
        if (recorder) {
            recorder->resetSpawnCount();
        }
    }
    // An online match has no fade-out here: leaveToMenu takes its screen down. With ai.vs set and
    // ai.show not, the screen also stays until index 0 comes round, which keeps the moves in
    // between hidden.
    if (getGameMode() != GameSetup::kOnlineMatch && (!aiVs || aiShow || mActiveIndex == 0) && mOverlay) {
        mOverlay->fadeOut(kFadeOutSeconds);
        hideTurnScreenLater();
    }
}

void TurnHandler::hideTurnScreenLater() {
    mOverlay->runAction(gannet::GNSequence::createWithTwoActions(
        gannet::GNDelayTime::create(kFadeOutSeconds),
        gannet::GNCallFunc::create(this, static_cast<gannet::SEL_CallFunc>(&TurnHandler::hideTurnScreen))));
}

void TurnHandler::hideTurnScreen() {
    if (NotificationManager* notifications = NotificationManager::peekSharedInstance()) {
        if (notifications->getOverlay() == mOverlay.get()) {
            notifications->removeOverlay();
        }
    }
    mScreenShowing = false;
    mButtonShown = false;
}

// An interstitial that arrives while the screen is up without its button is shown at once, as the
// player is only waiting then. At other times it is remembered for the next turn screen.
void TurnHandler::onInterstitialReceived(const std::string& moduleId) {
    if (!PlayerProfile::sharedInstance()->isAdsEnabled() || moduleId != "DefaultInterstitials") {
        return;
    }
    if (mScreenShowing && !mButtonShown) {
        mInterstitialPending = false;
        LibraryDelegate::sharedInstance()->showDefaultInterstitial();
    } else {
        mInterstitialPending = true;
    }
}

void TurnHandler::onPresentInterstitial(const std::string& /*moduleId*/) {
    LibraryDelegate::sharedInstance()->scheduleInterstitialTimeout(kInterstitialUpSeconds);
}

void TurnHandler::save(const SaveWriteContext& context) const {
    writeSaveRecord<TurnSaveRecord>(*this, context);
}

bool TurnHandler::load(const SaveReadContext& context) {
    TurnSaveRecord record;
    return record.read(context) && applySaveData(record);
}

void TurnHandler::getSaveData(TurnSaveRecord* record) const {
    record->activeIndex = mActiveIndex;
    record->turn = mTurn;
    record->round = mRound;
}

// All three fields are tested before the first is taken over, so a refused record leaves the
// handler as it was. The index must fit the present player list, which init has filled: two
// players accept 0 and 1, and an empty list refuses every record.
bool TurnHandler::applySaveData(const TurnSaveRecord& record) {
    const uint32_t playerCount = mPlayers ? mPlayers->count() : 0;
    if (record.activeIndex < 0 || static_cast<uint32_t>(record.activeIndex) >= playerCount ||
        record.turn < 0 || record.round < 0) {
        return false;
    }
    mActiveIndex = record.activeIndex;
    mTurn = record.turn;
    mRound = record.round;
    return true;
}

// Sends the bytes of the match file as they are stored. With a time-out, the poll is started
// before the file is read, so a failed read has to end it again, which the shared failure path
// does.
void TurnHandler::submitTurn(bool withTimeout, const std::string& nextParticipantId) {
    if (!isOnlineMode(mScene)) {
        gannet::gnReportAssert("Invalid GameMode!");
    }
    mvutil::TurnbasedMatch* match = mScene ? mScene->getMatch() : nullptr;
    if (!match) {
        gannet::gnReportAssert("match == NULL!?");
        return;
    }
    const std::string matchId = match->getMatchId();
    mSubmitTime = mWallClock();
    if (withTimeout) {
        mPollingSubmit = true;
        gannet::GNDirector::sharedDirector()->getScheduler()->scheduleSelector(
            gannet::gnScheduleSelector(&TurnHandler::pollSubmitTimeout), this, kSubmitPollInterval, false);
    }
    std::vector<unsigned char> bytes;
    if (!readMatchFile(matchId, &bytes)) {
        // Nothing went out: the player hears so now instead of a success after the time-out.
        onSendTurndataFailure("", matchId);
        return;
    }
    mvutil::MultiplayerManager::sharedInstance()->sendTurnData(matchId, nextParticipantId, bytes.size(),
                                                               bytes.data(), "");
}

void TurnHandler::pollSubmitTimeout(float dt) {
    (void)dt;
    // mSubmitTime is above 0 only while a submit waits for its answer; endSubmitTimeout sets it
    // back to 0, so a time-out is reported once for each submit.
    if (mSubmitTime > 0 && mWallClock() - mSubmitTime >= kSubmitTimeoutSeconds) {
        // Silence proves nothing arrived: the match file stays for another try.
        onSendTurndataFailure("TurnHandler", mScene && mScene->getMatch() ? mScene->getMatch()->getMatchId() : "");
    }
}

void TurnHandler::endSubmitTimeout() {
    mSubmitTime = 0;
    mPollingSubmit = false;
    gannet::GNDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        gannet::gnScheduleSelector(&TurnHandler::pollSubmitTimeout), this);
}

void TurnHandler::onSendTurndataSuccess(const std::string& moduleId, mvutil::TurnbasedMatch* match) {
    (void)moduleId;
    endSubmitTimeout();
    if (!isOnlineMode(mScene)) {
        gannet::gnReportAssert("Invalid GameMode!");
    }
    if (!match || !mScene || match != mScene->getMatch()) {
        gannet::gnReportAssert("Invalid response!?");
    }
    // The stored file has served its purpose once the service has the turn; when the answer
    // carries no match, the file is kept.
    if (match) {
        deleteMatchFile(match->getMatchId());
    }
    if (mScreenShowing) {
        if (mStatusLine) {
            mStatusLine->setText(mvutil::Language::getString("T_MULTIPLAYER_TURNDATA_SUCCESS"));
        }
        mScreenReady = true;
        showPlayButton();
    }
}

// Reached from the service, from the time-out and from submitTurn itself. The match file is left
// in place. The player still gets the button to leave for the menu, through the follow-up of the
// round line's fade, provided the leave to proceed has come.
void TurnHandler::onSendTurndataFailure(const std::string& moduleId, const std::string& matchId) {
    (void)moduleId;
    (void)matchId;
    endSubmitTimeout();
    if (!isOnlineMode(mScene)) {
        gannet::gnReportAssert("Invalid GameMode!");
    }
    if (!mScreenShowing) {
        return;
    }
    mScreenReady = true;
    fadeAway(mStatusLine);
    fadeAway(mRoundLine, gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&TurnHandler::showPlayButton)));
    if (!mOverlay) {
        return;
    }
    const float width = gannet::GNDirector::sharedDirector()->getWinSize().width * 0.8f;
    if (Subtitle* warning = Subtitle::createWarning(
            mvutil::Language::getString("T_MULTIPLAYER_TURNDATA_FAILURE"), kWarningFontSize, width)) {
        warning->setPositionY(mOverlay->getContentSize().height * 0.125f);
        warning->setOpacity(0);
        warning->runAction(gannet::GNFadeTo::create(kLineFade, 255));
        mOverlay->addChild(warning, kWarningZOrder);
    }
}

void TurnHandler::leaveToMenu() {
    if (!isOnlineMode(mScene)) {
        gannet::gnReportAssert("Invalid GameMode!");
    }
    if (mScene) {
        // Laid over the battle before the overlay is taken away, so that the battle is not seen
        // again during the one-second fade to the menu.
        mScene->addChild(MenuBackground::create(false, false), kMenuBackgroundZOrder);
    }
    NotificationManager::sharedInstance()->removeOverlay();
    mScreenShowing = false;
    mButtonShown = false;
    if (LoadingSceneMenu* menu = LoadingSceneMenu::createToMainMenu(true, false)) {
        gannet::GNDirector::sharedDirector()->replaceScene(gannet::GNTransitionFade::create(kLeaveFade, menu));
    }
}

// Only states 2 and 4 may be played on; an absent match counts as -1 and is refused.
// showTurnScreen saves before the index moves, so a match that comes back can still name the
// player who ended the last turn; nextPlayer then hands the turn on. When the local player is
// active already, nothing changes.
void TurnHandler::resumeOnlineMatch() {
    if (!isOnlineMode(mScene)) {
        return;
    }
    mvutil::TurnbasedMatch* match = mScene->getMatch();
    const int state = match ? match->getStatus() : -1;
    if (state != kMatchStateMyTurn && state != kMatchStateResumed) {
        gannet::gnReportAssert("Invalid TBMP GameState!");
        return;
    }
    if (getActivePlayer() != mScene->getLocalPlayer()) {
        nextPlayer();
    }
}

} // namespace kestrelmoor
