/*
 * Calls the trigger functions of the script's ScriptManager object from script text and checks
 * what they leave in TriggerManager. Each test first starts a scripted battle, then runs its calls
 * through evalScript, which gives back either the script's return value or the error text. The
 * trigger list belongs to a shared manager, so helpers turn it into strings that can be compared
 * whole, and recordsOf empties it before a call. The last test goes one step further and destroys
 * real units to see which record fires.
 */
#include "src/script/ScriptApiTriggers.h"

#include "src/script/TriggerManager.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "support/ScriptedBattleFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

class ScriptApiTriggersTest : public kmtest::ScriptedBattleFixture {
protected:
    // Each record as "type p0 p1 p2 p3 p4 p5 [stop] callback 'name'".
    static std::vector<std::string> records() {
        std::vector<std::string> texts;
        // The list order is kept, so a comparison with an expected vector also checks the order in
        // which records were added.
        for (const TriggerData* trigger : TriggerManager::sharedInstance()->getTriggers()) {
            std::string text = std::to_string(trigger->type);
            for (const int param : trigger->params) {
                text += " " + std::to_string(param);
            }
            // A stopping trigger of type 0 with params 3 4 0 -1 -1 -1, callback enter and name e
            // becomes "0 3 4 0 -1 -1 -1 stop enter 'e'". An empty callback leaves two spaces
            // before the quoted name, which the nil callback case below relies on.
            texts.push_back(text + (trigger->stopsUnit ? " stop " : " ") + trigger->callbackName + " '" +
                            trigger->triggerName + "'");
        }
        return texts;
    }
    // The records one call of the script adds to an empty list.
    static std::vector<std::string> recordsOf(const std::string& call) {
        // Without this, records of the previous case would be counted as results of this call.
        TriggerManager::sharedInstance()->removeAllTriggers();
        // The colon passes the object itself as argument #1, so the first written argument is #2
        // in error messages. The closing return shows that the call came through: after an error
        // the result is the message instead.
        const std::string error = evalScript("ScriptManager:" + call + " return 'added'");
        // A fatal assertion needs a void function, so this one only records the failure, and the
        // caller still gets the list.
        EXPECT_EQ(error, "added");
        return records();
    }
};

// Compares complete records, so that argument conversion, the -1 filling of unused params and the
// fallback for a left-out name are checked together.
TEST_F(ScriptApiTriggersTest, AnAddingCallMakesOneRecordOfItsTypeWithTheNameRules) {
    startScriptedBattle();
    // Numbers lose their fraction (2.7 gives 2) and a numeric string counts as a number ('17'
    // gives 17). A left-out name is empty for most of these calls, but the AI calculation and
    // order-defend calls take the callback's name instead. An explicit nil still gives the AI
    // trigger an empty name, while a table as the name of the support trigger falls back to
    // 'help'. A surplus argument, such as the 5 after 't', is ignored.
    const struct {
        const char* call;
        std::vector<std::string> records;
    } cases[] = {
        {"addOnUnitDestroyedTrigger(-1, -1, 17, 'cb')", {"1 -1 -1 17 -1 -1 -1 cb ''"}},
        {"addOnUnitDestroyedTrigger(0, 2.7, '17', 'cb', 'named')", {"1 0 2 17 -1 -1 -1 cb 'named'"}},
        {"addOnAiCalculationTrigger(true, 'cb')", {"31 1 -1 -1 -1 -1 -1 cb 'cb'"}},
        {"addOnAiCalculationTrigger(false, 'cb', nil)", {"31 0 -1 -1 -1 -1 -1 cb ''"}},
        {"addOnAiCalculationTrigger(nil, 'cb', 'other')", {"31 0 -1 -1 -1 -1 -1 cb 'other'"}},
        {"addOnOrderDefendRetreatTrigger('back')", {"33 -1 -1 -1 -1 -1 -1 back 'back'"}},
        {"addOnOrderDefendSupportTrigger('help', {})", {"34 -1 -1 -1 -1 -1 -1 help 'help'"}},
        {"addOnTurnStartTrigger(0, 2, 1, 'cb', 't', 5)", {"4 0 2 1 -1 -1 -1 cb 't'"}},
        {"addOnUnitCreatedTrigger(0, 3, 'cb', true)", {"38 0 3 -1 -1 -1 -1 cb ''"}},
        {"addOnUnitCreatedTrigger(0, 3, 'cb', 12)", {"38 0 3 -1 -1 -1 -1 cb '12'"}},
        {"addOnUnitSelectedTrigger(0, -1, 2, nil)", {"7 0 -1 2 -1 -1 -1  ''"}},
        {"addOnEnterTileTrigger(3, 4, 0, -1, -1, true, 'enter', 'e')", {"0 3 4 0 -1 -1 -1 stop enter 'e'"}},
        {"addOnEnterTileTrigger(3, 4, 0, -1, -1, nil, 'enter')", {"0 3 4 0 -1 -1 -1 enter ''"}},
        {"addOnUnitSightedTrigger(1, -1, -1, true, 'seen')", {"18 1 -1 -1 -1 -1 -1 stop seen ''"}},
        {"addOnInteractionButtonSelectedTrigger(0, -1, 1, 4, 'button')", {"11 0 -1 1 4 -1 -1 button ''"}},
        {"addOnControllerSelectedTileTrigger(2.9, 3, 'tile')", {"24 2 3 -1 -1 -1 -1 tile ''"}},
        {"addOnGameStartTrigger('go')", {"6 -1 -1 -1 -1 -1 -1 go ''"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(recordsOf(c.call), c.records);
    }
    // One record per tile of the area, the centre first.
    const std::vector<std::string> area = recordsOf("addOnMovedToTileTrigger(5, 5, 0, 2, 1, true, 'moved', 'm')");
    // Tile 5,5 and its six neighbours make seven. The fifth argument, 1, shows up in no param of
    // the first record, which ends in 2 -1 -1. The assertion must stop the test here, as front()
    // on an empty list is undefined.
    ASSERT_EQ(area.size(), 7u);
    EXPECT_EQ(area.front(), "17 5 5 0 2 -1 -1 stop moved 'm'");
}

// Guards the pairing of function and type number, where two similar functions could easily be
// swapped. addOnMovedToTileTrigger has its case in the test above, because one call of it can make
// several records.
TEST_F(ScriptApiTriggersTest, EveryAddingFunctionMakesTheRecordOfItsOwnType) {
    startScriptedBattle();
    // The arguments end in a comma and a space, because the callback and the name are appended to
    // them: "1, 2, " becomes (1, 2, 'cb', 'n').
    const struct {
        const char* name;
        const char* arguments;
        int type;
    } functions[] = {
        {"addOnGameStartTrigger", "", 6},
        {"addOnGameResumeTrigger", "", 19},
        {"addOnTurnStartTrigger", "1, 2, 3, ", 4},
        {"addOnTurnEndTrigger", "1, 2, 3, ", 5},
        {"addOnEnterTileTrigger", "1, 2, 3, 4, 5, false, ", 0},
        {"addOnTileSelectedTrigger", "1, 2, 3, ", 13},
        {"addOnInteractionTileSelectedTrigger", "1, 2, 3, ", 37},
        {"addOnTileDeselectedTrigger", "1, 2, 3, ", 14},
        {"addOnUnitDestroyedTrigger", "1, 2, 3, ", 1},
        {"addOnUnitCapturedTrigger", "1, 2, 3, ", 2},
        {"addOnUnitCreatedTrigger", "1, 2, ", 38},
        {"addOnUnitHasAttackedTrigger", "1, 2, 3, ", 15},
        {"addOnUnitSightedTrigger", "1, 2, 3, false, ", 18},
        {"addOnUnitOccupiedTrigger", "1, 2, 3, ", 3},
        {"addOnUnitMovedTrigger", "1, 2, 3, ", 39},
        {"addOnBunkerClearedTrigger", "1, 2, 3, ", 26},
        {"addOnAiCalculationTrigger", "true, ", 31},
        {"addOnOrderDefendRetreatTrigger", "", 33},
        {"addOnOrderDefendSupportTrigger", "", 34},
        {"addOnUnitBySonarDetectedTrigger", "1, 2, 3, ", 27},
        {"addOnUnitUnloadedTrigger", "1, 2, 3, ", 16},
        {"addOnUnitPurchasedTrigger", "1, ", 32},
        {"addOnUnitRotatedTrigger", "1, ", 36},
        {"addOnUnitSelectedTrigger", "1, 2, 3, ", 7},
        {"addOnUnitDeselectedTrigger", "1, 2, 3, ", 8},
        {"addOnUnitSuppliedTrigger", "1, 2, 3, ", 9},
        {"addOnUnitInstantSuppliedTrigger", "1, 2, 3, ", 10},
        {"addOnInteractionButtonSelectedTrigger", "1, 2, 3, 4, ", 11},
        {"addOnInteractionButtonDeselectedTrigger", "1, 2, 3, 4, ", 12},
        {"addOnControllerConnectedTrigger", "", 20},
        {"addOnControllerDisconnectedTrigger", "", 21},
        {"addOnControllerButtonPressedTrigger", "1, ", 22},
        {"addOnControllerButtonReleasedTrigger", "1, ", 23},
        {"addOnControllerSelectedTileTrigger", "1, 2, ", 24},
        {"addOnControllerDeselectedTileTrigger", "1, 2, ", 25},
        {"addOnMineDetectedTrigger", "1, 2, 3, ", 29},
        {"addOnMineDisamedTrigger", "1, ", 28},
        {"addOnMineTriggeredTrigger", "1, 2, 3, ", 30},
        {"addOnSquadDestroyedTrigger", "1, ", 35},
        {"addOnTransformedTrigger", "1, 2, 3, ", 40},
    };
    for (const auto& function : functions) {
        SCOPED_TRACE(function.name);
        const std::vector<std::string> added =
            recordsOf(std::string(function.name) + "(" + function.arguments + "'cb', 'n')");
        ASSERT_EQ(added.size(), 1u);
        // The type is the text before the first space, so "39 1 2 3 ..." yields "39" and cannot be
        // mistaken for type 3.
        EXPECT_EQ(added.front().substr(0, added.front().find(' ')), std::to_string(function.type));
        EXPECT_NE(added.front().find(" cb 'n'"), std::string::npos) << added.front();
        // One number fewer puts the callback where a number belongs.
        const std::string arguments = function.arguments;
        // Leaves out the functions that start with the callback or with a boolean, since they
        // would not complain about a missing number.
        if (!arguments.empty() && arguments[0] == '1') {
            // The string must not look like a number: '17' would be converted and accepted.
            const std::string error = evalScript("ScriptManager:" + std::string(function.name) + "('x')");
            EXPECT_NE(error.find(std::string("'ScriptManager.") + function.name + "'.\n     argument #2 is 'string'; "
                                 "'number' expected."),
                      std::string::npos)
                << error;
        }
    }
}

TEST_F(ScriptApiTriggersTest, RemovalGoesByNameOrTakesEveryRecordAndChecksItsArguments) {
    startScriptedBattle();
    // Pushed without the script and with an empty name, to show that removing '' does not sweep up
    // unnamed records.
    TriggerManager::sharedInstance()->push(new TriggerData(6, -1, -1, -1, -1, -1, -1, "level", "", false));
    // The AI trigger has no name argument and therefore carries its callback's name, which is how
    // 'think' finds it. An empty or nil name removes nothing and raises no error.
    ASSERT_EQ(evalScript("ScriptManager:addOnUnitDestroyedTrigger(-1, -1, 17, 'cb') "
                         "ScriptManager:addOnAiCalculationTrigger(true, 'think') "
                         "ScriptManager:addOnUnitCreatedTrigger(0, 3, 'cb', 'spawned') "
                         "ScriptManager:removeTrigger('think') ScriptManager:removeTrigger('') "
                         "ScriptManager:removeTrigger(nil) return 'removed'"),
              "removed");
    EXPECT_EQ(records(), (std::vector<std::string>{"6 -1 -1 -1 -1 -1 -1 level ''", "1 -1 -1 17 -1 -1 -1 cb ''",
                                                   "38 0 3 -1 -1 -1 -1 cb 'spawned'"}));
    // An expected '[no object]' means that no further argument is allowed. The removal functions
    // thus refuse surplus arguments, unlike the adding ones. A number does not pass for a boolean
    // either, although nil does.
    const struct {
        const char* call;
        const char* error;
    } errors[] = {
        {"removeTrigger()", "'ScriptManager.removeTrigger()'.\n     argument #2 is '[no object]'; 'string' expected."},
        {"removeTrigger('a', 1)", "'ScriptManager.removeTrigger()'.\n     argument #3 is 'number'; '[no object]'"},
        {"removeAllTriggers(1)", "'ScriptManager.removeAllTriggers()'.\n     argument #2 is 'number'; '[no object]'"},
        {"addOnUnitDestroyedTrigger(-1, -1, 17)", "argument #5 is '[no object]'; 'string' expected."},
        {"addOnUnitDestroyedTrigger(-1, -1, 17, {})", "argument #5 is 'table'; 'string' expected."},
        {"addOnEnterTileTrigger(1, 2, 3, 4, 5, 1, 'cb')", "argument #7 is 'number'; 'boolean' expected."},
        {"addOnAiCalculationTrigger(1, 'cb')",
         "'ScriptManager.addOnAiCalculationTrigger'.\n     argument #2 is 'number'; 'boolean' expected."},
    };
    for (const auto& test : errors) {
        SCOPED_TRACE(test.call);
        const std::string error = evalScript(std::string("ScriptManager:") + test.call);
        EXPECT_NE(error.find(test.error), std::string::npos) << error;
    }
    // Three records survived the removals above, so any other count means that a refused call had
    // an effect.
    EXPECT_EQ(records().size(), 3u) << "a failed call adds and removes nothing";
    EXPECT_EQ(evalScript("ScriptManager:removeAllTriggers() return 'all'"), "all");
    EXPECT_EQ(records(), std::vector<std::string>());
}

// The first two params are -1 and match a unit of any owner, while the third names the unit.
TEST_F(ScriptApiTriggersTest, ARecordForAUnitOfAnyPlayerFiresForThatUnitOnly) {
    startScriptedBattle("function gone(unit) log('gone') end");
    ASSERT_EQ(evalScript("ScriptManager:addOnUnitDestroyedTrigger(-1, -1, 3, 'gone') return 'added'"), "added");
    // The wrong unit has to go first: were unit 3 destroyed before it, a trigger that ignores the
    // id could not be told from a correct one.
    UnitFactory::sharedInstance()->destroyUnit(Unit::getUnitById(2));
    EXPECT_EQ(said(), "");
    UnitFactory::sharedInstance()->destroyUnit(Unit::getUnitById(3));
    EXPECT_EQ(said(), "gone");
}

} // namespace
