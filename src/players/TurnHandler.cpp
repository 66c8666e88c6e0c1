/*
 * Keeps the battle's turn order and sends finished online turns to the match service. Game events
 * enter through onGameEvent, which starts the first turn or calls nextPlayer; both routes end in
 * startTurn, which publishes the active player, tells the units and queues the turn-start message.
 * Submission is a second path: submitTurn reads the match file and sends it, and a success, a
 * failure or the polled time-out ends in one of the two answer handlers, which disarm the time-out
 * and update the turn screen if it shows. Turn, round and active index change only in nextPlayer
 * and applySaveData.
 */
#include "src/players/TurnHandler.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNHide.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNRetained.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/layers_scenes/GNTransitionFade.h"
#include "service/l10n/Language.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "src/hud/NotificationManager.h"
#include "src/hud/Subtitle.h"
#include "src/menus/LoadingSceneMenu.h"
#include "src/menus/MenuBackground.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/object/TaskData.h"
#include "src/players/Player.h"
#include "src/scenes/GameScene.h"
#include "src/units/Unit.h"
#include "src/util/SaveFiles.h"
#include "src/util/SaveRecordStream.h"

#include <ctime>
#include <vector>

namespace kestrelmoor {

namespace {

constexpr float kSubmitPollInterval = 1.0f;
constexpr int64_t kSubmitTimeoutSeconds = 10;
constexpr float kLineFade = 0.3f;
constexpr float kWarningFontSize = 14.0f;
constexpr int32_t kWarningZOrder = 100;
constexpr float kLeaveFade = 1.0f;
constexpr int32_t kMenuBackgroundZOrder = 15000;
// The match states in which an opened match is played on.
constexpr int kMatchStateMyTurn = 2;
constexpr int kMatchStateResumed = 4;

// A missing scene counts as not online, so code after a true result may use the scene without
// another null check.
bool isOnlineMode(const GameScene* scene) {
    return scene && scene->getGameMode() == GameSetup::kOnlineMatch;
}

// Fades the line out and hides it; then runs the follow-up, if any.
void fadeAway(gannet::GNNode* line, gannet::GNFiniteTimeAction* then = nullptr) {
    if (!line) {
        return;
    }
    // Stopping first drops a fade still running on the line, along with any follow-up it had
    // queued. A null follow-up just ends the argument list early.
    line->stopAllActions();
    line->runAction(gannet::GNSequence::create(gannet::GNFadeTo::create(kLineFade, 0), gannet::GNHide::create(),
                                               then, nullptr));
}

} // namespace

// The dispatcher, the multiplayer manager and the scheduler were given this object's address, so
// it must be withdrawn before the object goes.
TurnHandler::~TurnHandler() {
    detach();
}

TurnHandler* TurnHandler::create(GameScene* scene, gannet::GNArray* players) {
    return gannet::gnCreateAutoreleased<TurnHandler>([&](TurnHandler* handler) {
        handler->mScene = scene;
        handler->mPlayers = players;
        GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
        dispatcher->addReceiver(handler, kGameStartedEvent, 0);
        dispatcher->addReceiver(handler, kTurnEndedEvent, 0);
        mvutil::MultiplayerManager::sharedInstance()->addDelegate(handler, "");
        // The default clock counts whole seconds of system time; setWallClock can replace it, and
        // the submission stamp and the time-out check both read whichever is set.
        handler->mWallClock = [] { return static_cast<int64_t>(std::time(nullptr)); };
        return true;
    });
}

void TurnHandler::detach() {
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
    if (mPollingSubmit) {
        endSubmitTimeout();
    }
    mvutil::MultiplayerManager::sharedInstance()->removeDelegate(this, "");
}

// Null without a player list or when the index lies outside it, so callers must allow for a battle
// with no active player.
Player* TurnHandler::getActivePlayer() const {
    if (!mPlayers || mActiveIndex < 0 || static_cast<uint32_t>(mActiveIndex) >= mPlayers->count()) {
        return nullptr;
    }
    return dynamic_cast<Player*>(mPlayers->objectAtIndex(static_cast<uint32_t>(mActiveIndex)));
}

void TurnHandler::onGameEvent(Message* message) {
    if (!message || !mPlayers || mPlayers->count() == 0) {
        return;
    }
    if (message->getId() == kGameStartedEvent) {
        // An online match that has ended is only shown, never played on.
        if (!(mScene && mScene->isOnlineMatchEnded())) {
            startTurn(message->getParam1());
        }
        return;
    }
    auto* handedOn = dynamic_cast<PlayerMessage*>(message);
    // Only the active player can end the turn. A repeated message from a player whose turn has
    // already passed no longer matches and is dropped, so it cannot skip the next player.
    if (message->getId() != kTurnEndedEvent || !handedOn || handedOn->getPlayer() != getActivePlayer()) {
        return;
    }
    nextPlayer();
}

// With two players, index 1, turn 3 and round 1 become index 0, turn 4 and round 2: the index
// wraps and takes the round up with it. From index 0 only the turn and the index would grow.
void TurnHandler::nextPlayer() {
    ++mTurn;
    if (static_cast<uint32_t>(++mActiveIndex) >= mPlayers->count()) {
        mActiveIndex = 0;
        ++mRound;
    }
    startTurn(0);
}

void TurnHandler::startTurn(int32_t firstParameter) {
    Player* player = getActivePlayer();
    // Published before the units get their task, so a unit that looks up the active player then
    // finds the new one.
    getGameContext()->updateObject("active.player", player);
    // Every unit learns of the new turn before message 6: its sight then counts for the new side, so the
    // fog that message 6 applies is the new side's. A copy: a unit's task may change the registry.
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
    // The first parameter carries the game-start message's own parameter on the opening turn and 0
    // on turns reached through nextPlayer.
    GameEventDispatcher::sharedInstance()->queueEvent(
        new PlayerMessage(kTurnBeginsEvent, firstParameter, mRound, player));
}

void TurnHandler::save(DataOutputStream* stream) const {
    writeSaveRecord<TurnSaveRecord>(*this, stream, kSaveVersion);
}

bool TurnHandler::load(DataInputStream* stream) {
    TurnSaveRecord record;
    return record.read(stream, kSaveVersion) && applySaveData(record);
}

void TurnHandler::getSaveData(TurnSaveRecord* record) const {
    record->activeIndex = mActiveIndex;
    record->turn = mTurn;
    record->round = mRound;
}

// All three values are checked before any is stored, so a refused record leaves no half-applied
// state. With two players, index 2 is refused; without players every index is.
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

void TurnHandler::submitTurn(bool withTimeout, const std::string& nextParticipantId) {
    if (!isOnlineMode(mScene)) {
        gannet::gnReportAssert("Invalid GameMode!");
    }
    mvutil::TurnbasedMatch* match = mScene ? mScene->getMatch() : nullptr;
    if (!match) {
        gannet::gnReportAssert("match == NULL!?");
        return;
    }
    // Copied up front, since the id is needed for both the file lookup and the send.
    const std::string matchId = match->getMatchId();
    mSubmitTime = mWallClock();
    // Armed before the file is read and sent, so a failure or an answer that comes during those
    // calls finds the poll in place and can stop it. Arming afterwards would leave it running for
    // a submission already settled.
    if (withTimeout) {
        mPollingSubmit = true;
        gannet::GNDirector::sharedDirector()->getScheduler()->scheduleSelector(
            gannet::gnScheduleSelector(&TurnHandler::pollSubmitTimeout), this, kSubmitPollInterval, false);
    }
    std::vector<unsigned char> bytes;
    if (!readMatchFile(matchId, &bytes)) {
        // Nothing went out: the player hears so now instead of a success after the time-out.
        onSendTurndataFailure("", match);
        return;
    }
    mvutil::MultiplayerManager::sharedInstance()->sendTurnData(matchId, nextParticipantId, bytes.size(),
                                                               bytes.data(), "");
}

void TurnHandler::pollSubmitTimeout(float dt) {
    (void)dt;
    // Submitted at second 1000, the poll at 1009 does nothing and the one at 1010 reports the
    // failure. That handler zeroes the submit time and unschedules the poll, so one submission
    // times out once.
    if (mSubmitTime > 0 && mWallClock() - mSubmitTime >= kSubmitTimeoutSeconds) {
        // Silence proves nothing arrived: the match file stays for another try.
        onSendTurndataFailure("TurnHandler", mScene ? mScene->getMatch() : nullptr);
    }
}

// Both answer handlers call this even when no time-out was asked for; it then only resets the
// fields and removes a selector that is not scheduled.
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
    if (match) {
        deleteMatchFile(match->getMatchId());
    }
    // The file is dealt with whether or not the turn screen shows; only the text and the play
    // button depend on it.
    if (mScreenShowing) {
        if (mStatusLine) {
            mStatusLine->setText(mvutil::Language::getString("T_MULTIPLAYER_TURNDATA_SUCCESS"));
        }
        mScreenReady = true;
        showPlayButton();
    }
}

void TurnHandler::onSendTurndataFailure(const std::string& moduleId, mvutil::TurnbasedMatch* match) {
    (void)moduleId;
    (void)match;
    endSubmitTimeout();
    if (!isOnlineMode(mScene)) {
        gannet::gnReportAssert("Invalid GameMode!");
    }
    // Without the screen a failure ends the time-out and nothing more.
    if (!mScreenShowing) {
        return;
    }
    mScreenReady = true;
    fadeAway(mStatusLine);
    // The play button waits for the round line to finish fading, about 0.3 s, as the callback is
    // the last step of its sequence.
    fadeAway(mRoundLine, gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&TurnHandler::showPlayButton)));
    if (!mOverlay) {
        return;
    }
    // The warning wraps at 80% of the window's width and sits an eighth of the way up the overlay:
    // at a height of 640 that is y = 80. It starts transparent and fades in as the old lines fade
    // out.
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
        mScene->addChild(MenuBackground::create(false, false), kMenuBackgroundZOrder);
    }
    NotificationManager::sharedInstance()->removeOverlay();
    // Cleared so that an answer arriving during the scene change no longer touches the turn
    // screen.
    mScreenShowing = false;
    if (LoadingSceneMenu* menu = LoadingSceneMenu::createToMainMenu(true, false)) {
        gannet::GNDirector::sharedDirector()->replaceScene(gannet::GNTransitionFade::create(kLeaveFade, menu));
    }
}

void TurnHandler::resumeOnlineMatch() {
    if (!isOnlineMode(mScene)) {
        return;
    }
    mvutil::TurnbasedMatch* match = mScene->getMatch();
    // A missing match becomes -1, which fits neither playable state and so ends in the same report
    // and return as a wrong state.
    const int state = match ? match->getStatus() : -1;
    if (state != kMatchStateMyTurn && state != kMatchStateResumed) {
        gannet::gnReportAssert("Invalid TBMP GameState!");
        return;
    }
    // Advances a single place, and only when the local player is not already active. It goes
    // through nextPlayer, so the turn is counted, the round may rise and the units and listeners
    // get a normal turn start.
    if (getActivePlayer() != mScene->getLocalPlayer()) {
        nextPlayer();
    }
}

} // namespace kestrelmoor
