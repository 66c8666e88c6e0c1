/*
 * Drives the fortify component with numbered tasks and checks the flag, the messages and the
 * damage that follow. Each test builds a new map, places a unit with the component on it and sends
 * it tasks: 91 fortifies, 94 leaves the position, and 90 completes at once what is still running.
 * The event log is limited to the four fortify messages, and runFor lets game time pass for steps
 * that finish later.
 */
#include "src/units/UnitFortify.h"

#include "src/combat/CombatRules.h"
#include "src/map/Path.h"
#include "src/object/TaskData.h"
#include "src/units/UnitMovement.h"
#include "support/RulesFixture.h"
#include "support/UnitEventLog.h"

#include <gtest/gtest.h>

#include <vector>

using kestrelmoor::TaskData;
using kestrelmoor::UnitFortify;
using kmtest::TestUnit;
using kmtest::UnitEventLog;

namespace {

// 56 and 57 mark the start and completion of fortifying, 58 and 59 those of leaving.
const std::vector<int32_t> kFortifyMessages = {56, 57, 58, 59};

class UnitFortifyTest : public kmtest::RulesFixture {
protected:
    TestUnit* infantry(int32_t column, int32_t row) {
        TestUnit* unit = placeUnit(kTank, me, column, row);
        kmtest::attachComponent<UnitFortify>(unit, "fortify");
        return unit;
    }
    static void send(kestrelmoor::Unit* unit, int32_t id, int32_t param1 = 0) {
        TaskData task(id, param1, 0);
        unit->sendTask(&task);
    }
    // Keeps the order and repeats of the log, so a comparison also fails on a swapped or doubled
    // message.
    static std::vector<int32_t> messageIds(const UnitEventLog& log) {
        std::vector<int32_t> ids;
        for (const kmtest::UnitEvent& entry : log.entries) {
            ids.push_back(entry.id);
        }
        return ids;
    }
};

TEST_F(UnitFortifyTest, FortifyingCompletesOneFrameLaterAndLeavingReportsAsAsked) {
    makeRulesMap(uniformRows(6, 4));
    TestUnit* unit = infantry(2, 1);
    UnitEventLog log(kFortifyMessages);
    send(unit, 91);
    EXPECT_TRUE(unit->isFortified()) << "the flag is set at once";
    EXPECT_EQ(messageIds(log), (std::vector<int32_t>{56}));
    runFor(0.05f);
    EXPECT_EQ(messageIds(log), (std::vector<int32_t>{56, 57}));

    struct Case {
        const char* name;
        int32_t silent;
        std::vector<int32_t> messages;
    };
    const Case cases[] = {
        {"loaded into a transporter", 1, {}},
        {"told to leave", 0, {58, 59}},
    };
    for (const Case& c : cases) {
        // In the first pass the unit is still fortified from above, in the second it has just
        // left; 91 followed by 90 brings both to the finished state.
        send(unit, 91);
        send(unit, 90);
        ASSERT_TRUE(unit->isFortified()) << c.name;
        log.entries.clear();
        send(unit, 94, c.silent);
        EXPECT_FALSE(unit->isFortified()) << c.name;
        runFor(0.05f);
        EXPECT_EQ(messageIds(log), c.messages) << c.name;
    }
}

TEST_F(UnitFortifyTest, MovingLeavesThePositionWithoutTheStartMessage) {
    makeRulesMap(uniformRows(6, 4));
    TestUnit* unit = infantry(1, 1);
    kmtest::attachComponent<kestrelmoor::UnitMovement>(unit, "move");
    unit->setActionPoints(5);
    send(unit, 91);
    send(unit, 90);
    // Created after the unit is fortified, so 56 and 57 are not in it and only the leaving counts.
    UnitEventLog log(kFortifyMessages);
    kestrelmoor::Path* path = kestrelmoor::Path::createEmpty(unit);
    path->appendTile(2, 1);
    unit->getContext()->setObject("unit.path", path);
    send(unit, 63);
    runFor(0.2f);
    EXPECT_FALSE(unit->isFortified());
    EXPECT_EQ(messageIds(log), (std::vector<int32_t>{59}));
}

TEST_F(UnitFortifyTest, AFortifiedTargetTakesFourFifthsOfTheDamage) {
    makeRulesMap(uniformRows(6, 4));
    TestUnit* attacker = placeUnit(kTank, enemy, 1, 1);
    kmtest::TestAttackHandler::addTo(attacker, kmtest::TestAttack::addTo(attacker, {1.0f, 1.0f, 1.0f, 1.0f}, 37));
    TestUnit* target = infantry(2, 1);
    const int32_t open = kestrelmoor::calculateDamage(attacker, target, false, false);
    // With no damage in the open, both sides of the last comparison would be 0 and prove nothing.
    ASSERT_GT(open, 0);
    send(target, 91);
    send(target, 90);
    // The product is cut to a whole number: 37 in the open would become 29.6 and then 29.
    EXPECT_EQ(kestrelmoor::calculateDamage(attacker, target, false, false), static_cast<int32_t>(0.8f * open));
}

TEST_F(UnitFortifyTest, ADisabledComponentStillFollowsTheRestoredFlag) {
    makeRulesMap(uniformRows(6, 4));
    TestUnit* unit = infantry(2, 1);
    auto* fortify = static_cast<UnitFortify*>(unit->getComponentByName("fortify"));
    fortify->disable();
    UnitEventLog log(kFortifyMessages);
    send(unit, 91);
    EXPECT_FALSE(unit->isFortified()) << "off: commands do nothing";
    EXPECT_TRUE(unit->hasTaskHandler(fortify, 5));
    TaskData enable(125, 9, 0);
    unit->sendTask(&enable);
    EXPECT_TRUE(fortify->isEnabled());
    // Enabling does not make up for the ignored 91 and sends no fortify message itself.
    EXPECT_TRUE(log.entries.empty());
}

} // namespace
