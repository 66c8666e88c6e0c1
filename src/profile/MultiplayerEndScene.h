#pragma once

// The result screen of an online match; holds only what its callers need so far: the backdrop with the
// won or lost title, and what it was given. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/layers_scenes/GNScene.h"
#include "src/scenes/GameSetup.h"

#include <cstdint>

namespace mvutil {
class TurnbasedMatch;
}

namespace kestrelmoor {

class Player;

class MultiplayerEndScene : public gannet::GNScene {
public:
    // Autoreleased; null without a director.
    static MultiplayerEndScene* create(mvutil::TurnbasedMatch* match, bool localWon, Player* localPlayer,
                                       int32_t levelId, const GameSetup& setup, bool alreadyRewarded, float goldPot);

    mvutil::TurnbasedMatch* getMatch() const { return mMatch.get(); }
    bool hasLocalPlayerWon() const { return mLocalWon; }
    int32_t getLevelId() const { return mLevelId; }
    bool wasAlreadyRewarded() const { return mAlreadyRewarded; }
    // The pot rounded to whole gold.
    int32_t getGoldPot() const { return mGoldPot; }

private:
    bool initWithResult(mvutil::TurnbasedMatch* match, bool localWon, Player* localPlayer, int32_t levelId,
                        const GameSetup& setup, bool alreadyRewarded, float goldPot);

    gannet::GNRetained<mvutil::TurnbasedMatch> mMatch;
    gannet::GNRetained<Player> mLocalPlayer;
    GameSetup mGameSetup;
    bool mLocalWon = false;
    bool mAlreadyRewarded = false;
    int32_t mLevelId = -1;
    int32_t mGoldPot = 0;
};

} // namespace kestrelmoor
