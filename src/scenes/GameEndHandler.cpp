/*
 * Ends a running battle once: the battle-over event moves "game.state" from 1 to 2, and the game
 * mode decides what follows. Single player goes to its end scene; an online match is saved,
 * reported to the multiplayer service and shown in an end scene of its own; local multiplayer
 * opens a popup that leads to a new game or back to the menu. The handler holds the scene by a
 * plain pointer, so code that may run later, such as the popup's answers, has to retain both.
 */
#include "src/scenes/GameEndHandler.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/layers_scenes/GNTransitionFade.h"
#include "service/l10n/Language.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "src/hud/NotificationManager.h"
#include "src/menus/EndScene.h"
#include "src/menus/GNEmptyTransition.h"
#include "src/menus/LoadingSceneMenu.h"
#include "src/menus/MultiplayerEndScene.h"
#include "src/menus/Popup.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/players/Player.h"
#include "src/profile/PlayerProfile.h"
#include "src/scenes/GameScene.h"
#include "src/scenes/LoadingSceneGame.h"
#include "src/hud/MissionManager.h"
#include "src/units/GameQueries.h"
#include "src/util/AnalyticsEvents.h"
#include "src/util/FontTable.h"
#include "src/util/SaveFiles.h"

#include <string>
#include <vector>

namespace kestrelmoor {

namespace {

constexpr float kEndSceneDelay = 0.5f;
constexpr float kNewGameFade = 1.0f;
constexpr float kPopupTextWidth = 220.0f;

// getTopPopup is tested as well as hasNotifications, so a waiting notification without a popup on
// top is left alone.
void closeTopPopup() {
    NotificationManager* notifications = NotificationManager::sharedInstance();
    if (notifications->hasNotifications()) {
        if (Popup* popup = notifications->getTopPopup()) {
            popup->close();
        }
    }
}

// Takes the result of a create call untested: on null the running scene simply stays.
void replaceScene(gannet::GNScene* scene) {
    if (scene) {
        gannet::GNDirector::sharedDirector()->replaceScene(scene);
    }
}

} // namespace

// init gave the dispatcher this object, which must be taken out again before it goes, or a later
// event would be sent to a destroyed handler.
GameEndHandler::~GameEndHandler() {
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
}

GameEndHandler* GameEndHandler::create(GameScene* scene, gannet::GNArray* players) {
    return gannet::gnCreateAutoreleased<GameEndHandler>(
        [&](GameEndHandler* handler) { return handler->init(scene, players); });
}

bool GameEndHandler::init(GameScene* scene, gannet::GNArray* players) {
    GameEventDispatcher::sharedInstance()->addReceiver(this, kBattleOverEvent, 0);
    mScene = scene;
    mPlayers = players;
    return true;
}

// The message's first value tells how the battle ended: 0 is a surrender, and 1 in a PlayerMessage
// names the winner, or a draw when its player is null.
void GameEndHandler::onGameEvent(Message* message) {
    Context* context = getGameContext();
    if (!message || message->getId() != kBattleOverEvent || !mScene || context->getInt("game.state") != 1) {
        return;
    }
    // Set before anything else is done, so a second battle-over event, even one raised by the
    // steps below, finds 2 here and is dropped.
    context->setInt("game.state", 2);
    const int32_t first = message->getParam1();
    // Single player asks only whether it was a surrender; the other values lead to the same end
    // scene.
    if (!mScene->isMultiplayer()) {
        showSinglePlayerEnd(first == 0);
        return;
    }
    if (auto* ending = dynamic_cast<PlayerMessage*>(message); ending && first == 1) {
        showMultiplayerResult(ending->getPlayer(), false);
        return;
    }
    if (first != 0) {
        return;
    }
    // A surrender is settled through the local player, whom a battle in local multiplayer does not
    // have.
    if (mScene->getGameMode() == GameSetup::kLocalMultiplayer) {
        gannet::gnReportAssert("Cannot surrender on local multiplayer mode!");
        return;
    }
    // The player who gives up must be both the one whose turn it is and the local one; the
    // opponent is then the winner.
    auto* active = dynamic_cast<Player*>(context->getObject("active.player"));
    if (!active || active != mScene->getLocalPlayer()) {
        gannet::gnReportAssert("Invalid state!");
        return;
    }
    showMultiplayerResult(active->getOpponent(), true);
}

void GameEndHandler::showSinglePlayerEnd(bool surrendered) {
    // After a surrender the top popup is left to itself.
    if (!surrendered) {
        closeTopPopup();
    }
    // Done before the end scene is created, so that it finds the missions settled: what was not
    // completed has failed.
    for (const auto& [id, mission] : MissionManager::sharedInstance()->getMissions()) {
        if (mission->getStatus() != ScriptMission::kCompleted) {
            mission->setStatus(ScriptMission::kFailed);
        }
    }
    replaceScene(GNEmptyTransition::create(kEndSceneDelay, EndScene::create(mScene, surrendered)));
}

void GameEndHandler::showMultiplayerResult(Player* winner, bool surrendered) {
    closeTopPopup();
    if (mScene->getGameMode() == GameSetup::kOnlineMatch) {
        finishOnlineMatch(winner, surrendered);
    } else if (mScene->getGameMode() == GameSetup::kLocalMultiplayer) {
        showLocalResult(winner);
    }
}

// The order of the steps matters here: the profile is saved, the end scene is made from the state
// before the win is marked, the winner is entered, and only then is the battle saved and its file
// sent.
void GameEndHandler::finishOnlineMatch(Player* winner, bool surrendered) {
    Player* local = mScene->getLocalPlayer();
    mScene->saveProfileProgress();
    // False for a loss and for a draw alike; the null winner is what tells a draw apart further
    // down.
    const bool won = winner && winner == local;
    const float goldPot = mScene->getGoldPot();
    trackOnlineMatchResult(won, false, surrendered, mScene->getLevelId(), static_cast<int32_t>(goldPot),
                        local ? local->getGoldSpent() : 0);
    mvutil::TurnbasedMatch* match = mScene->getMatch();
    // Created before setMatchWonMark, so it gets the mark as it stood before this win. Created
    // after it, the end scene could not tell a first win from a repeated one.
    MultiplayerEndScene* endScene = MultiplayerEndScene::create(match, won, local, mScene->getLevelId(),
                                                                *mScene->getGameSetup(), mScene->getMatchWonMark(),
                                                                goldPot);
    if (won) {
        mScene->setMatchWonMark();
    }
    if (match) {
        mvutil::MultiplayerManager* multiplayer = mvutil::MultiplayerManager::sharedInstance();
        const std::string localId = PlayerProfile::sharedInstance()->getLocalPlayerId();
        for (const std::string& participantId : match->getParticipantIds()) {
            const mvutil::MultiplayerParticipant* participant =
                multiplayer->getParticipant(match->getMatchId(), participantId);
            // After a win this matches the participant whose player id is the local one, after a
            // loss the one whose id differs. Participants the service does not know give null and
            // are passed over.
            if (participant && (participant->getPlayerId() == localId) == won) {
                mScene->setWinnerParticipantId(participantId);
            }
        }
        // Saved after the winner's id is set, because the file is what goes to the service below
        // and the id is part of it.
        mScene->saveGame();
        std::vector<unsigned char> bytes;
        // Sends the file's own bytes instead of serialising the battle a second time. When they
        // cannot be read nothing is sent, and the end scene follows all the same.
        if (readMatchFile(match->getMatchId(), &bytes)) {
            std::vector<mvutil::MultiplayerParticipantResult*> results;
            // A winner without an opponent still gives two results, the losing one with an empty
            // participant id.
            if (winner) {
                Player* loser = winner->getOpponent();
                results = {mvutil::MultiplayerParticipantResult::create(winner->getParticipantId(),
                                                                        mvutil::MultiplayerParticipantResult::kWon),
                           mvutil::MultiplayerParticipantResult::create(loser ? loser->getParticipantId() : "",
                                                                        mvutil::MultiplayerParticipantResult::kLost)};
            } else {
                // A draw has no winner to find the opponent from, so both ids come from the match:
                // the current participant and the next.
                results = {mvutil::MultiplayerParticipantResult::create(match->getCurrentParticipantId(),
                                                                        mvutil::MultiplayerParticipantResult::kDraw),
                           mvutil::MultiplayerParticipantResult::create(match->getNextParticipantId(),
                                                                        mvutil::MultiplayerParticipantResult::kDraw)};
            }
            multiplayer->finishTurnBasedGame(match->getMatchId(), bytes.size(), bytes.data(), results, "");
        }
    }
    replaceScene(GNEmptyTransition::create(kEndSceneDelay, endScene));
}

void GameEndHandler::showLocalResult(Player* winner) {
    // The title is a temporary string that lives until the end of the whole expression, so its
    // c_str() stays valid during the call.
    std::string text = winner ? mvutil::Language::getFormattedString("T_MULTIPLAYER_ARMY_X_WON", "ARMYNAME",
                                                                     getPlayerFactionTitle(winner).c_str(), nullptr)
                              : mvutil::Language::getString("T_MULTIPLAYER_GAME_DRAWN");
    text += "\n\n" + mvutil::Language::getString("T_MULTIPLAYER_START_NEW_GAME");
    gannet::GNLabelTTF* label =
        gannet::GNLabelTTF::create(text.c_str(), getFontName(0), static_cast<float>(getFontSize(2)),
                                   gannet::GNSize(kPopupTextWidth, 0.0f), gannet::kGNTextAlignmentCenter);
    if (Popup* popup = Popup::create(label)) {
        // The popup may outlive the battle's last frame; its answers keep what they read.
        gannet::GNRetained<GameEndHandler> handler(this);
        gannet::GNRetained<GameScene> scene(mScene);
        popup->addConfirmButton([handler, scene] { handler->startNewGame(); });
        popup->addCancelButton([handler, scene] { handler->backToMenu(); });
        popup->open(false);
    }
    trackLocalMultiplayerResult(winner != nullptr, mScene->getLevelId());
    // Done whether or not the popup could be made: a battle that has ended must not be continued
    // from its save.
    if (savegameExists(mScene->getLevelId())) {
        deleteSavegame(mScene->getLevelId(), 0);
    }
}

void GameEndHandler::startNewGame() {
    // Loads the same level with the setup of the battle that just ended, not with one chosen anew.
    replaceScene(gannet::GNTransitionFade::create(
        kNewGameFade, LoadingSceneGame::create(mScene->getLevelId(), *mScene->getGameSetup(), false)));
}

void GameEndHandler::backToMenu() {
    replaceScene(LoadingSceneMenu::create(LoadingSceneMenu::kMultiplayerLevels, 0, -1, -1));
}

} // namespace kestrelmoor
