#pragma once

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"

#include <cstdint>

namespace kestrelmoor {

class GameScene;
class HexMap;
class Player;

// The common end of a two-player battle: the end music, the result text and a slow zoom-out of the map,
// then the game-over message (35) with the winner. Main thread only.
class AbstractRuleHandler : public gannet::GNObject {
public:
    // Seconds from the decision to the game-over message.
    static constexpr float kStagedEndDelay = 3.0f;
    static constexpr float kLocalEndDelay = 1.0f;
    static constexpr float kZoomOutFactor = 0.9995f;

    ~AbstractRuleHandler() override;

    // Neither the scene nor its map is retained: the scene holds the handler.
    bool init(GameScene* scene);

    // A null winner is a draw. The first decision stands: a later call before the game-over message
    // changes nothing.
    void endGame(Player* winner);
    // The battle goes: a pending zoom-out or end step must not reach its map or scene.
    void stopEnding();

    Player* getWinner() const { return mWinner.get(); }
    bool isEnding() const { return mEnding; }
    bool isZoomingOut() const { return mZoomScheduled; }

    // The end music of the winner as this device sees it.
    static const char* endMusicFor(const GameScene* scene, Player* winner);

protected:
    GameScene* getScene() const { return mScene; }

private:
    void zoomOut(float dt);
    void endStep(float dt);
    void finishEnding();
    void playEndMusic();
    void unscheduleZoomOut();
    void unscheduleEndStep();

    GameScene* mScene = nullptr;
    HexMap* mHexMap = nullptr;
    gannet::GNRetained<Player> mWinner;
    bool mEndMusicPlayed = true;
    bool mEnding = false;
    bool mZoomScheduled = false;
    bool mEndStepScheduled = false;
};

} // namespace kestrelmoor
