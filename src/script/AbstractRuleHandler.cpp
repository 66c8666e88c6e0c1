/*
 * Stages the end of a battle in two phases driven by the scheduler. endGame fixes the winner,
 * starts what can be shown at once and arms a one-shot timer; when that fires, endStep leads to
 * finishEnding, which makes up for music not yet started, stops the zoom and dispatches the
 * battle-over message. Two flags record which timers are armed, so stopping is harmless at any
 * point. init must come first, since without a scene endGame does nothing.
 */
#include "src/script/AbstractRuleHandler.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "service/l10n/Language.h"
#include "src/audio/SoundSystem.h"
#include "src/hud/GlobalHud.h"
#include "src/map/HexMap.h"
#include "src/menus/PopupManager.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/players/Player.h"
#include "src/scenes/GameScene.h"
#include "src/util/PauseCounters.h"

namespace kestrelmoor {

namespace {

constexpr int kResultSubtitleStyle = 2;

} // namespace

AbstractRuleHandler::~AbstractRuleHandler() {
    unscheduleZoomOut();
    unscheduleEndStep();
}

bool AbstractRuleHandler::init(GameScene* scene) {
    mScene = scene;
    mHexMap = scene ? scene->getHexMap() : nullptr;
    return true;
}

// The loser's view exists only in an online match, where the winner is compared with the local
// player; in other modes any winner gets the won music. A draw counts as lost.
const char* AbstractRuleHandler::endMusicFor(const GameScene* scene, Player* winner) {
    if (!winner || (scene && scene->getGameMode() == GameSetup::kOnlineMatch && winner != scene->getLocalPlayer())) {
        return "music_game_lost";
    }
    return "music_game_won";
}

void AbstractRuleHandler::endGame(Player* winner) {
    if (mEnding || !mScene) {
        return;
    }
    mEnding = true;
    mWinner = winner;
    if (mScene->isVisible()) {
        // Music starts now only if the scene is both visible and running; otherwise the flag stays
        // false and finishEnding plays it after the delay.
        mEndMusicPlayed = mScene->isRunning();
        if (mEndMusicPlayed) {
            playEndMusic();
        }
    } else {
        mEndMusicPlayed = false;
    }
    // Local multiplayer skips the staging below and waits 1 s; other modes block input, show the
    // result text, zoom out and wait 3 s.
    float delay = kLocalEndDelay;
    if (mScene->getGameMode() != GameSetup::kLocalMultiplayer) {
        delay = kStagedEndDelay;
        blockInput();
        GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
        for (const int32_t id : {kDisableMenuEvent, kDisableEndTurnEvent, kDisableZoomEvent}) {
            Message message(id, 0, 0);
            dispatcher->dispatchEvent(&message);
        }
        const char* key = "T_MULTIPLAYER_ENDSCREEN_LOST";
        if (winner && winner == mScene->getLocalPlayer()) {
            Player* opponent = winner->getOpponent();
            key = opponent && opponent->hasSurrendered() ? "T_MULTIPLAYER_FORFEIT_MESSAGE"
                                                         : "T_MULTIPLAYER_ENDSCREEN_WON";
        }
        GlobalHud* hud = GameScene::getGlobalHud();
        Subtitle* subtitle =
            PopupManager::sharedInstance()->createSubtitle(mvutil::Language::getString(key), kResultSubtitleStyle);
        if (hud && subtitle) {
            hud->showSubtitle(subtitle, -1.0f, 0.0f);
        }
        // Interval 0 runs zoomOut on each frame until it is unscheduled.
        gannet::GNDirector::sharedDirector()->getScheduler()->scheduleSelector(
            gannet::gnScheduleSelector(&AbstractRuleHandler::zoomOut), this, 0.0f, false);
        mZoomScheduled = true;
    }
    // A timer of the handler, not an action of the scene: a battle dropped before it ever ran would be
    // kept by its own pending action.
    gannet::GNDirector::sharedDirector()->getScheduler()->scheduleSelector(
        gannet::gnScheduleSelector(&AbstractRuleHandler::endStep), this, delay, 0, 0.0f, false);
    mEndStepScheduled = true;
}

void AbstractRuleHandler::endStep(float /*dt*/) {
    unscheduleEndStep();
    finishEnding();
}

// The factor compounds per frame, not per second: at 60 frames a second, 3 s give 0.9995^180,
// about 0.91 of the starting scale.
void AbstractRuleHandler::zoomOut(float /*dt*/) {
    if (!mHexMap) {
        return;
    }
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    mHexMap->setZoom(mHexMap->getScale() * kZoomOutFactor, window.width * 0.5f, window.height * 0.5f);
}

void AbstractRuleHandler::finishEnding() {
    if (!mEndMusicPlayed) {
        playEndMusic();
    }
    // Stopped before the dispatch, so the map no longer moves when receivers handle the message.
    unscheduleZoomOut();
    PlayerMessage message(kBattleOverEvent, 1, 0, mWinner.get());
    GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
}

void AbstractRuleHandler::playEndMusic() {
    SoundSystem::sharedInstance()->playMusicThen(endMusicFor(mScene, mWinner.get()), "music_menu", 0.0f);
}

// Clearing the scene also turns a later endGame into a no-op.
void AbstractRuleHandler::stopEnding() {
    unscheduleZoomOut();
    unscheduleEndStep();
    mHexMap = nullptr;
    mScene = nullptr;
}

void AbstractRuleHandler::unscheduleEndStep() {
    if (!mEndStepScheduled) {
        return;
    }
    mEndStepScheduled = false;
    gannet::GNDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        gannet::gnScheduleSelector(&AbstractRuleHandler::endStep), this);
}

void AbstractRuleHandler::unscheduleZoomOut() {
    if (!mZoomScheduled) {
        return;
    }
    mZoomScheduled = false;
    gannet::GNDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        gannet::gnScheduleSelector(&AbstractRuleHandler::zoomOut), this);
}

} // namespace kestrelmoor
