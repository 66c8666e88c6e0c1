/*
 * Plays twenty turns of random moves, attacks and pings around mines and checks the same rules
 * after every turn. The sides take turns; the living units of the active side act one after
 * another, with time passing after each, and a longer wait follows before the checks. Moves and
 * placements are announced through the shared dispatcher, which is how other parts such as the
 * guard handler can react without being called here. The actions themselves expect no particular
 * outcome; what counts is that the state is consistent afterwards.
 */
#include "service/util/Random.h"
#include "src/combat/CounterAttackHandler.h"
#include "src/map/HexTile.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/UnitMessage.h"
#include "src/units/SonarComponent.h"
#include "src/units/UnitFactory.h"
#include "src/units/UnitMine.h"
#include "src/util/PauseCounters.h"
#include "support/CombatFixture.h"

#include <gtest/gtest.h>

#include <vector>

using kmtest::TestUnit;

namespace {

class MineSoakTest : public kmtest::CombatFixture {
protected:
    void TearDown() override {
        kestrelmoor::resetInputBlock();
        CombatFixture::TearDown();
    }

    // Where a move would leave the unit, and the end of that move.
    void moveTo(TestUnit* unit, int32_t column, int32_t row) {
        // The unit's stored position is what finds its old tile, so it has to leave that tile
        // before the position changes.
        tile(unit->getColumn(), unit->getRow())->removeUnit(unit);
        unit->setMapPosition(column, row);
        tile(column, row)->addUnit(unit);
        // Announced last, so that whoever reacts to the end of the move finds the unit already on
        // its new tile.
        kestrelmoor::UnitMessage ended(46, column, row, unit);
        kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&ended);
    }
};

// Turns of a fight over two minefields with defensive guards and a pinging sonar ship: tanks cross the
// fields, attack and get shot at. After each turn every live mine sits in the mine slot of its own tile and
// of no other, no mine waits on a dead victim and nothing holds the input.
TEST_F(MineSoakTest, TurnsOverMinefieldsKeepMinesInTheirSlotsAndInputFree) {
    makeCombatMap();
    kestrelmoor::UnitFactory::sharedInstance();
    // Never called directly, but the retained reference keeps the handler alive to react while the
    // turns are played.
    gannet::GNRetained<kestrelmoor::CounterAttackHandler> guards = kestrelmoor::CounterAttackHandler::create();
    std::vector<TestUnit*> mines;
    for (int32_t column = 2; column < 8; ++column) {
        // Odd columns give me mines at 3, 5 and 7 in row 5; even ones give the enemy mines at 2, 4
        // and 6 in row 2.
        mines.push_back(mineAt(column % 2 ? me : enemy, column, column % 2 ? 5 : 2));
    }
    std::vector<TestUnit*> units;
    for (int32_t i = 0; i < 4; ++i) {
        // Each side gets one tank and one guard. For i = 3 that is an enemy guard at column 7, row
        // 1.
        units.push_back(armedUnit(i < 2 ? kTankType : kGuardType, i % 2 ? enemy : me, 1 + 2 * i, i % 2 ? 1 : 6));
        unplace(units.back());
        kestrelmoor::UnitMessage placed(24, units.back()->getColumn(), units.back()->getRow(), units.back());
        kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&placed);
    }
    // Kept out of the units list, so the sonar ship is never moved or chosen as a target.
    TestUnit* sonar = placeUnit(kSonarShipType, me, 0, 0);
    sonar->getContext()->setParent(kestrelmoor::getGameContext());
    kestrelmoor::SonarComponent* ping = kestrelmoor::SonarComponent::create(sonar, 0, "sonar");
    sonar->addComponent(ping);
    sonar->setSonarComponent(ping);

    // A fixed seed repeats the same sequence of random numbers, so a failing turn can be played
    // again.
    mvutil::Random random(11);
    for (int32_t turn = 0; turn < 20; ++turn) {
        SCOPED_TRACE(turn);
        kestrelmoor::Player* side = turn % 2 ? enemy : me;
        kestrelmoor::getGameContext()->setObject("active.player", side);
        // Animations run at speed 1 on turns 0, 3, 6 and so on, and at 0 on the others, so both
        // settings meet the same rules.
        kestrelmoor::getGameContext()->setFloat("animation.speed", turn % 3 ? 0.0f : 1.0f);
        for (TestUnit* unit : units) {
            // Asked again for every unit, because one that was alive when the turn began may have
            // died through an earlier unit's action.
            if (unit->isDead() || unit->getPlayer() != side) {
                continue;
            }
            unit->setActionPoints(4);
            switch (mvutil::randomInt(random, 0, 2)) {
            case 0:
                moveTo(unit, mvutil::randomInt(random, 1, 8), mvutil::randomInt(random, 1, 6));
                break;
            case 1:
                // Attacks the first living neighbour of the other side and stops there; with no
                // such neighbour the unit does nothing.
                for (TestUnit* other : units) {
                    if (!other->isDead() && other->getPlayer() != side && unit->isNextTo(other)) {
                        attack(unit, other);
                        break;
                    }
                }
                break;
            default:
                // The sonar ship belongs to me, so on an enemy turn this draw passes without an
                // action.
                if (side == me) {
                    kestrelmoor::TaskData task(122, 0, 0);
                    sonar->sendTask(&task);
                }
                break;
            }
            runFor(0.5f);
        }
        // Gives delayed effects of the turn time to finish before the state is checked.
        runFor(3.5f);
        for (TestUnit* mine : mines) {
            // A mine that is no longer registered under its id is gone and has no slot to check.
            if (kestrelmoor::Unit::getUnitById(mine->getId()) != mine) {
                continue;
            }
            for (int32_t column = 0; column < 10; ++column) {
                for (int32_t row = 0; row < 8; ++row) {
                    // Comparing two truth values covers both directions at once: the mine must be
                    // in its own tile's slot and must be missing from the other 79 tiles.
                    const bool own = column == mine->getColumn() && row == mine->getRow();
                    EXPECT_EQ(tile(column, row)->getMine() == mine, own) << column << ", " << row;
                }
            }
            const kestrelmoor::Unit* waiting = mine->getMineComponent()->getPendingVictim();
            EXPECT_TRUE(!waiting || !waiting->isDead()) << "a mine waits on a dead victim";
        }
        EXPECT_FALSE(kestrelmoor::isInputBlocked());
    }
}

} // namespace
