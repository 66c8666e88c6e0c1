// Two sides of thirty factory-made units fight it out, turn after turn, with a fixed seed: each side's
// units fire at enemies in range (area attackers at the tile), close in when none is, and rest to take
// ammunition back when they have none; guards answer with defensive fire, and a side refills its ranks on
// its home row. Most turns run at animation speed 0, the last ones frame by frame at speed 1. After each
// turn nothing is left of a combat, no dead unit stands on a tile and ids, hit points and ammunition are in
// their ranges; the test build's leak checker sees the whole run. CI plays a short run;
// KM_COMBAT_SOAK_TURNS sets the turns at speed 0 (200 for the full soak).
#include "service/util/Random.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/AbstractAttackable.h"
#include "src/combat/CombatRules.h"
#include "src/combat/CounterAttackHandler.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/UnitMessage.h"
#include "src/rules/HexGrid.h"
#include "src/units/UnitFactory.h"
#include "src/util/PauseCounters.h"
#include "support/CombatFixture.h"
#include "support/SoakTurns.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

namespace {

using kestrelmoor::Unit;

constexpr int32_t kShortRunTurns = 40;
constexpr int32_t kFrameSteppedTurns = 10;
constexpr int32_t kColumns = 10;
constexpr int32_t kRows = 10;
constexpr int32_t kSideSize = 30;
// Longest a turn's last exchange may take to settle at speed 1 (fire, impacts and defensive fire).
constexpr float kMostSettleSeconds = 20.0f;

class CombatSoakTest : public kmtest::CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        makeCombatMap(std::vector<std::string>(kRows, "0 0 0 0 0 0 0 0 0 0"));
        cacheAnimation("boom", 3);
        guards = kestrelmoor::CounterAttackHandler::create();
        mvutil::setRandomSeed(mvutil::defaultRandom(), 17);
    }
    void TearDown() override {
        guards.reset();
        kestrelmoor::resetInputBlock();
        CombatFixture::TearDown();
    }

    // The side's rank of thirty: tanks, guns, mortars, twin mortars, guards, cannons and flak.
    static int32_t typeOfRank(int32_t index) {
        static constexpr int32_t kRank[] = {kTankType,   kTankType,  kGunType,    kMortarType, kTankType,
                                            kGuardType,  kCannonType, kTankType,  kFlakType,   kTwinMortarType};
        return kRank[index % 10];
    }

    // Side 0 fills rows 1 to 3 and refills from row 0; side 1 rows 6 to 8, refilling from row 9.
    Unit* spawn(int32_t side, int32_t templateId, int32_t column, int32_t row) {
        Unit* unit = kestrelmoor::UnitFactory::sharedInstance()->spawnUnit(Unit::nextUnitId(), templateId, side,
                                                                          column, row, 0, nullptr);
        EXPECT_NE(unit, nullptr) << "type " << templateId << " at " << column << ", " << row;
        if (unit) {
            unit->getContext()->setParent(kestrelmoor::getGameContext());
            highestId = std::max(highestId, unit->getId());
        }
        return unit;
    }
    void deploy() {
        for (int32_t side = 0; side < 2; ++side) {
            for (int32_t index = 0; index < kSideSize; ++index) {
                const int32_t row = side == 0 ? 1 + index / kColumns : 8 - index / kColumns;
                spawn(side, typeOfRank(index), index % kColumns, row);
            }
        }
    }

    kestrelmoor::Player* sideAt(int32_t side) const { return side == 0 ? me : enemy; }

    // The living units of the side on the map, by id.
    std::vector<int32_t> unitIdsOf(const kestrelmoor::Player* side) const {
        std::vector<int32_t> ids;
        for (const auto& [id, unit] : Unit::getUnitRegistry()) {
            if (unit && unit->getPlayer() == side && !unit->isDead() && unit->getTile()) {
                ids.push_back(id);
            }
        }
        return ids;
    }

    static bool holdsCombat(const Unit* unit) {
        for (kestrelmoor::Component* component : unit->getComponents()) {
            if (auto* attack = dynamic_cast<kestrelmoor::AbstractAttack*>(component);
                attack && (attack->getAttacker() || attack->getTarget())) {
                return true;
            }
            if (auto* attackable = dynamic_cast<kestrelmoor::AbstractAttackable*>(component);
                attackable && (attackable->getAttacker() || attackable->getTarget())) {
                return true;
            }
        }
        return false;
    }
    bool exchangeOpen() const {
        kestrelmoor::Context* game = kestrelmoor::getGameContext();
        if (game->getObject("aoe.initial.attacker") || game->getObject("aoe.counter.unit") ||
            game->getInt("aoe.combat") == 1 || guards->isActive() || kestrelmoor::isInputBlocked()) {
            return true;
        }
        for (const auto& [id, unit] : Unit::getUnitRegistry()) {
            if (unit && holdsCombat(unit)) {
                return true;
            }
        }
        return false;
    }
    // Frames until the exchange and whatever it set off are over, or the most a turn may take.
    void settle() {
        constexpr float kFrame = 1.0f / 60.0f;
        for (float passed = 0.0f; passed < kMostSettleSeconds; passed += kFrame) {
            runFor(kFrame);
            if (!exchangeOpen()) {
                runFor(kFrame);
                return;
            }
        }
    }

    // An enemy the unit can fire at from where it stands, picked at random; null for none.
    Unit* targetFor(Unit* unit) {
        std::vector<Unit*> targets;
        for (const auto& [id, other] : Unit::getUnitRegistry()) {
            if (other && other->getTile() && !other->isDead() && other->getPlayer() != unit->getPlayer() &&
                kestrelmoor::canAttackUnit(unit, other, true, false, nullptr)) {
                targets.push_back(other);
            }
        }
        return targets.empty() ? nullptr
                               : targets[mvutil::randomInt(random, 0, static_cast<int32_t>(targets.size()) - 1)];
    }

    // One step onto a free neighbour tile nearer the nearest enemy, ended as a move ends (message 46).
    void closeIn(Unit* unit) {
        int32_t nearest = INT_MAX;
        const Unit* goal = nullptr;
        for (const auto& [id, other] : Unit::getUnitRegistry()) {
            if (other && other->getTile() && !other->isDead() && other->getPlayer() != unit->getPlayer()) {
                const int32_t away = kestrelmoor::getHexDistance(unit->getColumn(), unit->getRow(),
                                                                 other->getColumn(), other->getRow());
                if (away < nearest) {
                    nearest = away;
                    goal = other;
                }
            }
        }
        if (!goal) {
            return;
        }
        for (kestrelmoor::HexTile* next : map->getTilesInRange(unit->getTile(), 1, false)) {
            if (next->getUnits().empty() &&
                kestrelmoor::getHexDistance(next->getMapPositionX(), next->getMapPositionY(), goal->getColumn(), goal->getRow()) <
                    nearest) {
                unit->getTile()->removeUnit(unit);
                unit->setMapPosition(next->getMapPositionX(), next->getMapPositionY());
                unit->setPosition(map->getTilePosition(next->getMapPositionX(), next->getMapPositionY()));
                next->addUnit(unit);
                kestrelmoor::UnitMessage ended(46, next->getMapPositionX(), next->getMapPositionY(), unit);
                kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&ended);
                return;
            }
        }
    }

    void actWith(Unit* unit) {
        kestrelmoor::AttackHandlerComponent* handler = unit->getAttackHandler();
        if (!handler) {
            return;
        }
        if (handler->getAmmo() < 1) {
            handler->setAmmo(handler->getAmmo() + std::max(handler->getAmmoResupplyStep(), 1));
            return;
        }
        Unit* target = targetFor(unit);
        if (!target) {
            closeIn(unit);
            return;
        }
        if (handler->getAttacksLeft() < 1) {
            return;
        }
        const kestrelmoor::AbstractAttack* chosen = handler->getAttackForTarget(target, -1);
        if (chosen && chosen->isAreaAttack()) {
            attack(unit, nullptr, target->getColumn(), target->getRow());
        } else {
            attack(unit, target);
        }
        ++attacks;
        settle();
    }

    // The side's gaps on its home row are filled, as far as the row has room, up to thirty units.
    void refill(int32_t side) {
        int32_t missing = kSideSize - static_cast<int32_t>(unitIdsOf(sideAt(side)).size());
        const int32_t row = side == 0 ? 0 : kRows - 1;
        for (int32_t column = 0; column < kColumns && missing > 0; ++column) {
            if (tile(column, row)->getUnits().empty()) {
                spawn(side, typeOfRank(mvutil::randomInt(random, 0, 9)), column, row);
                --missing;
            }
        }
    }

    void playTurn(int32_t turn) {
        const int32_t side = turn % 2;
        kestrelmoor::getGameContext()->setObject("active.player", sideAt(side));
        for (int32_t id : unitIdsOf(sideAt(side))) {
            Unit::getUnitById(id)->startTurn();
        }
        for (int32_t id : unitIdsOf(sideAt(side))) {
            Unit* unit = Unit::getUnitById(id);
            if (unit && !unit->isDead() && unit->getTile()) {
                actWith(unit);
            }
        }
        settle();
        refill(side);
        settle();
    }

    // What a turn must leave behind.
    void expectTurnClosed() {
        kestrelmoor::Context* game = kestrelmoor::getGameContext();
        EXPECT_EQ(game->getObject("aoe.initial.attacker"), nullptr);
        EXPECT_EQ(game->getObject("aoe.counter.unit"), nullptr);
        EXPECT_NE(game->getInt("aoe.combat"), 1);
        EXPECT_FALSE(guards->isActive());
        EXPECT_FALSE(kestrelmoor::isInputBlocked());
        for (int32_t column = 0; column < kColumns; ++column) {
            for (int32_t row = 0; row < kRows; ++row) {
                for (const Unit* unit : tile(column, row)->getUnits()) {
                    EXPECT_FALSE(unit->isDead()) << "a dead unit stands on " << column << ", " << row;
                    EXPECT_EQ(Unit::getUnitById(unit->getId()), unit) << "unit " << unit->getId() << " on the map";
                }
            }
        }
        std::map<int32_t, int32_t> living{{0, 0}, {1, 0}};
        for (const auto& [id, unit] : Unit::getUnitRegistry()) {
            if (!unit) {
                continue;
            }
            EXPECT_EQ(unit->getId(), id);
            EXPECT_LE(id, highestId) << "an id the soak never gave out";
            EXPECT_FALSE(holdsCombat(unit)) << "unit " << id;
            if (unit->isDead()) {
                EXPECT_EQ(unit->getTile(), nullptr) << "dead unit " << id;
                continue;
            }
            ASSERT_NE(unit->getTile(), nullptr) << "unit " << id;
            EXPECT_TRUE(unit->getTile()->containsUnit(unit)) << "unit " << id;
            EXPECT_GT(unit->getHealth(), 0);
            EXPECT_LE(unit->getHealth(), unit->getMaxHealth()) << "unit " << id;
            if (const kestrelmoor::AttackHandlerComponent* handler = unit->getAttackHandler()) {
                EXPECT_GE(handler->getAmmo(), 0) << "unit " << id;
                EXPECT_LE(handler->getAmmo(), handler->getMaxAmmo()) << "unit " << id;
                EXPECT_GE(handler->getAttacksLeft(), 0) << "unit " << id;
                EXPECT_LE(handler->getAttacksLeft(), handler->getAttacksPerTurn()) << "unit " << id;
            }
            ++living[unit->getPlayer() == me ? 0 : 1];
        }
        EXPECT_LE(living[0], kSideSize);
        EXPECT_LE(living[1], kSideSize);
    }

    gannet::GNRetained<kestrelmoor::CounterAttackHandler> guards;
    mvutil::Random random{29};
    int32_t highestId = 0;
    int32_t attacks = 0;
};

TEST_F(CombatSoakTest, TwoSidesOfThirtyFightAndEveryTurnLeavesNoCombatBehind) {
    deploy();
    ASSERT_EQ(unitIdsOf(me).size(), static_cast<size_t>(kSideSize));
    ASSERT_EQ(unitIdsOf(enemy).size(), static_cast<size_t>(kSideSize));
    const int32_t turns = kmtest::soakTurns("KM_COMBAT_SOAK_TURNS", kShortRunTurns);
    for (int32_t turn = 0; turn < turns + kFrameSteppedTurns && !HasFatalFailure(); ++turn) {
        SCOPED_TRACE(turn);
        kestrelmoor::getGameContext()->setFloat("animation.speed", turn < turns ? 0.0f : 1.0f);
        playTurn(turn);
        expectTurnClosed();
    }
    int32_t fallen = 0;
    for (const auto& [id, unit] : Unit::getUnitRegistry()) {
        fallen += !unit || unit->isDead() ? 1 : 0;
    }
    EXPECT_GT(attacks, turns * 5) << "the sides fought";
    EXPECT_GT(fallen, turns / 4) << "units fell";
}

} // namespace
