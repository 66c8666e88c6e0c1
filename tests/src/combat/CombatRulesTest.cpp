/*
 * Checks the combat rules on a small hand-made map: how much damage an attack does, whether a unit
 * may attack another, and when two units count as standing on the same tiles. ArmedUnits gives its
 * units an attack of base damage 100, so that terrain, fortification and splash can be read
 * straight from the result. CombatRulesTest works on the map state alone, CombatRangeTest on a
 * drawn map. TestFireRange answers an attacker's range request with tiles the test chose and notes
 * each request.
 */
#include "src/combat/CombatRules.h"

#include "gannet/base/GNArray.h"
#include "src/object/TaskData.h"
#include "src/units/GameQueries.h"
#include "src/map/HexTile.h"
#include "support/MapStateFixture.h"
#include "support/RulesFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kmtest::TestAttack;
using kmtest::TestAttackHandler;
using kmtest::TestUnit;

namespace {

// Stores the fire range the test gives when asked with task 26, and what it was asked.
class TestFireRange : public kestrelmoor::Component {
public:
    // The tiles are in place before the component subscribes to task 26, so the first request
    // already finds them.
    static TestFireRange* addTo(kestrelmoor::Unit* unit, std::vector<kestrelmoor::HexTile*> tiles) {
        auto* range = kmtest::attachComponent<TestFireRange>(unit, "fireRange");
        range->mTiles = std::move(tiles);
        unit->subscribeTask(26, range);
        return range;
    }
    // The answer does not go back through the task: it is left under "fire.range" in the owner's
    // context. A new array is built for each request, so answers do not add up.
    void handleTask(kestrelmoor::TaskData* task) override {
        asked.emplace_back(task->getParam1(), task->getParam2());
        gannet::GNArray* array = gannet::GNArray::create();
        for (kestrelmoor::HexTile* tile : mTiles) {
            array->addObject(tile);
        }
        mOwner->getContext()->setObject("fire.range", array);
    }
    // Both parameters of each request, in the order asked; the size tells how often the rules
    // wanted a range.
    std::vector<std::pair<int32_t, int32_t>> asked;

private:
    std::vector<kestrelmoor::HexTile*> mTiles;
};

// Forest at (1, 1) and (4, 1); row 0 at the bottom.
const std::vector<std::string> kCombatRows{"0 0 0 0 0 0", "0 0 0 0 0 0", "0 4 0 0 4 0", "0 0 0 0 0 0"};

// Units that carry an attack, on the map state alone or on a drawn map.
template <typename Map> class ArmedUnits : public Map {
protected:
    // A unit of the template with an attack of base damage 100 that hits every category fully.
    TestUnit* armed(int32_t templateId, kestrelmoor::Player* owner, int32_t column, int32_t row,
                    int32_t layer = Map::kGroundLayer) {
        // this-> is required: Map is a template parameter, so a plain call would not find
        // placeUnit in the base class.
        TestUnit* unit = this->placeUnit(templateId, owner, column, row, layer);
        attack = TestAttack::addTo(unit, {1.0f, 1.0f, 1.0f, 1.0f}, 100);
        handler = TestAttackHandler::addTo(unit, attack);
        return unit;
    }

    // Both pointers belong to the unit armed last and are overwritten by the next call of armed().
    // A test that needs an earlier unit's handler has to copy it first.
    TestAttack* attack = nullptr;
    TestAttackHandler* handler = nullptr;
};

class CombatRulesTest : public ArmedUnits<kmtest::MapStateFixture> {
protected:
    void SetUp() override {
        MapStateFixture::SetUp();
        makeRulesState(kCombatRows);
    }

    // The tile an area attack aims at; it need not be a map's node.
    static kestrelmoor::HexTile* aimedTile(int32_t column, int32_t row) {
        return kestrelmoor::HexTile::create(0, column, row, 62, 64);
    }
};

// Fire ranges are lists of the drawn map's tiles.
class CombatRangeTest : public ArmedUnits<kmtest::RulesFixture> {
protected:
    void SetUp() override {
        RulesFixture::SetUp();
        makeRulesMap(kCombatRows);
    }
};

// Follows base damage 100 through the factors. Tank and target both stand in forest: 100 x 1.5 x
// 0.5 = 75, and fortifying the target takes a fifth off, which gives 60.
TEST_F(CombatRulesTest, DamageReadsTheTilesUnderTheUnitsAndTheAttack) {
    TestUnit* tank = armed(kTank, me, 1, 1);
    TestUnit* target = placeUnit(kTank, enemy, 4, 1);
    EXPECT_EQ(kestrelmoor::calculateDamage(tank, target, false, false), 75) << "forest: attack 1.5, defence 0.5";
    target->setFortified(true);
    EXPECT_EQ(kestrelmoor::calculateDamage(tank, target, false, false), 60);
    EXPECT_EQ(kestrelmoor::calculateDamage(target, tank, false, false), 0) << "the target has no attack";
    // An aircraft's tile does not count, on either side.
    TestUnit* plane = armed(kPlane, me, 4, 2, kAircraftLayer);
    kmtest::TestAirplane::addTo(plane, false);
    // Without the plane's own tile only the target's side counts: 100 x 0.5 for the forest is 50,
    // and fortified 40.
    EXPECT_EQ(kestrelmoor::calculateDamage(plane, target, false, false), 40);
    EXPECT_EQ(kestrelmoor::calculateDamageWithHealthLoss(plane, target, false, false, 5, false), 40)
        << "the plane's template has no health weight";
    // The order of rounding shows here: 75 x 0.5 = 37.5 is cut to 37 first, then 37 x 0.8 = 29.6
    // is cut to 29. Cutting only at the end would give 30.
    EXPECT_EQ(kestrelmoor::calculateDamageWithHealthLoss(tank, target, false, false, 5, false), 29)
        << "75 at half health with weight 1 is 37, fortified 29";

    // An area attack aimed at (2, 2): the unit beside it takes the splash factor.
    TestUnit* gun = armed(kTank, me, 0, 0);
    // attack now points to the gun's attack, as the gun was armed last; the tank's and the plane's
    // attacks stay single.
    attack->makeArea(aimedTile(2, 2), 0.5f);
    TestUnit* aimed = placeUnit(kTank, enemy, 2, 2);
    TestUnit* beside = placeUnit(kTank, enemy, 3, 2);
    EXPECT_EQ(kestrelmoor::calculateDamage(gun, aimed, false, false), 100);
    EXPECT_EQ(kestrelmoor::calculateDamage(gun, beside, false, false), 50);
}

// Takes one allowed attack and spoils one condition at a time. Each condition is put back before
// the next, so that a refusal can have only the cause just set.
TEST_F(CombatRulesTest, CanAttackUnitRefusesWhatTheRulesRefuse) {
    TestUnit* tank = armed(kTank, me, 2, 2);
    TestUnit* target = placeUnit(kTank, enemy, 3, 2);
    EXPECT_TRUE(kestrelmoor::canAttackUnit(tank, target, false, false, nullptr));
    TestUnit* friendly = placeUnit(kTank, me, 1, 2);
    EXPECT_FALSE(kestrelmoor::canAttackUnit(tank, friendly, false, false, nullptr));
    target->setHealth(0);
    EXPECT_FALSE(kestrelmoor::canAttackUnit(tank, target, false, false, nullptr)) << "dead";
    target->setHealth(5);
    target->setIsAttackable(false);
    EXPECT_FALSE(kestrelmoor::canAttackUnit(tank, target, false, false, nullptr));
    target->setIsAttackable(true);
    target->setHiddenByCamouflage(true);
    EXPECT_FALSE(kestrelmoor::canAttackUnit(tank, target, false, false, nullptr)) << "hidden";
    // Same hidden target, but the fourth argument is true: it lifts the camouflage check.
    EXPECT_TRUE(kestrelmoor::canAttackUnit(tank, target, false, true, nullptr));
    target->setHiddenByCamouflage(false);

    // Arming the bunker overwrites handler, and the tank's own is needed again at the end.
    TestAttackHandler* tankHandler = handler;
    TestUnit* bunker = armed(kBunker, me, 3, 3);
    kmtest::TestTransport* hold = kmtest::TestTransport::addTo(bunker, 1, {kTank});
    EXPECT_FALSE(kestrelmoor::canAttackUnit(bunker, target, false, false, nullptr)) << "an empty bunker";
    hold->load(friendly);
    EXPECT_TRUE(kestrelmoor::canAttackUnit(bunker, target, false, false, nullptr));

    TestUnit* sameTile = placeUnit(kTank, enemy, 2, 2, kLowAirLayer);
    EXPECT_FALSE(kestrelmoor::canAttackUnit(tank, sameTile, false, false, nullptr));
    // The attack built with -1 reaches a unit on the attacker's own tile, which the tank's first
    // attack does not. Passed as the last argument, it is judged in place of one chosen by the
    // handler.
    TestAttack* close = TestAttack::addTo(tank, {1.0f, 1.0f, 1.0f, 1.0f}, 10, -1);
    EXPECT_TRUE(kestrelmoor::canAttackUnit(tank, sameTile, false, false, close));

    TestAttack* useless = TestAttack::addTo(tank, {0.0f}, 10);
    EXPECT_FALSE(kestrelmoor::canAttackUnit(tank, target, false, false, useless)) << "cannot damage";
    tankHandler->disable();
    EXPECT_FALSE(kestrelmoor::canAttackUnit(tank, target, false, false, nullptr)) << "no attack to use";
}

// The tank's fire range holds the single tile (2, 2), so of two enemies only the one standing
// there may be attacked when the third argument asks for a range check.
TEST_F(CombatRangeTest, RangeChecksAskTheAttackersFireRange) {
    TestUnit* tank = armed(kTank, me, 1, 2);
    TestUnit* near = placeUnit(kTank, enemy, 2, 2);
    TestUnit* far = placeUnit(kTank, enemy, 5, 2);
    TestFireRange* range = TestFireRange::addTo(tank, {tile(2, 2)});
    EXPECT_TRUE(kestrelmoor::canAttackUnit(tank, near, true, false, nullptr));
    EXPECT_FALSE(kestrelmoor::canAttackUnit(tank, far, true, false, nullptr));
    // One request for each of the two checked calls. This is counted before the next call, which
    // asks for no range check.
    ASSERT_EQ(range->asked.size(), 2u);
    EXPECT_EQ(range->asked.front(), std::make_pair(2, 7));
    EXPECT_TRUE(kestrelmoor::canAttackUnit(tank, far, false, false, nullptr)) << "no range check asked";

    // A submerged target always takes the range test, except against a mine.
    TestUnit* submarine = placeUnit(kShip, enemy, 5, 0, kSubmergedLayer);
    // The third argument is false, yet the range counts: (5, 0) is not in the list. The fourth
    // argument is true, so camouflage cannot be the reason for the refusal.
    EXPECT_FALSE(kestrelmoor::canAttackUnit(tank, submarine, false, true, nullptr));
    TestUnit* mine = armed(kTank, me, 4, 0);
    kmtest::TestMine::addTo(mine, false);
    EXPECT_TRUE(kestrelmoor::canAttackUnit(mine, submarine, false, true, nullptr));
}

TEST_F(CombatRulesTest, LandedAircraftAttackOnlyInTheirComputerOwnersTurn) {
    // The plane is marked as landed and owned by the enemy. Between the two calls for it only the
    // active player changes, so the turn alone decides.
    TestUnit* plane = armed(kPlane, enemy, 1, 1);
    kmtest::TestAirplane::addTo(plane, true);
    TestUnit* target = placeUnit(kTank, me, 2, 1);
    EXPECT_FALSE(kestrelmoor::canDamageUnit(plane, target, nullptr));
    setActivePlayer(enemy);
    EXPECT_TRUE(kestrelmoor::canDamageUnit(plane, target, nullptr));
    EXPECT_FALSE(kestrelmoor::canDamageUnit(target, plane, nullptr)) << "the tank has no attack";
}

TEST_F(CombatRulesTest, SameTilesCompareFootprints) {
    TestUnit* a = placeUnit(kTank, me, 2, 2);
    TestUnit* b = placeUnit(kTank, enemy, 2, 2, kLowAirLayer);
    TestUnit* c = placeUnit(kTank, enemy, 3, 2);
    // b is on the higher layer and covers the one tile that a stands on.
    EXPECT_TRUE(kestrelmoor::isOnSameTiles(a, b));
    EXPECT_FALSE(kestrelmoor::isOnSameTiles(a, c));
    // A ship of three tiles facing north-west lies along row 2 from (1, 2) to (3, 2). The unit on the
    // higher layer, the second on equal layers, must cover all of the other's tiles.
    TestUnit* ship = placeUnit(kShip, enemy, 2, 2, kGroundLayer, 1);
    // Equal layers, so the second unit must cover the first: the ship's three tiles include (3,
    // 2). With the arguments swapped, one tile would have to cover three.
    EXPECT_TRUE(kestrelmoor::isOnSameTiles(c, ship));
    EXPECT_FALSE(kestrelmoor::isOnSameTiles(ship, c));
    TestUnit* submarine = placeUnit(kShip, enemy, 2, 2, kSubmergedLayer, 1);
    // The ship lies above the submarine and covers the same three tiles. In the next check the
    // tank is the higher unit, and its single tile is not enough.
    EXPECT_TRUE(kestrelmoor::isOnSameTiles(submarine, ship));
    EXPECT_FALSE(kestrelmoor::isOnSameTiles(submarine, c));
    TestUnit* away = placeUnit(kTank, me, 5, 2);
    EXPECT_FALSE(kestrelmoor::isOnSameTiles(ship, away));
}

} // namespace
