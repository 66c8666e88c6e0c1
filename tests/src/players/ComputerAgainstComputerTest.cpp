// The computer plays both sides of the resource kit's sample level, headless, until one side has no unit
// left; sea parts the armies, so fighters and destroyers must decide it.
#include "gannet/base/GNArray.h"
#include "src/object/PlayerMessage.h"
#include "support/SampleBattle.h"

#include <gtest/gtest.h>

using namespace kestrelmoor;

namespace {

constexpr int32_t kMostRounds = 300;

class ComputerAgainstComputerTest : public kmtest::SampleBattleFixture {};

TEST_F(ComputerAgainstComputerTest, TheSampleLevelIsWonAndTheWinningTurnReplaysAsPlayed) {
    kmtest::SquadOrderScript script;
    ASSERT_NE(newComputerBattle(7), nullptr);
    for (uint32_t i = 0; i < battle->getPlayers()->count(); ++i) {
        ASSERT_TRUE(dynamic_cast<Player*>(battle->getPlayers()->objectAtIndex(i))->isComputer());
    }
    TurnHandler* turns = battle->getTurnHandler();
    while (!script.winner && turns->getCurrentRound() < kMostRounds) {
        playTurn(script);
    }
    ASSERT_NE(script.winner, nullptr) << "no winner after " << turns->getCurrentRound() << " rounds";
    RecordProperty("rounds", turns->getCurrentRound());
    expectWinningTurnReplaysAsPlayed(script);
    // As the destroy-all rule ends it.
    PlayerMessage over(kBattleOverEvent, 1, 0, script.winner);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&over);
    EXPECT_EQ(getGameContext()->getInt("game.state"), 2);
    expectEndSceneShown();
}

} // namespace
