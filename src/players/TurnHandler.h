#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "src/object/IGameEventReceiver.h"
#include "src/players/TurnSaveRecord.h"
#include "src/profile/MyMultiplayerDelegate.h"

#include <cstdint>
#include <functional>
#include <string>

namespace gannet {
class GNArray;
class GNNode;
}

namespace mvutil {
class TurnbasedMatch;
}

namespace kestrelmoor {

class DataInputStream;
class DataOutputStream;
class GameScene;
class Player;
class Subtitle;

// Runs the battle's turns and rounds; holds only what its callers need so far: on the game start (message
// 1) and whenever the active player hands on its turn (message 9) it makes the next player "active.player"
// and queues its turn start (player message 6 with the round), a round ending when the list wraps; the
// turn state is saved. No turn-change screen yet. Main thread only.
class TurnHandler : public gannet::GNObject, public IGameEventReceiver, public MyMultiplayerDelegate {
public:
    ~TurnHandler() override;

    // Autoreleased; the scene is not retained (it holds the handler), the players are.
    static TurnHandler* create(GameScene* scene, gannet::GNArray* players);

    void onGameEvent(Message* message) override;

    // The active player's position, the turns played and the round.
    void save(DataOutputStream* stream) const;
    // False, the state unchanged, when the stream fails or the state names no player of the battle.
    bool load(DataInputStream* stream);
    void getSaveData(TurnSaveRecord* record) const;
    // False, the state unchanged, when the record names no player of the battle.
    bool applySaveData(const TurnSaveRecord& record);

    int32_t getCurrentTurn() const { return mTurn; }
    // 0 in the first round.
    int32_t getCurrentRound() const { return mRound; }
    Player* getActivePlayer() const;
    bool isShowingTurnScreen() const { return false; }
    void closeTurnScreen() {}
    // Stops listening to the services and the dispatcher.
    void detach();
    // Goes on with the current turn of an online match just restored.
    void resumeOnlineTurn() {}

    // Online matches: sends the match file as the turn's data. withTimeout makes 10 s without an answer
    // count as a failure.
    void submitTurn(bool withTimeout, const std::string& nextParticipantId);
    void pollSubmitTimeout(float dt);
    // Only a success answer removes the match file; a failure keeps it for another try.
    void onSendTurndataSuccess(const std::string& moduleId, mvutil::TurnbasedMatch* match) override;
    void onSendTurndataFailure(const std::string& moduleId, mvutil::TurnbasedMatch* match) override;
    // The play button's way out of an online match: the main menu.
    void leaveToMenu();
    // An online match just opened passes the turn on to this device's player.
    void resumeOnlineMatch();
    // Whole seconds of the wall clock, which the submission's time-out counts in.
    void setWallClock(std::function<int64_t()> clock) { mWallClock = std::move(clock); }
    bool isSubmitTimeoutArmed() const { return mPollingSubmit; }

private:
    void startTurn(int32_t firstParameter);
    void nextPlayer();
    void showPlayButton() {}
    void endSubmitTimeout();

    GameScene* mScene = nullptr;
    gannet::GNRetained<gannet::GNArray> mPlayers;
    int32_t mActiveIndex = 0;
    int32_t mTurn = 0;
    int32_t mRound = 0;
    // The turn-change screen.
    bool mScreenShowing = false;
    bool mScreenReady = false;
    gannet::GNRetained<Subtitle> mStatusLine;
    gannet::GNRetained<Subtitle> mRoundLine;
    gannet::GNRetained<gannet::GNNode> mOverlay;
    // Seconds of the wall clock at the last submission; 0 without a time-out armed.
    int64_t mSubmitTime = 0;
    bool mPollingSubmit = false;
    std::function<int64_t()> mWallClock;
};

} // namespace kestrelmoor
