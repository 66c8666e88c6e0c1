#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "src/object/IGameEventReceiver.h"
#include "src/players/TurnSaveRecord.h"

#include <cstdint>

namespace gannet {
class GNArray;
}

namespace kestrelmoor {

class DataInputStream;
class DataOutputStream;
class GameScene;
class Player;

// Runs the battle's turns and rounds; holds only what its callers need so far: on the game start (message
// 1) and whenever the active player hands on its turn (message 9) it makes the next player "active.player"
// and queues its turn start (player message 6 with the round), a round ending when the list wraps; the
// turn state is saved. No turn-change screen yet. Main thread only.
class TurnHandler : public gannet::GNObject, public IGameEventReceiver {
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

private:
    void startTurn(int32_t firstParameter);

    GameScene* mScene = nullptr;
    gannet::GNRetained<gannet::GNArray> mPlayers;
    int32_t mActiveIndex = 0;
    int32_t mTurn = 0;
    int32_t mRound = 0;
};

} // namespace kestrelmoor
