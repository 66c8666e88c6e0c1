#pragma once

// The still picture of a won online match that the end scene's share action renders off screen: the
// winner on the left, the loser on the right, the won title and the gold pot. It never runs actions or
// schedules; the back key pops it. Main thread only.

#include "gannet/input/GNKeypadDelegate.h"
#include "gannet/layers_scenes/GNScene.h"

#include <cstdint>
#include <string>

namespace gannet {
class GNSprite;
}

namespace kestrelmoor {

class Player;

class MultiplayerShareScene : public gannet::GNScene, public gannet::GNKeypadDelegate {
public:
    // Autoreleased; null without a director.
    static MultiplayerShareScene* create(const std::string& matchId, Player* winner, Player* loser, int32_t goldPot);

    void onEnter() override {}
    void onExit() override {}
    void keyBackClicked() override;

private:
    bool initWithResult(const std::string& matchId, Player* winner, Player* loser, int32_t goldPot);
    // The four statistics rows in the lower background piece, the winner's values left.
    void addStatistics(gannet::GNSprite* piece, const Player* winner, const Player* loser);
};

} // namespace kestrelmoor
