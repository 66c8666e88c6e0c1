/*
 * Plays four turns for two squads of three computer units against four units of the other player,
 * once for each of 30 seeds, and checks rules that must hold whatever happens instead of exact
 * results. One generator per seed draws terrain, positions, orders and flags. Each turn starts all
 * units, sends the step task to both squad leaders and then checks that tiles and units agree and
 * that no order tree has a loop. Totals over all seeds make sure that the run did not pass because
 * nothing happened.
 */
#include "src/map/HexTile.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/players/AttackOrder.h"
#include "src/players/Order.h"
#include "support/AiFixture.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

using kestrelmoor::Order;
using kestrelmoor::Unit;
using kmtest::TestUnit;

namespace {

class OrdersSoakTest : public kmtest::AiFixture {
protected:
    void TearDown() override {
        // The priorities are static and would reach into the next test. They go first, while the
        // fixture is still standing.
        kestrelmoor::AttackOrder::clearAllPriorities();
        AiFixture::TearDown();
    }

    // Walks down the tree and collects each order in "seen". An order met before fails the insert,
    // which catches a circle as well as a child under two parents. ASSERT_TRUE then leaves this
    // call, so the walk ends even on a circle.
    static void expectAcyclic(const Order* order, std::set<const Order*>& seen) {
        ASSERT_TRUE(seen.insert(order).second) << "an order reached twice";
        for (const auto& child : order->getChildren()) {
            EXPECT_EQ(child->getParent(), order);
            expectAcyclic(child.get(), seen);
        }
    }
};

// Random squads under random orders with random flags, several turns each: nothing crashes, every unit
// stays on the tile that lists it, and the order trees stay trees.
TEST_F(OrdersSoakTest, RandomSquadsUnderRandomOrdersKeepTheMapAndTheirOrderTreesSound) {
    const int32_t kinds[] = {kAiTank, kAiArtillery, kAiScout, kAiRifle, kAiHowitzer, kAiLongGun};
    // Summed over all seeds, since in a single random round nobody may move or be hit. Thirty
    // rounds of ten units give 300 chances for each count.
    int32_t moved = 0;
    int32_t hurt = 0;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        // Gives 0 to below - 1, so below must be greater than 0. The standard fixes the numbers
        // mt19937 yields for a seed, but not those of a library distribution, hence the plain
        // remainder.
        const auto pick = [&random](int32_t below) { return static_cast<int32_t>(random() % static_cast<uint32_t>(below)); };
        std::vector<TileAt> terrain;
        for (int32_t i = 0; i < 14; ++i) {
            const int32_t types[] = {kForest, kHill, 1, 2};
            terrain.push_back({pick(10), pick(8), types[pick(4)]});
        }
        makeAiMap(grassWith(terrain));
        makeComputerActive();
        std::set<std::pair<int32_t, int32_t>> taken;
        const auto freeGrass = [&]() {
            for (;;) {
                const int32_t column = pick(10);
                const int32_t row = pick(8);
                // insert() tests and marks the tile in one go, and only after the terrain fits.
                // The loop must come to an end: of the 80 positions drawn from, at most 14 have
                // other terrain and at most 10 are taken.
                if (tile(column, row)->getTileType() == kGrass && taken.insert({column, row}).second) {
                    return std::pair<int32_t, int32_t>{column, row};
                }
            }
        };
        std::vector<TestUnit*> all;
        std::vector<std::vector<TestUnit*>> squads(2);
        for (std::vector<TestUnit*>& squad : squads) {
            for (int32_t i = 0; i < 3; ++i) {
                const auto [column, row] = freeGrass();
                squad.push_back(mobileUnit(kinds[pick(6) % 5], enemy, column, row));
            }
        }
        for (int32_t i = 0; i < 4; ++i) {
            const auto [column, row] = freeGrass();
            all.push_back(mobileUnit(kinds[pick(6) % 5], me, column, row));
        }
        std::vector<Order*> orders;
        for (size_t s = 0; s < squads.size(); ++s) {
            makeSquad(static_cast<int32_t>(s + 1), squads[s]);
            giveMemory(squads[s]);
            all.insert(all.end(), squads[s].begin(), squads[s].end());
            const int32_t types[] = {Order::kMove, Order::kAttack, Order::kDefend};
            // The list "all" begins with the four units of the other player and the squads are
            // appended behind them, so pick(4) names an opponent. The radius is 1 to 4.
            Order* order = Order::createOrder(tile(pick(10), pick(8)), pick(2) ? all[static_cast<size_t>(pick(4))]->getId() : -1,
                                              1 + pick(4), false, types[pick(3)]);
            for (int32_t flag = 0; flag < Order::kFlagCount; ++flag) {
                // Each flag is switched on in about one case of three, off in about one of six,
                // and otherwise left at its default.
                if (pick(3) == 0) {
                    order->enableFlag(flag);
                } else if (pick(4) == 0) {
                    order->disableFlag(flag);
                }
            }
            squads[s].front()->getSquadLeaderComponent()->addOrder(order);
            orders.push_back(order);
        }
        for (TestUnit* unit : all) {
            memory->rememberUnit(unit->getPlayer() == me ? unit : nullptr);
        }
        std::vector<std::pair<int32_t, int32_t>> starts;
        for (TestUnit* unit : all) {
            // Same sequence as "all", because the count of moved units below compares the two by
            // index.
            starts.emplace_back(unit->getColumn(), unit->getRow());
        }
        for (int32_t turn = 0; turn < 4; ++turn) {
            for (TestUnit* unit : all) {
                unit->startTurn();
            }
            for (const std::vector<TestUnit*>& squad : squads) {
                kestrelmoor::TaskData step(kestrelmoor::kSquadStepTask, kestrelmoor::taskParamFromFloat(0.0f),
                                           kestrelmoor::taskParamFromFloat(0.0f));
                // Only the leader gets the task; the rest of the squad acts through the leader's
                // order.
                squad.front()->sendTask(&step);
            }
            for (TestUnit* unit : all) {
                // Checked both ways: the tile lists the unit, and the unit's column and row lead
                // back to that tile. A unit without a tile is passed over.
                if (unit->getTile()) {
                    EXPECT_TRUE(unit->getTile()->containsUnit(unit));
                    EXPECT_EQ(unit->getTile(), tile(unit->getColumn(), unit->getRow()));
                }
            }
            for (Order* order : orders) {
                // A fresh set for each root, since "reached twice" is meant within one tree.
                std::set<const Order*> seen;
                expectAcyclic(order, seen);
            }
        }
        for (size_t i = 0; i < all.size(); ++i) {
            // Compares start and end only, so a unit that returned to its first tile does not
            // count as moved.
            moved += starts[i] != std::pair<int32_t, int32_t>(all[i]->getColumn(), all[i]->getRow()) ? 1 : 0;
            hurt += all[i]->getHealth() < 100 ? 1 : 0;
        }
    }
    // The orders did act: units went and were hit.
    EXPECT_GT(moved, 10);
    EXPECT_GT(hurt, 3);
}

} // namespace
