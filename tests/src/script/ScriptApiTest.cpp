/*
 * Tests the layer between Lua and the C++ script functions: checking arguments, reading them,
 * pushing results, and the bound templates that do all three from a function's signature. Small
 * probe functions pass values through the helpers, and countedRegistration installs them beside
 * the real API. That registration runs as a module loader, so nothing exists until a script's
 * first require, and tests call required() before they use ScriptManager. No battle runs here, so
 * real API functions are called only for their checks and their idle results.
 */
#include "src/script/ScriptApi.h"

#include "src/script/ScriptApiBinder.h"
#include "src/script/ScriptApiHelpers.h"
#include "support/LuaScripts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// Bodies that hand back what the helpers read, added to ScriptManager beside the real functions.
int probeInt(lua_State* L) {
    // Position 1 holds the ScriptManager table from the colon call, so the listed kinds start at
    // position 2 and the reads use the same numbering. The check comes first because a mismatch
    // raises a Lua error and the read is never reached.
    checkManagerCall(L, {kGNLuaNumber});
    return returnNumber(L, readInt(L, 2));
}

int probeOptional(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber, kGNLuaOptionalNumber});
    // A missing optional number reads as -1, so the caller cannot tell it from a script that
    // passed -1.
    return returnNumber(L, readOptionalInt(L, 3));
}

int probeFloat(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber});
    // The value passes through a float on its way back to Lua's double. 0.5 survives unchanged,
    // but 0.1 no longer equals the script's 0.1.
    return returnNumber(L, readFloat(L, 2));
}

int probeString(lua_State* L) {
    checkManagerCall(L, {kGNLuaString});
    // The brackets make an empty string visible: nil reads as an empty text and comes back as
    // "[]".
    const std::string text = "[" + readString(L, 2) + "]";
    // Pushed with its length, so a zero byte inside the text does not cut it short.
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int probeBoolean(lua_State* L) {
    checkManagerCall(L, {kGNLuaBoolean});
    return returnBoolean(L, readBoolean(L, 2));
}

int probeList(lua_State* L) {
    checkManagerCall(L, {kGNLuaTable});
    std::string text;
    for (const int32_t value : readIntList(L, 2)) {
        text += std::to_string(value) + ";";
    }
    lua_pushstring(L, text.c_str());
    return 1;
}

int probeLateEnd(lua_State* L) {
    // Position 2 must be a string and position 5 must be empty. Positions 3 and 4 are not looked
    // at, so a script may pass anything there.
    checkManagerCall(L, {kGNLuaString}, endCheckAt(5));
    return returnNothing(L);
}

int probeNoEnd(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber}, kNoEndCheck);
    return returnNothing(L);
}

int probeNothing(lua_State* L) {
    checkManagerCall(L, {kGNLuaNumber});
    // Pushes no value of its own: the script gets back whatever is on top of the stack, here the
    // last argument, so probeNothing(5) gives 5.
    return returnNothing(L);
}

int probeLaunch(lua_State* L) {
    checkManagerCall(L, {kGNLuaBoolean});
    const bool wait = readBoolean(L, 2);
    // The id is taken whether or not the script waits. Without waiting it is returned; with
    // waiting the coroutine yields its negative.
    return returnLaunch(L, nextLaunchId(), wait);
}

int probeUnitAt(lua_State* L) {
    // Here the name for the error text and the kind of argument 1 are given explicitly, so a
    // failure reports Unit.getUnitAt although the script called probeUnitAt.
    checkCall(L, "Unit.getUnitAt", {classTable("Unit"), kGNLuaNumber, kGNLuaNumber});
    return returnObject(L, nullptr, "Unit");
}

// What the bound probes were given.
std::string boundSeen;

// The five parameters take positions 2 to 6 in this order, so position 7 must be empty. Returning
// number + 1 shows that the result comes from this function and is not an argument handed back.
int32_t boundValues(int32_t number, float single, bool flag, const std::string& text, const std::vector<int32_t>& list) {
    boundSeen = std::to_string(number) + " " + std::to_string(single) + " " + (flag ? "true" : "false") + " " + text;
    for (const int32_t value : list) {
        boundSeen += " " + std::to_string(value);
    }
    return number + 1;
}

bool boundNot(bool flag) {
    return !flag;
}

void boundNothing(double seconds) {
    boundSeen = std::to_string(seconds);
}

// The 4 given to bound moves the end check of boundLateEnd to position 4. Its only parameter sits
// at 2, so 3 goes unchecked. boundClosedByBang ends the function name in error texts with "!"
// instead of a full stop.
const ScriptApiRows kProbeRows = {
    {"probeInt", probeInt},         {"probeOptional", probeOptional}, {"probeFloat", probeFloat},
    {"probeString", probeString},   {"probeBoolean", probeBoolean},   {"probeList", probeList},
    {"probeLateEnd", probeLateEnd}, {"probeNoEnd", probeNoEnd},       {"probeNothing", probeNothing},
    {"probeLaunch", probeLaunch},
    {"boundValues", bound<&boundValues>}, {"boundNot", bound<&boundNot>},
    {"boundLateEnd", bound<&boundNothing, 4>}, {"boundBang", boundClosedByBang<&boundNot>},
};
const ScriptApiRows kUnitProbeRows = {{"probeUnitAt", probeUnitAt}};

int registrations = 0;

// The registration as the script manager installs it, counted, with the probes beside it.
int countedRegistration(lua_State* L) {
    ++registrations;
    // The API's class tables are registered first, then the probes are added to them by table
    // name. The result count is passed on because require looks at what a loader returns.
    const int results = registerScriptApi(L);
    addScriptApiFunctions(L, "ScriptManager", kProbeRows);
    addScriptApiFunctions(L, "Unit", kUnitProbeRows);
    return results;
}

// A loader after the registration that knows the modules "first" and "second".
int knownModules(lua_State* L) {
    const std::string name = lua_tostring(L, 1);
    if (name != "first" && name != "second") {
        // require collects strings returned by loaders into its "not found" message and goes on
        // searching. A returned function ends the search instead.
        lua_pushstring(L, "\n\tnot a known module");
        return 1;
    }
    // Leaves the compiled chunk on the stack as the loader. require runs it and keeps its value,
    // so require 'first' gives "first loaded".
    luaL_loadstring(L, ("return '" + name + " loaded'").c_str());
    return 1;
}

class ScriptApiTest : public ::testing::Test, public kmtest::LuaStackFixture {
protected:
    void SetUp() override {
        // The counter is a global that outlives each test, so it starts again from 0 here.
        registrations = 0;
        // The loader added last is asked first. knownModules must therefore be added before the
        // registration, or it would find "first" and end the search with the API never installed.
        stack->addLuaLoader(knownModules);
        stack->addLuaLoader(countedRegistration);
    }
    // The API as a script sees it after its first require.
    void required() { ASSERT_EQ(run("require 'first'"), ""); }
};

TEST_F(ScriptApiTest, TheApiAppearsWithTheFirstRequireOfAModuleNotYetLoaded) {
    EXPECT_EQ(eval("return type(ScriptManager)"), "nil");
    EXPECT_EQ(eval("return require 'first'"), "first loaded");
    EXPECT_EQ(registrations, 1);
    EXPECT_EQ(eval("return tolua.type(ScriptManager)"), "class ScriptManager");
    EXPECT_EQ(eval("return type(ScriptManager) .. type(Unit) .. type(HexTile) .. type(GameObject) .. "
                   "type(OrderMessageData)"),
              "tabletabletabletabletable");

    EXPECT_EQ(eval("return require 'first'"), "first loaded");
    EXPECT_EQ(registrations, 1) << "a loaded module consults no loader";
    EXPECT_EQ(eval("return require 'second'"), "second loaded");
    // Each require of a module not yet loaded goes through the loaders again, so the API is
    // registered a second time, and registering must be repeatable.
    EXPECT_EQ(registrations, 2);
    EXPECT_EQ(eval("return ScriptManager:probeInt(7)"), "7") << "registering again changes nothing";

    const std::string missing = run("require 'nowhere'");
    EXPECT_NE(missing.find("module 'nowhere' not found"), std::string::npos) << missing;
    // A require that fails has also passed through the registration, which makes three.
    EXPECT_EQ(registrations, 3);
}

TEST_F(ScriptApiTest, ArgumentsAreReadByTheirKind) {
    required();
    // Whole numbers are cut towards zero (-2.7 gives -2) and held within the 32-bit range, so
    // 2147483648 becomes 2147483647 and not a negative number. 0/0 is not a number and reads as 0.
    // Numeric strings are accepted, even with spaces around them. List items are more lenient than
    // arguments: 'x' and a nil gap read as 0, and the gap keeps its place.
    const struct {
        const char* call;
        const char* result;
    } cases[] = {
        {"probeInt(3.9)", "3"},
        {"probeInt(-0.5)", "0"},
        {"probeInt(-2.7)", "-2"},
        {"probeInt('4')", "4"},
        {"probeInt(' 12 ')", "12"},
        {"probeInt(1e300)", "2147483647"},
        {"probeInt(-1e300)", "-2147483648"},
        {"probeInt(2147483648)", "2147483647"},
        {"probeInt(1/0)", "2147483647"},
        {"probeInt(-1/0)", "-2147483648"},
        {"probeInt(0/0)", "0"},
        {"probeOptional(1)", "-1"},
        {"probeOptional(1, 6.5)", "6"},
        {"probeFloat(0.1) == 0.1", "false"},
        {"probeFloat(0.5)", "0.5"},
        {"probeFloat(1e300)", "inf"},
        {"probeFloat(-1e300)", "-inf"},
        {"probeString('text')", "[text]"},
        {"probeString(nil)", "[]"},
        {"probeString(12)", "[12]"},
        {"probeString('a\\0b') == '[a\\0b]'", "true"},
        {"probeBoolean(true)", "true"},
        {"probeBoolean(nil)", "false"},
        {"probeList({})", ""},
        {"probeList({1, 2.9, 'x', -3})", "1;2;0;-3;"},
        {"probeList({1, 2, nil, 4})", "1;2;0;4;"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.call);
        // The row is appended to "return ScriptManager:", so it can hold a whole expression such
        // as a comparison.
        EXPECT_EQ(eval(std::string("return ScriptManager:") + test.call), test.result);
    }
}

TEST_F(ScriptApiTest, AFailedCheckNamesTheFunctionThePositionAndBothTypes) {
    required();
    // An argument left out is '[no object]', while a written nil is 'nil' and still counts as an
    // argument, so probeInt(1, nil) fails the end check. Strings and booleans accept nil; numbers
    // and tables do not.
    const struct {
        const char* call;
        const char* error;
    } cases[] = {
        // Dot syntax: the first argument is not the class table. The runtime drops the message's mark.
        {"ScriptManager.probeInt(5)", ": error in function 'ScriptManager.probeInt'.\n     argument #1 is "
                                      "'number'; 'ScriptManager' expected."},
        {"ScriptManager:probeInt(nil)", "argument #2 is 'nil'; 'number' expected."},
        {"ScriptManager:probeInt()", "argument #2 is '[no object]'; 'number' expected."},
        {"ScriptManager:probeInt('four')", "argument #2 is 'string'; 'number' expected."},
        {"ScriptManager:probeString()", "argument #2 is '[no object]'; 'string' expected."},
        {"ScriptManager:probeString({})", "argument #2 is 'table'; 'string' expected."},
        {"ScriptManager:probeBoolean(0)", "argument #2 is 'number'; 'boolean' expected."},
        {"ScriptManager:probeList(nil)", "argument #2 is 'nil'; 'table' expected."},
        {"ScriptManager:probeInt(1, 2)", "error in function 'ScriptManager.probeInt'.\n     argument #3 is "
                                         "'number'; '[no object]' expected."},
        {"ScriptManager:probeInt(1, nil)", "argument #3 is 'nil'; '[no object]' expected."},
        {"ScriptManager:probeOptional(1, 2, 3)", "argument #4 is 'number'; '[no object]' expected."},
        {"ScriptManager:probeLateEnd('key', 1, 2, 3)", "argument #5 is 'number'; '[no object]' expected."},
        {"Unit.probeUnitAt(1, 2)",
         ": error in function 'Unit.getUnitAt'.\n     argument #1 is 'number'; 'Unit'"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.call);
        const std::string error = run(test.call);
        EXPECT_NE(error.find(test.error), std::string::npos) << error;
        EXPECT_EQ(error.rfind("test:1: ", 0), 0u) << "the script position comes first: " << error;
    }
    EXPECT_EQ(run("ScriptManager:probeLateEnd('key', {}, print)"), "")
        << "the positions before the end check";
    EXPECT_EQ(run("ScriptManager:probeNoEnd(1, 2, 3, 4)"), "") << "no end check";
}

TEST_F(ScriptApiTest, ResultsArePushedByTheirKind) {
    required();
    // returnObject turns a null pointer into nil. -2147483649 comes back as -2147483648 because
    // floats of that size lie too far apart to hold the last digit.
    const struct {
        const char* call;
        const char* result;
    } cases[] = {
        {"return ScriptManager:probeNothing(5)", "5"},
        {"return Unit:probeUnitAt(1, 2)", "nil"},
        {"return ScriptManager:probeBoolean(1 == 1)", "true"},
        {"return ScriptManager:probeFloat(-2147483649)", "-2147483648"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.call);
        EXPECT_EQ(eval(test.call), test.result);
    }
}

TEST_F(ScriptApiTest, ALaunchReturnsItsIdOrYieldsMinusItInACoroutineOnly) {
    required();
    ASSERT_EQ(run("first = ScriptManager:probeLaunch(false) second = ScriptManager:probeLaunch(nil)"), "");
    EXPECT_EQ(eval("return second - first"), "1") << "consecutive ids";
    EXPECT_EQ(eval("return first > 0"), "true");

    // Only creates the coroutine. No id is taken until the first resume, which is why the next
    // check expects second + 1.
    ASSERT_EQ(run("waiter = coroutine.create(function() local got = ScriptManager:probeLaunch(true) "
                  "return 'resumed with ' .. tostring(got) end)"),
              "");
    EXPECT_EQ(eval("local ok, yielded = coroutine.resume(waiter) return yielded == -(second + 1)"), "true");
    // This resume passes no values, so the waiting call gives nil: the script never sees the id of
    // a launch it waited for.
    EXPECT_EQ(eval("local ok, text = coroutine.resume(waiter) return text"), "resumed with nil");

    // The main script is not a coroutine, so Lua itself refuses the yield with this message.
    const std::string error = run("ScriptManager:probeLaunch(true)");
    EXPECT_NE(error.find("attempt to yield across metamethod/C-call boundary"), std::string::npos) << error;
}

// A bound function checks, reads and answers by the signature of what it calls; the manager's methods and
// task commands do nothing while no battle runs a script, the "...Ex" forms still giving their launch ids.
TEST_F(ScriptApiTest, BoundFunctionsCheckReadAndAnswerByTheirSignatures) {
    required();
    boundSeen.clear();
    // 3.9 is read as 3 and comes back as 4, and 5.5 in the list is read as 5.
    EXPECT_EQ(eval("return ScriptManager:boundValues(3.9, 0.5, 1 == 1, 'x', {4, 5.5})"), "4");
    EXPECT_EQ(boundSeen, "3 0.500000 true x 4 5");
    EXPECT_EQ(eval("return ScriptManager:boundNot(nil)"), "true");
    ASSERT_EQ(run("ScriptManager:boundLateEnd(2.25, print)"), "") << "position 3 is not looked at";
    EXPECT_EQ(boundSeen, "2.250000");

    // moveUnit and moveUnitEx differ at position 5: the plain form takes a string there, the Ex
    // form the wait flag as a boolean.
    const struct {
        const char* call;
        const char* error;
    } errors[] = {
        {"ScriptManager:boundValues(1, 2, 3)", "'ScriptManager.boundValues'.\n     argument #4 is 'number'; 'boolean'"},
        {"ScriptManager:boundValues(1, 2, true, 'x', 5)", "argument #6 is 'number'; 'table' expected."},
        {"ScriptManager:boundValues(1, 2, true, 'x', {}, 6)", "argument #7 is 'number'; '[no object]' expected."},
        {"ScriptManager:boundLateEnd(1, 2, 3, 4)", "argument #4 is 'number'; '[no object]' expected."},
        {"ScriptManager:boundBang(0)", "error in function 'ScriptManager.boundBang'!\n     argument #2 is 'number'"},
        {"ScriptManager:moveUnitEx(1, 2, 3, 'yes')", "'ScriptManager.moveUnitEx'.\n     argument #5 is 'string'; 'boolean'"},
        {"ScriptManager:moveUnit(1, 2, 3, false)", "argument #5 is 'boolean'; 'string' expected."},
    };
    for (const auto& test : errors) {
        SCOPED_TRACE(test.call);
        const std::string error = run(test.call);
        EXPECT_NE(error.find(test.error), std::string::npos) << error;
    }

    EXPECT_EQ(eval("return ScriptManager:gainGold(0, 7)"), "7") << "nothing called, the top handed back";
    EXPECT_EQ(eval("return ScriptManager:getMissionStatus(1)"), "1");
    EXPECT_EQ(eval("return ScriptManager:moveCamera(1, 2, 1.5, 0.5, 'done')"), "done");
    // Both pass false for waiting, as this chunk runs outside a coroutine and could not yield. The
    // ids are consecutive because the two functions draw on one counter.
    ASSERT_EQ(run("first = ScriptManager:moveUnitEx(1, 2, 3, false) second = ScriptManager:attackUnitEx(1, 2, false)"),
              "");
    EXPECT_EQ(eval("return second - first"), "1") << "each form takes the next launch id";
}

TEST(ScriptApiDeathTest, TheFirstLaunchIdOfTheProgramIsTwo) {
    // The threadsafe style starts the test program again for the child process instead of only
    // forking, so a counter already moved on by earlier tests is not inherited. The child reports
    // through its exit code, 0 only for the ids 2 and 3.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a fresh run of the test program, so that no other test has taken an id.
    EXPECT_EXIT(
        {
            const int32_t first = nextLaunchId();
            const int32_t second = nextLaunchId();
            std::exit(first == 2 && second == 3 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
