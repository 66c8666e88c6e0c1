// The computer against itself on the sample level, one battle after another with a new seed after each
// winner, under a processor clock that charges four seconds per squad so that every turn is cut by the
// budget and resumed. CI plays a short run; KM_COMPUTER_SOAK_TURNS sets a longer one (1000 for the full
// soak). A second run plays its first turns at animation speed 1, so that every unit's visuals (walks,
// turns, fire, deaths, aircraft, flags, gold) run frame by frame as a player would see them.
#include "gannet/base/GNArray.h"
#include "src/object/Context.h"
#include "src/object/PlayerMessage.h"
#include "src/util/PauseCounters.h"
#include "src/util/ProcessorClock.h"
#include "support/SampleBattle.h"
#include "support/SoakTurns.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

constexpr int32_t kShortRunTurns = 40;
constexpr int32_t kMostRoundsPerBattle = 300;

class ComputerSoakTest : public kmtest::SampleBattleFixture {
protected:
    void SetUp() override {
        SampleBattleFixture::SetUp();
        setProcessorClock([this] { return ticks; });
    }
    void TearDown() override {
        setProcessorClock(nullptr);
        SampleBattleFixture::TearDown();
    }

    // A turn's end: every unit once in its owner's list and on the tile that lists it (or loaded), one
    // leader per squad, order trees without cycles, no input block left over.
    void expectSoundBattle() {
        std::map<const Player*, std::multiset<const Unit*>> listed;
        for (uint32_t i = 0; i < battle->getPlayers()->count(); ++i) {
            auto* player = dynamic_cast<Player*>(battle->getPlayers()->objectAtIndex(i));
            for (Unit* unit : player->getUnits()) {
                listed[player].insert(unit);
            }
        }
        std::map<std::pair<const Player*, int32_t>, int32_t> leaders;
        for (const auto& [id, unit] : Unit::getUnitRegistry()) {
            if (!unit || unit->isDead()) {
                continue;
            }
            if (unit->getPlayer()) {
                EXPECT_EQ(listed[unit->getPlayer()].count(unit), 1u) << "unit " << id << " in its owner's list";
            }
            if (!unit->getTransporter()) {
                ASSERT_NE(unit->getTile(), nullptr) << "unit " << id;
                EXPECT_TRUE(unit->getTile()->containsUnit(unit)) << "unit " << id;
                EXPECT_EQ(unit->getTile(), HexMap::currentMap->getTileAt(unit->getColumn(), unit->getRow()));
            }
            if (unit->getSquadLeaderComponent()) {
                ++leaders[{unit->getPlayer(), unit->getSquadId()}];
            }
        }
        for (const auto& [squad, count] : leaders) {
            EXPECT_EQ(count, 1) << "leaders of squad " << squad.second;
        }
        for (Order* order : Order::getLiveOrders()) {
            std::set<const Order*> seen;
            for (const Order* up = order; up; up = up->getParent()) {
                ASSERT_TRUE(seen.insert(up).second) << "order " << order->getOrderId() << " is its own ancestor";
            }
        }
        EXPECT_FALSE(isInputBlocked());
    }

    // The battle's units and random state as one number, turn by turn.
    size_t stateHash() {
        const kmtest::TurnOutcome outcome = kmtest::outcomeOf(battle.get(), folders->writablePath("soak-hash.bin"));
        std::string bytes = std::to_string(outcome.randomSeed);
        for (const auto& unit : outcome.units) {
            bytes.append(unit.begin(), unit.end());
        }
        return std::hash<std::string>()(bytes);
    }

    // One battle of the seed, for at most the turns; the hash after each turn. Ends the battle as the
    // destroy-all rule does when a side wins.
    std::vector<size_t> playBattle(uint64_t seed, int32_t turns) {
        std::vector<size_t> hashes;
        kmtest::SquadOrderScript script;
        script.beforeSquad = [this] {
            ticks += 4000000;
            // The computer acts at speed 0; here its squads act as shown.
            if (atSpeedOne) {
                getGameContext()->setFloat("animation.speed", 1.0f);
            }
        };
        if (!newComputerBattle(seed)) {
            ADD_FAILURE() << "seed " << seed << ": no battle";
            return hashes;
        }
        TurnHandler* handler = battle->getTurnHandler();
        while (!script.winner && static_cast<int32_t>(hashes.size()) < turns &&
               handler->getCurrentRound() < kMostRoundsPerBattle && !HasFatalFailure()) {
            playTurn(script);
            expectSoundBattle();
            hashes.push_back(stateHash());
        }
        if (script.winner) {
            expectWinningTurnReplaysAsPlayed(script);
            PlayerMessage over(kBattleOverEvent, 1, 0, script.winner);
            GameEventDispatcher::sharedInstance()->dispatchEvent(&over);
            expectEndSceneShown();
            ++battlesWon;
        }
        nextBattle();
        loadKit();
        return hashes;
    }

    int64_t ticks = 0;
    int32_t battlesWon = 0;
    bool atSpeedOne = false;
};

TEST_F(ComputerSoakTest, BattleAfterBattleStaysSoundAndASeedPlaysTheSameTwice) {
    const int32_t total = kmtest::soakTurns("KM_COMPUTER_SOAK_TURNS", kShortRunTurns);
    std::vector<size_t> first;
    int32_t played = 0;
    // The first seed is one whose battle is won within the short run.
    constexpr uint64_t kFirstSeed = 7;
    for (uint64_t seed = kFirstSeed; played < total && !HasFatalFailure(); ++seed) {
        const std::vector<size_t> hashes = playBattle(seed, total - played);
        if (seed == kFirstSeed) {
            first = hashes;
        }
        played += static_cast<int32_t>(hashes.size());
    }
    EXPECT_GE(battlesWon, 1);
    EXPECT_EQ(playBattle(kFirstSeed, static_cast<int32_t>(first.size())), first) << "the first seed played again";
}

TEST_F(ComputerSoakTest, TwentyTurnsShownAtSpeedOneStaySoundAndGiveTheInputBack) {
    constexpr int32_t kShownTurns = 20;
    atSpeedOne = true;
    int32_t played = 0;
    for (uint64_t seed = 7; played < kShownTurns && !HasFatalFailure(); ++seed) {
        played += static_cast<int32_t>(playBattle(seed, kShownTurns - played).size());
    }
    EXPECT_EQ(played, kShownTurns);
}

} // namespace
