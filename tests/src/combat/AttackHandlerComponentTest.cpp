/*
 * Checks how a unit's attack handler keeps its ammunition, picks an attack for a target and
 * computes the fire range. The units stand on a small map built before each test. Fire ranges are
 * asked for by sending task 26 to the unit, and the result is read back from the unit's context
 * under "fire.range" and from the markers on the tiles. Changed ranges are shared by all units of
 * a template until they are reset.
 */
#include "src/combat/AttackHandlerComponent.h"

#include "gannet/base/GNArray.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/CombatSupport.h"
#include "src/object/TaskData.h"
#include "support/CombatFixture.h"

#include <gtest/gtest.h>

namespace {

using kestrelmoor::AbstractAttack;
using kmtest::TestUnit;

class AttackHandlerComponentTest : public kmtest::CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        makeCombatMap();
    }

    // For task 26, the first parameter 2 computes the range without drawing it, 1 also shows it
    // and 0 hides it. The second parameter is the index of the attack. The task lives on the
    // stack, so it is valid only until sendTask returns.
    static void send(kestrelmoor::Unit* unit, int32_t id, int32_t param1 = 0, int32_t param2 = 0) {
        kestrelmoor::TaskData task(id, param1, param2);
        unit->sendTask(&task);
    }

    // Marker 45.
    static bool showsFireArea(kestrelmoor::HexTile* tile) {
        // A tile that never had the marker gives null, and one whose marker is hidden still has
        // its sprite. Both count as not shown.
        gannet::GNSprite* sprite = tile->getMarkerSprite(kestrelmoor::HexTile::Marker::RedPositionArea);
        return sprite && sprite->isVisible();
    }

    size_t tilesOnMap(const std::vector<int>& ring) const {
        size_t count = 0;
        // The ring is a flat list whose first element is skipped, followed by column and row in
        // turn: with five elements the pairs start at 1 and 3. Places outside the map have no tile
        // and are not counted.
        for (size_t i = 1; i + 1 < ring.size(); i += 2) {
            count += tile(ring[i], ring[i + 1]) ? 1 : 0;
        }
        return count;
    }

    static std::vector<std::pair<int32_t, int32_t>> fireRangeOf(kestrelmoor::Unit* unit) {
        std::vector<std::pair<int32_t, int32_t>> places;
        // Without a stored range the cast gives null and the result is empty, so an empty result
        // can mean an empty range or none at all.
        auto* range = dynamic_cast<gannet::GNArray*>(unit->getContext()->getObject("fire.range"));
        for (uint32_t i = 0; range && i < range->count(); ++i) {
            auto* tile = static_cast<kestrelmoor::HexTile*>(range->objectAtIndex(i));
            places.emplace_back(tile->getMapPositionX(), tile->getMapPositionY());
        }
        return places;
    }
};

TEST_F(AttackHandlerComponentTest, TheStockTakesTheLargestRecordValuesAndStaysInItsBounds) {
    TestUnit* gun = armedUnit(kGunType, me, 2, 2);
    kestrelmoor::AttackHandlerComponent* handler = handlerOf(gun);
    EXPECT_EQ(handler->getMaxAmmo(), 9);
    EXPECT_EQ(handler->getAmmo(), 9);
    EXPECT_EQ(handler->getAttacksPerTurn(), 3);
    EXPECT_EQ(handler->getAttacksLeft(), 3);
    EXPECT_EQ(handler->getAmmoResupplyStep(), 2);
    const struct {
        int32_t set;
        int32_t kept;
    } cases[] = {{-3, 0}, {4, 4}, {12, 9}};
    // Values are clamped to 0 and the maximum of 9: -3 becomes 0, 4 stays and 12 becomes 9.
    for (const auto& c : cases) {
        handler->setAmmo(c.set);
        EXPECT_EQ(handler->getAmmo(), c.kept) << c.set;
    }

    kmtest::TestPlayer* computer = kmtest::TestPlayer::create(5, true);
    TestUnit* theirs = armedUnit(kGunType, computer, 6, 6);
    handlerOf(theirs)->setAmmo(0);
    handlerOf(theirs)->useAmmo(3);
    EXPECT_EQ(handlerOf(theirs)->getAmmo(), 9) << "a computer player's unit keeps full ammunition";
}

TEST_F(AttackHandlerComponentTest, TheAttackIsChosenByRangeCategoryAndTheFirstOfEqualOnes) {
    TestUnit* gun = armedUnit(kGunType, me, 1, 3);
    const struct {
        const char* what;
        int32_t column;
        size_t expected;
    } cases[] = {{"next to it: the short attack", 2, 0}, {"3 away: the long one", 4, 1},
                 {"5 away: none in range, the first", 6, 0}};
    for (const auto& c : cases) {
        // The gun stands in column 1 of the same row, so columns 2, 4 and 6 are 1, 3 and 5 tiles
        // away.
        TestUnit* target = armedUnit(kTankType, enemy, c.column, 3);
        EXPECT_EQ(handlerOf(gun)->getAttackForTarget(target, -1), attackOf(gun, c.expected)) << c.what;
        // The target leaves both the node tree and its tile, so the next case has a single target
        // again.
        target->removeFromParentAndCleanup(true);
        tile(c.column, 3)->removeUnit(target);
    }

    // Against a submerged submarine range does not count: the better damage against its category.
    TestUnit* destroyer = armedUnit(kDestroyerType, me, 1, 6);
    TestUnit* sub = armedUnit(kSubType, enemy, 2, 6, kmtest::MapTables::kSubmergedLayer);
    EXPECT_EQ(handlerOf(destroyer)->getAttackForTarget(sub, -1), attackOf(destroyer, 1));

    TestUnit* twin = armedUnit(kTwinMortarType, me, 5, 1);
    // Both attacks suit the tile two columns away equally, and the lower index wins.
    EXPECT_EQ(handlerOf(twin)->getAttackForTile(tile(7, 1)), attackOf(twin, 0));
    EXPECT_EQ(handlerOf(twin)->getAttackForTile(tile(9, 7)), attackOf(twin, 0)) << "none in range: the first";
}

TEST_F(AttackHandlerComponentTest, TheFireRangeHoldsTheRingAndMarksNeverTheOwnTile) {
    TestUnit* tank = armedUnit(kTankType, me, 4, 4);
    send(tank, 26, 2, 0);
    const std::vector<std::pair<int32_t, int32_t>> ring = fireRangeOf(tank);
    // The tank reaches exactly one tile, so its range is the six neighbours without its own tile.
    EXPECT_EQ(ring.size(), 6u);
    for (const auto& [column, row] : ring) {
        EXPECT_EQ(kestrelmoor::getHexDistance(4, 4, column, row), 1);
        EXPECT_TRUE(tile(column, row)->isHighlighted()) << "marker 9";
    }
    EXPECT_FALSE(showsFireArea(tile(ring[0].first, ring[0].second)))
        << "task 26 (2, i) draws nothing";

    // A range from 0 puts the own tile in the range but never marker 45 on it.
    TestUnit* flak = armedUnit(kFlakType, me, 4, 4);
    send(flak, 26, 1, 0);
    const std::vector<std::pair<int32_t, int32_t>> disk = fireRangeOf(flak);
    // All tiles up to two away: the own one, 6 around it and 12 around those, 19 together.
    EXPECT_EQ(disk.size(), 19u);
    EXPECT_NE(std::find(disk.begin(), disk.end(), std::make_pair(4, 4)), disk.end());
    EXPECT_FALSE(showsFireArea(tile(4, 4)));
    EXPECT_TRUE(showsFireArea(tile(4, 6)));
    // The old ring's tile lies inside the new disk too, so its highlight alone proves nothing. It
    // is judged together with (4, 6), which only the new range reaches.
    EXPECT_FALSE(tile(ring[0].first, ring[0].second)->isHighlighted() && !tile(4, 6)->isHighlighted())
        << "marker 9 follows the last computation";
    send(flak, 26, 0, 0);
    // The markers get a second of game time to disappear before they are checked.
    runFor(1.0f);
    EXPECT_FALSE(showsFireArea(tile(4, 6)));

    // A script may name an attack the unit does not have: nothing is computed.
    tank->getContext()->setObject("fire.range", nullptr);
    // The earlier range was cleared just before, so an empty result shows that index 5 stored
    // nothing, rather than leaving the six old tiles in place.
    send(tank, 26, 2, 5);
    EXPECT_TRUE(fireRangeOf(tank).empty());
}

TEST_F(AttackHandlerComponentTest, ABlockedLineNarrowsDirectFireButNotAnIndirectRing) {
    // Replaces the map from SetUp. The tiles of value 2 form a wall in column 3, rows 3 to 5,
    // right beside both units.
    makeCombatMap({"0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0", "0 0 0 2 0 0 0 0 0 0",
                   "0 0 0 2 0 0 0 0 0 0", "0 0 0 2 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0"});
    TestUnit* gun = armedUnit(kGunType, me, 2, 3);
    TestUnit* mortar = armedUnit(kMortarType, me, 2, 5);
    send(gun, 26, 2, 1);
    send(mortar, 26, 2, 0);
    // The expected ring reaches from 2 to 4 tiles, and the wall has to take at least one of its
    // tiles away from the gun.
    EXPECT_LT(fireRangeOf(gun).size(), tilesOnMap(kestrelmoor::getFireRing(2, 3, 4, 2)));
    // The mortar fires over the wall and keeps the full ring from 1 to 3 tiles. Part of that ring
    // lies off the map, as column 2 - 3 = -1 does, so only existing tiles are compared.
    EXPECT_EQ(fireRangeOf(mortar).size(), tilesOnMap(kestrelmoor::getFireRing(2, 5, 3, 1)));
}

TEST_F(AttackHandlerComponentTest, ScriptRangesHoldForEveryUnitOfTheTemplateUntilTheNextBattle) {
    TestUnit* first = armedUnit(kTankType, me, 1, 1);
    TestUnit* second = armedUnit(kTankType, me, 5, 5);
    attackOf(first, 0)->setMaxRange(1);
    EXPECT_EQ(attackOf(second, 0)->getMaxRange(), 1) << "not above the minimum range: unchanged";
    attackOf(first, 0)->setMaxRange(3);
    // The change was made through the first unit, yet the second one sees it, because the range is
    // kept per template and not per unit.
    EXPECT_EQ(attackOf(second, 0)->getMaxRange(), 3);
    EXPECT_EQ(kestrelmoor::UnitTemplate::getById(kTankType)->attacks[0].maxRange, 1) << "the record stays";
    // The reset names no unit: it drops the changed ranges for all of them, and the second tank
    // falls back to the 1 of its untouched record.
    kestrelmoor::AbstractAttack::resetBattleRanges();
    EXPECT_EQ(attackOf(second, 0)->getMaxRange(), 1);
}

} // namespace
