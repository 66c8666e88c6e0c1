/*
 * Checks which message and task classes add a reference to the objects they carry, and that their
 * getters return what the constructors were given. The fixture owns two players and two units, and
 * the retain test passes each pair through a table of makers, comparing retain counts before,
 * during and after the life of each made object. The other tests build messages and tasks on the
 * stack and read them back, covering lists returned by value and indexed values on both sides of
 * the valid range.
 */
#include "src/object/Message.h"
#include "src/object/AoeCombatMessage.h"
#include "src/object/BuildMessage.h"
#include "src/object/CombatTaskData.h"
#include "src/object/MessageEx.h"
#include "src/object/ObjectTaskData.h"
#include "src/object/PlayerMessage.h"
#include "src/object/TargetedUnitInteractionMessage.h"
#include "src/object/TargetedUnitInteractionTaskData.h"
#include "src/object/TaskData.h"
#include "src/object/TaskData4.h"
#include "src/object/TransformMessage.h"
#include "src/object/TwoPlayerMessage.h"
#include "src/object/UnitInteractionMessage.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/object/UnitMessage.h"
#include "src/object/UnitTaskData.h"
#include "src/object/UnitsMessage.h"
#include "src/players/HumanPlayer.h"
#include "src/units/Unit.h"

#include "src/object/ObjectModelDoubles.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

class MessageTest : public testing::Test {
protected:
    void SetUp() override {
        first = new HumanPlayer();
        second = new HumanPlayer();
        firstUnit = new Unit();
        secondUnit = new Unit();
    }
    void TearDown() override {
        // These balance the references that new gave in SetUp. Locals of the test body are
        // destroyed before TearDown, so messages held there have already let go of their objects.
        first->release();
        second->release();
        firstUnit->release();
        secondUnit->release();
        // Drained last, so that objects autoreleased during one test do not live on into the next.
        kmtest::drainAutoreleasePool();
    }

    Player* first = nullptr;
    Player* second = nullptr;
    Unit* firstUnit = nullptr;
    Unit* secondUnit = nullptr;
};

using Made = std::shared_ptr<void>;

// One table row: how to build an object from a pair, and how many references it must add to each
// of the two while it lives.
template <typename Object> struct RetainCase {
    const char* name;
    // The shared pointer deletes through the class made.
    std::function<Made(Object* a, Object* b)> make;
    // Added to the starting counts, not compared with absolute ones. A class that takes just the
    // first object has 1 and 0 here.
    int retainsFirst;
    int retainsSecond;
};

// Runs all cases on the same pair against counts taken once, before the loop. A reference leaked
// by one case therefore shows up in the cases after it as well, so the first name reported is the
// one to look at.
template <typename Object>
void expectRetains(Object* first, Object* second, const std::vector<RetainCase<Object>>& cases) {
    const uint32_t firstCount = first->retainCount();
    const uint32_t secondCount = second->retainCount();
    for (const RetainCase<Object>& c : cases) {
        Made made = c.make(first, second);
        // If both counts start at 1, a row with 1 and 0 must read 2 for the first object and 1 for
        // the second.
        EXPECT_EQ(first->retainCount(), firstCount + c.retainsFirst) << c.name;
        EXPECT_EQ(second->retainCount(), secondCount + c.retainsSecond) << c.name;
        // Made is the sole owner, so the object's destructor runs here and must give back exactly
        // what was taken.
        made.reset();
        EXPECT_EQ(first->retainCount(), firstCount) << c.name;
        EXPECT_EQ(second->retainCount(), secondCount) << c.name;
        // The same class made with null objects holds nothing and lets nothing go.
        c.make(nullptr, nullptr).reset();
    }
}

// Messages and tasks that carry objects: the ones that retain hold a reference until they go, the others
// none; null objects are valid either way.
TEST_F(MessageTest, CarriedObjectsAreRetainedExactlyWhereTheClassSaysSo) {
    expectRetains<Player>(
        first, second,
        {
            {"MessageEx", [](Player* a, Player*) { return Made(new MessageEx(1, 0, 0, a)); }, 1, 0},
            {"PlayerMessage", [](Player* a, Player*) { return Made(new PlayerMessage(6, 0, 2, a)); }, 1, 0},
            {"TwoPlayerMessage",
             [](Player* a, Player* b) { return Made(new TwoPlayerMessage(2, 0, 0, a, b)); }, 1, 1},
        });
    // AoeCombatMessage, UnitsMessage and UnitTaskData leave both counts alone, so whoever makes
    // one has to keep the units alive while it is in use. In the null run the lists of the first
    // two hold one null pointer; they are not empty.
    expectRetains<Unit>(
        firstUnit, secondUnit,
        {
            {"UnitMessage", [](Unit* a, Unit*) { return Made(new UnitMessage(24, 3, 4, a)); }, 1, 0},
            {"UnitInteractionMessage",
             [](Unit* a, Unit* b) { return Made(new UnitInteractionMessage(37, a, b, 5)); }, 1, 1},
            {"TargetedUnitInteractionMessage",
             [](Unit* a, Unit* b) { return Made(new TargetedUnitInteractionMessage(55, a, b, 3, 4, 0)); }, 1,
             1},
            {"TransformMessage",
             [](Unit* a, Unit*) { return Made(new TransformMessage(138, 1, 2, 3, 4, 5, 6, a)); }, 1, 0},
            {"BuildMessage", [](Unit* a, Unit* b) { return Made(new BuildMessage(132, a, b, true, 100)); }, 1,
             1},
            {"AoeCombatMessage",
             [](Unit* a, Unit* b) { return Made(new AoeCombatMessage(39, a, {b}, nullptr)); }, 0, 0},
            {"UnitsMessage", [](Unit* a, Unit* b) { return Made(new UnitsMessage(25, a, {b}, 0, 0)); }, 0, 0},
            {"ObjectTaskData", [](Unit* a, Unit*) { return Made(new ObjectTaskData(32, a)); }, 1, 0},
            {"UnitInteractionTaskData",
             [](Unit* a, Unit* b) { return Made(new UnitInteractionTaskData(74, a, b)); }, 1, 1},
            {"CombatTaskData",
             [](Unit* a, Unit* b) { return Made(new CombatTaskData(51, a, b, true, false)); }, 1, 1},
            {"UnitTaskData", [](Unit* a, Unit*) { return Made(new UnitTaskData(23, a)); }, 0, 0},
        });
}

TEST_F(MessageTest, AccessorsGiveBackWhatWasGivenAndListsAsCopies) {
    const TargetedUnitInteractionMessage targeted(55, firstUnit, secondUnit, 7, 8, 9);
    // The two general parameters read 0 because this class keeps column, row and value apart from
    // them. The arguments 7, 8 and 9 all differ, so a getter that reads the wrong field is
    // noticed.
    EXPECT_EQ(targeted.getParam1(), 0);
    EXPECT_EQ(targeted.getParam2(), 0);
    EXPECT_EQ(targeted.getColumn(), 7);
    EXPECT_EQ(targeted.getRow(), 8);
    EXPECT_EQ(targeted.getValue(), 9);
    EXPECT_EQ(targeted.getUnit(), firstUnit);
    EXPECT_EQ(targeted.getTargetUnit(), secondUnit);

    const AoeCombatMessage area(40, firstUnit, {firstUnit, secondUnit}, secondUnit, 1, 2);
    std::vector<Unit*> targets = area.getTargets();
    targets.clear();
    // Asked for again after the first copy was cleared: both units must still be there, in the
    // order given.
    EXPECT_EQ(area.getTargets(), (std::vector<Unit*>{firstUnit, secondUnit}));
    EXPECT_EQ(area.getSecondObject(), secondUnit);
    EXPECT_EQ(area.getParam2(), 2);

    const UnitsMessage placed(25, firstUnit, {secondUnit}, 3, 4);
    std::vector<Unit*> units = placed.getUnits();
    units.push_back(firstUnit);
    // The same check by growing the copy: a shared list would now hold two units.
    EXPECT_EQ(placed.getUnits(), std::vector<Unit*>{secondUnit});

    const TwoPlayerMessage turn(2, 0, 0, first, second);
    EXPECT_EQ(turn.getFirstPlayer(), first);
    EXPECT_EQ(turn.getSecondPlayer(), second);

    const CombatTaskData counter(51, firstUnit, secondUnit, true, false, 5, 6);
    EXPECT_TRUE(counter.isCounterAttack());
    EXPECT_FALSE(counter.getSecondFlag());
    EXPECT_EQ(counter.getParam1(), 5);
    const TargetedUnitInteractionTaskData unload(84, firstUnit, secondUnit, 3, 4);
    EXPECT_EQ(unload.getParam1(), 0);
    EXPECT_EQ(unload.getColumn(), 3);
    EXPECT_EQ(unload.getRow(), 4);
    const TaskData4 transform(128, 1, 2, 3, -1);
    EXPECT_EQ(transform.getValue3(), 3);
    EXPECT_EQ(transform.getValue4(), -1);
}

TEST_F(MessageTest, TransformValuesAreReadByIndexAndOutsideTheRangeReportAndGiveZero) {
    // The four arguments after 12 are 0, 1, 2 and 3, each equal to its index, so the loop can
    // compare a value with the counter itself.
    const TransformMessage transform(138, 11, 12, 0, 1, 2, 3, firstUnit);
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(transform.getValue(index), index);
    }
    // Made after the valid reads, so the text searched below comes from the two reads outside the
    // range: 4 is one past the last index, -1 one before the first.
    kmtest::LogCapture capture;
    EXPECT_EQ(transform.getValue(4), 0);
    EXPECT_EQ(transform.getValue(-1), 0);
    EXPECT_NE(capture.take().find("Assert failed: "), std::string::npos);
}

} // namespace
