#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"
#include "src/object/IGameEventReceiver.h"

namespace gannet {
class GNArray;
}

namespace kestrelmoor {

class GameScene;
class Player;

// Ends the battle on the first game-over message (35) while it runs: the single-player end scene, the
// online match's results and end scene, or the pass-and-play winner popup. Main thread only.
class GameEndHandler : public gannet::GNObject, public IGameEventReceiver {
public:
    ~GameEndHandler() override;

    // Autoreleased; the scene is not retained (it holds the handler), the players are.
    static GameEndHandler* create(GameScene* scene, gannet::GNArray* players);
    bool init(GameScene* scene, gannet::GNArray* players);

    void onGameEvent(Message* message) override;

    GameScene* getScene() const { return mScene; }

    // The pass-and-play popup's answers: the same level again, or its level selection.
    void startNewGame();
    void backToMenu();

private:
    void showSinglePlayerEnd(bool surrendered);
    // A null winner is a draw.
    void showMultiplayerResult(Player* winner, bool surrendered);
    void finishOnlineMatch(Player* winner, bool surrendered);
    void showLocalResult(Player* winner);

    GameScene* mScene = nullptr;
    gannet::GNRetained<gannet::GNArray> mPlayers;
};

} // namespace kestrelmoor
