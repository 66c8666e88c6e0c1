/*
 * Runs short scripts against the engine's Lua bindings and compares the printed result or the
 * error text. The cases cover argument forms, invalid self values, the node tree rules, constants
 * and paths outside the resource folder. Rows of one test share a Lua state, so globals set by
 * earlier code stay visible to later rows. Bindings that need drawing use a second fixture, which
 * adds a Lua state to the particle set-up.
 */
#include "gannet/script_support/lua/LuaEngineBindings.h"

#include "gannet/base_nodes/GNNode.h"
#include "gannet/platform/GNApplication.h"
#include "gannet/script_support/lua/GNLuaBinding.h"
#include "gannet/particle_nodes/ParticleFixture.h"
#include "support/LuaScripts.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>

using namespace gannet;

namespace {

class LuaEngineBindingsTest : public testing::Test, public kmtest::LuaStackFixture {
protected:
    void setGlobal(const char* name, GNObject* object, const char* type) {
        gnLuaPushObject(L, object, type);
        lua_setglobal(L, name);
    }
};

class QuietApplication : public GNApplication {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void applicationWillTerminate() override {}
};

// Lives outside the test because the probe is a lambda without captures. It has to be reset before
// the call that is checked.
bool guardEnded = false;

struct Guard {
    ~Guard() { guardEnded = true; }
};

const GNLuaFunctionRow kProbeRows[] = {
    // An argument error raised while a local with a destructor lives.
    {"guarded",
     [](lua_State* L) -> int {
         // An argument error that left by a plain longjmp would skip this destructor. The flag it
         // sets shows that the C++ frame was unwound before the error reached the script.
         Guard guard;
         gnLuaCheckArguments(L, "guarded", {kGNLuaNumber});
         return 0;
     }},
    {"exhausted", [](lua_State*) -> int { throw std::bad_alloc(); }},
};

} // namespace

TEST_F(LuaEngineBindingsTest, ErrorsUnwindTheBindingAndNativeExceptionsBecomeLuaErrors) {
    // Taken by reference, so the address passed on is that of the table row and not of a copy that
    // ends with each pass.
    for (const GNLuaFunctionRow& row : kProbeRows) {
        gnLuaPushFunction(L, &row);
        lua_setglobal(L, row.name);
    }
    guardEnded = false;
    const std::string error = run("guarded('not a number')");
    EXPECT_TRUE(guardEnded);
    // Finding the text at position 0 makes this a test of how the message starts.
    EXPECT_EQ(error.rfind("test:1: error in function 'guarded'.", 0), 0u) << error;
    EXPECT_NE(error.find("argument #1 is 'string'; 'number' expected."), std::string::npos) << error;

    EXPECT_EQ(run("exhausted()"), "test:1: error in function 'exhausted': std::bad_alloc");
    // The same call goes through a bare lua_pcall, to see that the exception arrives as an
    // ordinary run-time error status. The message it leaves is dropped by the lua_settop below.
    luaL_loadstring(L, "exhausted()");
    EXPECT_EQ(lua_pcall(L, 0, 0, 0), LUA_ERRRUN);
    lua_settop(L, 0);
}

TEST_F(LuaEngineBindingsTest, PointsAndSizesAreTakenAsTwoNumbersOrOneValue) {
    GNNode* node = GNNode::create();
    setGlobal("node", node, "GNNode");
    // The values change from row to row, so a setter that did nothing would show the earlier
    // numbers: the lens is created at 1,2 and must report 7,8. The fractions 0.5, 0.25 and 0.75
    // have exact binary forms and print without stray digits.
    const struct {
        const char* code;
        const char* result;
    } cases[] = {
        {"node:setAnchorPoint(0.5, 0.25) local p = node:getAnchorPoint() return p.x .. ',' .. p.y", "0.5,0.25"},
        {"node:setAnchorPoint(GNPoint:new(0.75, 0.5)) local p = node:getAnchorPoint() return p.x .. ',' .. p.y",
         "0.75,0.5"},
        {"node:setContentSize(30, 40) local s = node:getContentSize() return s.width .. ',' .. s.height", "30,40"},
        {"node:setContentSize(GNSize:new(5, 6)) local s = node:getContentSize() return s.width .. ',' .. s.height",
         "5,6"},
        {"local l = GNLens3D:create(1, GNSize:new(4, 4), GNPoint:new(1, 2), 5) l:setPosition(7, 8) "
         "local p = l:getPosition() return p.x .. ',' .. p.y",
         "7,8"},
        {"local r = GNRipple3D:create(1, GNSize:new(4, 4), GNPoint:new(1, 2), 5, 2, 1) "
         "r:setPosition(GNPoint:new(3, 4)) local p = r:getPosition() return p.x .. ',' .. p.y",
         "3,4"},
        {"local t = GNTwirl:create(1, GNSize:new(4, 4), GNPoint:new(1, 2), 2, 1) t:setPosition(9, 9) "
         "return t:getPosition().x",
         "9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eval(c.code), c.result) << c.code;
    }
}

TEST_F(LuaEngineBindingsTest, AWrongFormOrAnEndedSelfRaisesAnErrorNamingTheFunction) {
    GNNode* node = GNNode::create();
    setGlobal("node", node, "GNNode");
    // The colon call passes the node as argument #1, so the first value in the brackets is #2. A
    // single argument is measured against the one-value form, which is why setAnchorPoint(1) asks
    // for a GNPoint, although 1 would do as the first of two numbers.
    const struct {
        const char* code;
        const char* start;
    } cases[] = {
        {"node:setAnchorPoint('a', 1)", "error in function 'setAnchorPoint'.\n     argument #2 is 'string'; "},
        {"node:setAnchorPoint(1)", "error in function 'setAnchorPoint'.\n     argument #2 is 'number'; 'GNPoint'"},
        {"node:setAnchorPoint(1, 2, 3)", "error in function 'setAnchorPoint'.\n     argument #2"},
        {"node:setContentSize(GNPoint:new(1, 2))", "error in function 'setContentSize'.\n     argument #2 is 'GNPoint'"},
        {"node:setAnchorPoint(nil)", "error in function 'setAnchorPoint'.\n     argument #2"},
        {"GNNode.setAnchorPoint(nil, 1, 1)", "invalid 'self' in function 'setAnchorPoint'"},
        {"GNNode.setContentSize(nil, 1, 1)", "invalid 'self' in function 'setContentSize'"},
        {"GNLens3D.setPosition(nil, 1, 1)", "invalid 'self' in function 'setPosition'"},
        {"node:getTag(1)", "error in function 'getTag'.\n     argument #2 is 'number'; '[no object]' expected."},
        {"GNApplication.isIOS64bit(nil)", "invalid 'self' in function 'isIOS64bit'"},
    };
    for (const auto& c : cases) {
        // Every error carries the script position of the call.
        const std::string error = run(c.code);
        EXPECT_EQ(error.rfind(std::string("test:1: ") + c.start, 0), 0u) << c.code << " gave " << error;
    }
}

TEST_F(LuaEngineBindingsTest, ApplicationsAreAskedWhileTheyLive) {
    {
        QuietApplication application;
        const TargetPlatform platform = application.getTargetPlatform();
        const bool phoneOrTablet = platform == kTargetIphone || platform == kTargetIpad;
        // The script keeps the application in a global, so the same Lua value can be used again
        // once the C++ object has ended with this block.
        EXPECT_EQ(eval("application = GNApplication:sharedApplication() return application:isIOS64bit()"),
                  phoneOrTablet ? "true" : "false");
        EXPECT_EQ(eval("return application:getTargetPlatform()"), std::to_string(platform));
    }
    EXPECT_EQ(eval("return application:isIOS64bit()"), "error: test:1: invalid 'self' in function 'isIOS64bit'");
    EXPECT_EQ(eval("return GNApplication:sharedApplication()"), "nil");
}

TEST_F(LuaEngineBindingsTest, NodesRefuseWhatWouldBreakTheTree) {
    run("parent = GNNode:create() child = GNNode:create() parent:addChild(child, 3, 8)");
    // The order matters, since child stays under parent until the last row removes it. Indexes
    // into getChildren count from 0, and one out of range gives nil. In the cycle row other is
    // first put below child, so adding parent to it would close the loop parent, child, other,
    // parent; the refusal has to look further than the node itself.
    const struct {
        const char* code;
        const char* result;
    } cases[] = {
        {"return parent:getChildByTag(8) == child", "true"},
        {"return parent:getChildren():count() .. ' ' .. parent:getChildren():objectAtIndex(0):getZOrder()", "1 3"},
        {"return parent:getChildren():objectAtIndex(1)", "nil"},
        {"return parent:getChildren():objectAtIndex(-1)", "nil"},
        {"return child:getParent() == parent", "true"},
        {"GNNode:create():addChild(child)",
         "error: test:1: error in function 'addChild': the child already has a parent"},
        {"parent:addChild(parent)", "error: test:1: error in function 'addChild': a node cannot contain itself"},
        {"local other = GNNode:create() child:addChild(other) other:addChild(parent) return 1",
         "error: test:1: error in function 'addChild': a node cannot contain itself"},
        {"parent:removeChild(child, true) return parent:getChildrenCount()", "0"},
    };
    for (const auto& c : cases) {
        std::string result;
        // Error and result come back separately here and are joined under the same "error: "
        // prefix that eval uses.
        const std::string error = kmtest::runLua(L, c.code, &result);
        EXPECT_EQ(error.empty() ? result : "error: " + error, c.result) << c.code;
    }
}

TEST_F(LuaEngineBindingsTest, MenusParticlesAndTheirConstantsAreThere) {
    // Constants are joined without separators, so "-1-12" stands for -1, -1 and 2. Creating
    // something from a path outside the resource folder gives nil and raises no error. The last
    // row writes a field of a point and reads it back: 5 + 2 is 7.
    const struct {
        const char* code;
        const char* result;
    } cases[] = {
        {"return kGNMenuHandlerPriority .. kGNMenuStateWaiting .. kGNMenuStateTrackingTouch", "-12801"},
        {"return kGNParticleDurationInfinity .. kParticleStartSizeEqualToEndSize .. kGNPositionTypeGrouped", "-1-12"},
        {"return kGNTransitionOrientationLeftOver .. kGNTransitionOrientationDownOver", "01"},
        {"local item = GNMenuItem:create() item:setEnabled(false) return item:isEnabled()", "false"},
        {"local menu = GNMenu:createWithItem(GNMenuItem:create()) return menu:getChildrenCount()", "1"},
        {"local t = GNMenuItemToggle:create(GNMenuItem:create()) t:addSubItem(GNMenuItem:create()) "
         "t:setSelectedIndex(1) return t:getSelectedIndex()",
         "1"},
        {"local p = GNParticleSystem:createWithTotalParticles(10) p:setSpeed(3) "
         "p:setGravity(GNPoint:new(1, -2)) return p:getSpeed() .. ',' .. p:getGravity().y .. ',' .. "
         "p:getTotalParticles()",
         "3,-2,10"},
        {"return GNParticleSystemQuad:create('../outside.plist')", "nil"},
        {"return GNParticleSystem:create('/etc/passwd')", "nil"},
        {"return GNParticleBatchNode:create('/etc/a.png')", "nil"},
        {"return GNMenuItemImage:create('/etc/a.png', 'b.png')", "nil"},
        {"local p = GNPoint:new(1, 2) p.x = 5 return p.x + p.y", "7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eval(c.code), c.result) << c.code;
    }
}

namespace {

// Drawing nodes and grid effects need the GL context.
class LuaDrawingBindingsTest : public kmtest::ParticleFixture {
protected:
    void SetUp() override {
        kmtest::ParticleFixture::SetUp();
        lua = std::make_unique<kmtest::LuaStackFixture>();
    }
    void TearDown() override {
        // Reverse order of SetUp: the Lua state closes, and lets go of what it holds, while the
        // base fixture is still set up.
        lua.reset();
        kmtest::ParticleFixture::TearDown();
    }
    // A pointer and not a base class, because the state is to be made after the base SetUp has
    // run, not when the test object is built.
    std::unique_ptr<kmtest::LuaStackFixture> lua;
};

} // namespace

TEST_F(LuaDrawingBindingsTest, ParticleSystemsAndGridEffectsRunFromScripts) {
    // The flip action is started on one node and then offered to a second, which must fail; pcall
    // turns that error into false. The running count is taken before the actions are stopped, so
    // the text is 1 followed by false.
    const struct {
        const char* code;
        const char* result;
    } cases[] = {
        {"local p = GNParticleSystemQuad:createWithTotalParticles(10) p:setEmissionRate(5) "
         "return p:getEmissionRate() .. ',' .. p:getTotalParticles()",
         "5,10"},
        {"return GNParticleFire:create():getTotalParticles() > 0", "true"},
        {"local node = GNNode:create() local f = GNFlipX3D:create(1) node:runAction(f) "
         "local again = pcall(node.runAction, GNNode:create(), f) "
         "local running = node:numberOfRunningActions() node:stopAllActions() return running .. tostring(again)",
         "1false"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lua->eval(c.code), c.result) << c.code;
    }
}
