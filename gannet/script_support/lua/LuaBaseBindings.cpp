// The engine's base classes as scripts see them: objects, nodes, layers, arrays, points, sizes and the
// application.

#include "gannet/base/GNArray.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/base_nodes/GNNodeRGBA.h"
#include "gannet/layers_scenes/GNLayer.h"
#include "gannet/platform/GNApplication.h"
#include "gannet/script_support/lua/GNLuaAccessors.h"
#include "gannet/script_support/lua/LuaEngineBindings.h"
#include "gannet/script_support/lua/ToluaFixups.h"
#include "gannet/actions/GNAction.h"

namespace gannet {

// The three classes that the rows below pass to gnLuaGetter, gnLuaSetter or gnLuaAction. The other
// classes here have handwritten functions that give their type name as a string.
GN_LUA_SCRIPT_TYPE(GNNode);
GN_LUA_SCRIPT_TYPE(GNNodeRGBA);
GN_LUA_SCRIPT_TYPE(GNLayer);

namespace {

// Values Lua owns.
int collectPoint(lua_State* L) {
    // The value was made with new in gnLuaPushValue, so delete is its match. The cast has to name
    // the same type as that new, because tolua hands back a void pointer.
    delete static_cast<GNPoint*>(tolua_tousertype(L, 1, nullptr));
    return 0;
}

// Collector for the sizes pushed by gnLuaPushValue. It is tied to the class by the GNSize row in
// kBaseClasses.
int collectSize(lua_State* L) {
    delete static_cast<GNSize*>(tolua_tousertype(L, 1, nullptr));
    return 0;
}

// GNPoint:new(x, y) and GNSize:new(width, height): values that Lua collects.
int newPoint(lua_State* L) {
    // Called with a colon, so the class table is argument 1 and the numbers start at 2:
    // GNPoint:new(3, 4) has 3 at index 2 and 4 at index 3.
    gnLuaCheckArguments(L, "new", {gnLuaClassTable("GNPoint"), kGNLuaNumber, kGNLuaNumber});
    // The numbers are narrowed to float here, so a fraction such as 0.1 reads back slightly
    // different from the number the script gave.
    gnLuaPushValue(L, GNPoint(static_cast<float>(lua_tonumber(L, 2)), static_cast<float>(lua_tonumber(L, 3))));
    return 1;
}

int newSize(lua_State* L) {
    gnLuaCheckArguments(L, "new", {gnLuaClassTable("GNSize"), kGNLuaNumber, kGNLuaNumber});
    gnLuaPushValue(L, GNSize(static_cast<float>(lua_tonumber(L, 2)), static_cast<float>(lua_tonumber(L, 3))));
    return 1;
}

// Fields of the value types, read and written as point.x = 3.
template <typename Value, float Value::*Field> int getField(lua_State* L) {
    // One template serves both value types: the member pointer in Field picks the float to read,
    // so no code is needed per field.
    Value* value = gnLuaToObject<Value>(L, 1);
    if (!value) {
        return luaL_error(L, "invalid 'self' in accessing a field");
    }
    lua_pushnumber(L, value->*Field);
    return 1;
}

// tolua calls this for an assignment with the object at index 1 and the new value at index 2. Both
// are checked before the write, so a refused assignment leaves the field as it was. lua_isnumber
// also takes a string that converts, so point.x = "3" stores 3.
template <typename Value, float Value::*Field> int setField(lua_State* L) {
    Value* value = gnLuaToObject<Value>(L, 1);
    if (!value || !lua_isnumber(L, 2)) {
        return luaL_error(L, "invalid value in setting a field");
    }
    value->*Field = static_cast<float>(lua_tonumber(L, 2));
    return 0;
}

// Adds the fields to class tables that must exist already, which is why it runs after
// gnLuaRegisterClasses. Each tolua_beginmodule leaves a table on the Lua stack until its
// tolua_endmodule, so the calls have to stay paired: the outer pair opens the globals, the inner
// ones a class each.
void registerFields(lua_State* L) {
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_beginmodule(L, "GNPoint");
    // The getter and the setter are given together; tolua runs the first when a script reads
    // point.x and the second when it assigns to it.
    tolua_variable(L, "x", getField<GNPoint, &GNPoint::x>, setField<GNPoint, &GNPoint::x>);
    tolua_variable(L, "y", getField<GNPoint, &GNPoint::y>, setField<GNPoint, &GNPoint::y>);
    tolua_endmodule(L);
    tolua_beginmodule(L, "GNSize");
    tolua_variable(L, "width", getField<GNSize, &GNSize::width>, setField<GNSize, &GNSize::width>);
    tolua_variable(L, "height", getField<GNSize, &GNSize::height>, setField<GNSize, &GNSize::height>);
    tolua_endmodule(L);
    tolua_endmodule(L);
}

// GNArray

int arrayCount(lua_State* L) {
    gnLuaCheckArguments(L, "count", {gnLuaObject("GNArray")});
    lua_pushnumber(L, gnLuaCheckSelf<GNArray>(L, "count")->count());
    return 1;
}

// Past either end: nil, without the engine's assertion.
int arrayObjectAtIndex(lua_State* L) {
    gnLuaCheckArguments(L, "objectAtIndex", {gnLuaObject("GNArray"), kGNLuaNumber});
    GNArray* array = gnLuaCheckSelf<GNArray>(L, "objectAtIndex");
    // The index stays a double until it is known to be in range, as converting a negative or too
    // large double to uint32_t is undefined. The negated test also catches NaN, which fails every
    // comparison. With three elements, 2.9 is cut to 2 and gives the last one, while 3 and -0.5
    // give nil.
    const double index = lua_tonumber(L, 2);
    if (!(index >= 0.0) || index >= array->count()) {
        lua_pushnil(L);
        return 1;
    }
    GNObject* object = array->objectAtIndex(static_cast<uint32_t>(index));
    // Elements are known only as GNObject, whose class row has no methods. Naming nodes as GNNode
    // lets a script call node methods on what it reads from getChildren.
    gnLuaPushObject(L, object, dynamic_cast<GNNode*>(object) ? "GNNode" : "GNObject");
    return 1;
}

// There is no create row, so these methods serve arrays that the engine hands out, such as the one
// from GNNode's getChildren.
const GNLuaFunctionRow kArrayRows[] = {
    {"count", arrayCount},
    {"objectAtIndex", arrayObjectAtIndex},
};

// GNNode

int nodeCreate(lua_State* L) {
    gnLuaCheckArguments(L, "create", {gnLuaClassTable("GNNode")});
    gnLuaPushObject(L, GNNode::create(), "GNNode");
    return 1;
}

// Climbs the parent links from node to the root and compares each step, node itself included. If a
// layer holds a sprite, isAncestorOrSelf(layer, sprite) looks at the sprite, then at the layer,
// and returns true. The climb ends only because the tree has no loops, which nodeAddChild's use of
// this test helps to keep.
bool isAncestorOrSelf(GNNode* candidate, GNNode* node) {
    for (GNNode* step = node; step; step = step->getParent()) {
        if (step == candidate) {
            return true;
        }
    }
    return false;
}

// addChild(child [, zOrder [, tag]]): a child that has a parent, and a child that would contain its own
// parent, are refused before the engine sees them.
int nodeAddChild(lua_State* L) {
    gnLuaCheckArguments(L, "addChild", {gnLuaObject("GNNode"), gnLuaNonNilObject("GNNode"), kGNLuaOptionalNumber,
                                        kGNLuaOptionalNumber});
    GNNode* self = gnLuaCheckSelf<GNNode>(L, "addChild");
    GNNode* child = gnLuaToObject<GNNode>(L, 2);
    if (!child) {
        return luaL_error(L, "error in function 'addChild': the child has ended");
    }
    // A node has one parent at a time, so a script that moves a child must first take it out of
    // its old parent.
    if (child->getParent()) {
        return luaL_error(L, "error in function 'addChild': the child already has a parent");
    }
    // The child has no parent at this point, so it can only be self or the root of self's tree. If
    // A holds B, B:addChild(A) climbs from B to A and is refused; otherwise the parent links would
    // form a loop.
    if (isAncestorOrSelf(child, self)) {
        return luaL_error(L, "error in function 'addChild': a node cannot contain itself");
    }
    // The count includes self: node:addChild(child, 5) gives 3. Without a zOrder the child keeps
    // the one it has, and without a tag the overload that takes no tag is called.
    const int argumentCount = lua_gettop(L);
    const int zOrder = argumentCount >= 3 ? gnLuaNumberToInt(lua_tonumber(L, 3)) : child->getZOrder();
    if (argumentCount >= 4) {
        self->addChild(child, zOrder, gnLuaNumberToInt(lua_tonumber(L, 4)));
    } else {
        self->addChild(child, zOrder);
    }
    return 0;
}

int nodeRemoveChild(lua_State* L) {
    gnLuaCheckArguments(L, "removeChild", {gnLuaObject("GNNode"), gnLuaNonNilObject("GNNode"), kGNLuaBoolean});
    GNNode* self = gnLuaCheckSelf<GNNode>(L, "removeChild");
    GNNode* child = gnLuaToObject<GNNode>(L, 2);
    const bool cleanup = lua_toboolean(L, 3) != 0;
    // A child of some other node, or one with no parent, is ignored without an error, so removing
    // the same child twice is harmless.
    if (child && child->getParent() == self) {
        self->removeChild(child, cleanup);
    }
    return 0;
}

int nodeGetChildByTag(lua_State* L) {
    gnLuaCheckArguments(L, "getChildByTag", {gnLuaObject("GNNode"), kGNLuaNumber});
    GNNode* self = gnLuaCheckSelf<GNNode>(L, "getChildByTag");
    const int tag = gnLuaNumberToInt(lua_tonumber(L, 2));
    // The invalid tag is the mark of a node without a tag, so it is not looked up and the result
    // is null.
    gnLuaPushObject(L, tag == kGNNodeTagInvalid ? nullptr : self->getChildByTag(tag), "GNNode");
    return 1;
}

int nodeGetChildren(lua_State* L) {
    gnLuaCheckArguments(L, "getChildren", {gnLuaObject("GNNode")});
    // Pushed as GNArray so that the script can go through the children with count and
    // objectAtIndex.
    gnLuaPushObject(L, gnLuaCheckSelf<GNNode>(L, "getChildren")->getChildren(), "GNArray");
    return 1;
}

int nodeGetParent(lua_State* L) {
    gnLuaCheckArguments(L, "getParent", {gnLuaObject("GNNode")});
    gnLuaPushObject(L, gnLuaCheckSelf<GNNode>(L, "getParent")->getParent(), "GNNode");
    return 1;
}

int nodeSetPosition(lua_State* L) {
    // Takes two numbers, not a point, although getPosition returns a GNPoint: a script passes p.x
    // and p.y.
    gnLuaCheckArguments(L, "setPosition", {gnLuaObject("GNNode"), kGNLuaNumber, kGNLuaNumber});
    GNNode* self = gnLuaCheckSelf<GNNode>(L, "setPosition");
    self->setPosition(static_cast<float>(lua_tonumber(L, 2)), static_cast<float>(lua_tonumber(L, 3)));
    return 0;
}

// An action runs on one node at a time.
int nodeRunAction(lua_State* L) {
    gnLuaCheckArguments(L, "runAction", {gnLuaObject("GNNode"), gnLuaNonNilObject("GNAction")});
    GNNode* self = gnLuaCheckSelf<GNNode>(L, "runAction");
    auto* action = gnLuaToObject<GNAction>(L, 2);
    // A target means that some node is running the action already. Both refusals come before the
    // engine is called, so the running action is not disturbed.
    if (!action || action->getTarget()) {
        return luaL_error(L, "error in function 'runAction': the action has ended or runs already");
    }
    self->runAction(action);
    // The action is handed back so that a script can start it and keep it in one statement.
    gnLuaPushObject(L, action, "GNAction");
    return 1;
}

int nodeRemoveFromParentAndCleanup(lua_State* L) {
    gnLuaCheckArguments(L, "removeFromParentAndCleanup", {gnLuaObject("GNNode"), kGNLuaBoolean});
    GNNode* self = gnLuaCheckSelf<GNNode>(L, "removeFromParentAndCleanup");
    self->removeFromParentAndCleanup(lua_toboolean(L, 2) != 0);
    return 0;
}

int nodeStopActionByTag(lua_State* L) {
    gnLuaCheckArguments(L, "stopActionByTag", {gnLuaObject("GNNode"), kGNLuaNumber});
    GNNode* self = gnLuaCheckSelf<GNNode>(L, "stopActionByTag");
    const int tag = gnLuaNumberToInt(lua_tonumber(L, 2));
    // The invalid tag is dropped here and the call does nothing, in the same way that
    // getChildByTag does not look up its invalid tag.
    if (tag != kGNActionTagInvalid) {
        self->stopActionByTag(tag);
    }
    return 0;
}

int nodeRegisterScriptHandler(lua_State* L) {
    gnLuaCheckArguments(L, "registerScriptHandler", {gnLuaObject("GNNode"), kGNLuaFunction});
    GNNode* self = gnLuaCheckSelf<GNNode>(L, "registerScriptHandler");
    // The node is given a reference to the Lua function at index 2, not the function itself. The
    // reference is taken after the arguments and self have been checked, so a refused call takes
    // none.
    self->registerScriptHandler(toluafix_ref_function(L, 2, 0));
    return 0;
}

int nodeScheduleUpdateWithPriorityLua(lua_State* L) {
    gnLuaCheckArguments(L, "scheduleUpdateWithPriorityLua", {gnLuaObject("GNNode"), kGNLuaFunction, kGNLuaNumber});
    GNNode* self = gnLuaCheckSelf<GNNode>(L, "scheduleUpdateWithPriorityLua");
    // The script gives the function before the priority, while the engine's method takes the
    // reference first and the priority second as well; only the indexes 2 and 3 tie them together.
    const int priority = gnLuaNumberToInt(lua_tonumber(L, 3));
    self->scheduleUpdateWithPriorityLua(toluafix_ref_function(L, 2, 0), priority);
    return 0;
}

// GNNodeRGBA and GNLayer name GNNode as their base, so these methods reach them too. The
// static_casts pick the one signature to bind for getPosition and setScale. setAnchorPoint and
// setContentSize are not here: gnLuaRegisterBindingAdditions puts them in the same class table.
const GNLuaFunctionRow kNodeRows[] = {
    {"create", nodeCreate},
    {"addChild", nodeAddChild},
    {"removeChild", nodeRemoveChild},
    {"removeFromParentAndCleanup", nodeRemoveFromParentAndCleanup},
    {"getChildByTag", nodeGetChildByTag},
    {"getChildren", nodeGetChildren},
    {"getChildrenCount", gnLuaGetter<GNNode, &GNNode::getChildrenCount>},
    {"getParent", nodeGetParent},
    {"setPosition", nodeSetPosition},
    {"getPosition", gnLuaGetter<GNNode, static_cast<const GNPoint& (GNNode::*)() const>(&GNNode::getPosition)>},
    {"getPositionX", gnLuaGetter<GNNode, &GNNode::getPositionX>},
    {"getPositionY", gnLuaGetter<GNNode, &GNNode::getPositionY>},
    {"setPositionX", gnLuaSetter<GNNode, &GNNode::setPositionX>},
    {"setPositionY", gnLuaSetter<GNNode, &GNNode::setPositionY>},
    {"getAnchorPoint", gnLuaGetter<GNNode, &GNNode::getAnchorPoint>},
    {"getContentSize", gnLuaGetter<GNNode, &GNNode::getContentSize>},
    {"setVisible", gnLuaSetter<GNNode, &GNNode::setVisible>},
    {"isVisible", gnLuaGetter<GNNode, &GNNode::isVisible>},
    {"setScale", gnLuaSetter<GNNode, static_cast<void (GNNode::*)(float)>(&GNNode::setScale)>},
    {"getScale", gnLuaGetter<GNNode, &GNNode::getScale>},
    {"setRotation", gnLuaSetter<GNNode, &GNNode::setRotation>},
    {"getRotation", gnLuaGetter<GNNode, &GNNode::getRotation>},
    {"setZOrder", gnLuaSetter<GNNode, &GNNode::setZOrder>},
    {"getZOrder", gnLuaGetter<GNNode, &GNNode::getZOrder>},
    {"setTag", gnLuaSetter<GNNode, &GNNode::setTag>},
    {"getTag", gnLuaGetter<GNNode, &GNNode::getTag>},
    {"isRunning", gnLuaGetter<GNNode, &GNNode::isRunning>},
    {"runAction", nodeRunAction},
    {"stopAllActions", gnLuaAction<GNNode, &GNNode::stopAllActions>},
    {"stopActionByTag", nodeStopActionByTag},
    {"numberOfRunningActions", gnLuaGetter<GNNode, &GNNode::numberOfRunningActions>},
    {"registerScriptHandler", nodeRegisterScriptHandler},
    {"unregisterScriptHandler", gnLuaAction<GNNode, &GNNode::unregisterScriptHandler>},
    {"scheduleUpdateWithPriorityLua", nodeScheduleUpdateWithPriorityLua},
    {"unscheduleUpdate", gnLuaAction<GNNode, &GNNode::unscheduleUpdate>},
};

// The menu items get these two as well, because GNMenuItem is registered with GNNodeRGBA as its
// base.
const GNLuaFunctionRow kNodeRGBARows[] = {
    {"setOpacity", gnLuaSetter<GNNodeRGBA, &GNNodeRGBA::setOpacity>},
    {"getOpacity", gnLuaGetter<GNNodeRGBA, &GNNodeRGBA::getOpacity>},
};

// GNLayer

int layerCreate(lua_State* L) {
    // This row hides the create that GNLayer would otherwise take from GNNode, which makes a plain
    // node.
    gnLuaCheckArguments(L, "create", {gnLuaClassTable("GNLayer")});
    gnLuaPushObject(L, GNLayer::create(), "GNLayer");
    return 1;
}

// registerScriptTouchHandler(handler [, isMultiTouches [, priority [, swallowsTouches]]])
int layerRegisterScriptTouchHandler(lua_State* L) {
    // The forms are tried from the shortest to the longest and the first match ends the search.
    // Arguments go by position, so a script that wants a priority must also give isMultiTouches.
    tolua_Error error;
    const char* name = "registerScriptTouchHandler";
    if (!gnLuaArgumentsMatch(L, {gnLuaObject("GNLayer"), kGNLuaFunction}, &error) &&
        !gnLuaArgumentsMatch(L, {gnLuaObject("GNLayer"), kGNLuaFunction, kGNLuaBoolean}, &error) &&
        !gnLuaArgumentsMatch(L, {gnLuaObject("GNLayer"), kGNLuaFunction, kGNLuaBoolean, kGNLuaNumber}, &error) &&
        !gnLuaArgumentsMatch(L, {gnLuaObject("GNLayer"), kGNLuaFunction, kGNLuaBoolean, kGNLuaNumber, kGNLuaBoolean},
                             &error)) {
        return gnLuaArgumentError(L, name, &error);
    }
    GNLayer* self = gnLuaCheckSelf<GNLayer>(L, name);
    // An argument left out reads as false, and the priority falls back to 0. A call with (handler,
    // true) has a count of 3, self included, and so gives multi touches, priority 0 and no
    // swallowing.
    const bool isMultiTouches = lua_toboolean(L, 3) != 0;
    const int priority = lua_gettop(L) >= 4 ? gnLuaNumberToInt(lua_tonumber(L, 4)) : 0;
    const bool swallowsTouches = lua_toboolean(L, 5) != 0;
    self->registerScriptTouchHandler(toluafix_ref_function(L, 2, 0), isMultiTouches, priority, swallowsTouches);
    return 0;
}

int layerRegisterScriptKeypadHandler(lua_State* L) {
    gnLuaCheckArguments(L, "registerScriptKeypadHandler", {gnLuaObject("GNLayer"), kGNLuaFunction});
    GNLayer* self = gnLuaCheckSelf<GNLayer>(L, "registerScriptKeypadHandler");
    // As with the touch handler, the reference is taken only once the arguments and self have
    // passed.
    self->registerScriptKeypadHandler(toluafix_ref_function(L, 2, 0));
    return 0;
}

// Setting a handler and switching touches or keys on are separate rows: the register functions
// above do not call setTouchEnabled or setKeypadEnabled.
const GNLuaFunctionRow kLayerRows[] = {
    {"create", layerCreate},
    {"registerScriptTouchHandler", layerRegisterScriptTouchHandler},
    {"unregisterScriptTouchHandler", gnLuaAction<GNLayer, &GNLayer::unregisterScriptTouchHandler>},
    {"setTouchEnabled", gnLuaSetter<GNLayer, &GNLayer::setTouchEnabled>},
    {"isTouchEnabled", gnLuaGetter<GNLayer, &GNLayer::isTouchEnabled>},
    {"registerScriptKeypadHandler", layerRegisterScriptKeypadHandler},
    {"unregisterScriptKeypadHandler", gnLuaAction<GNLayer, &GNLayer::unregisterScriptKeypadHandler>},
    {"setKeypadEnabled", gnLuaSetter<GNLayer, &GNLayer::setKeypadEnabled>},
    {"isKeypadEnabled", gnLuaGetter<GNLayer, &GNLayer::isKeypadEnabled>},
};

// Only the constructor is a method. The fields x and y are added by registerFields, and the
// collector is given in kBaseClasses.
const GNLuaFunctionRow kPointRows[] = {
    {"new", newPoint},
};

const GNLuaFunctionRow kSizeRows[] = {
    {"new", newSize},
};

// GNApplication: not an engine object; a userdata that does not hold the application of the moment is
// refused.
GNApplication* checkApplication(lua_State* L, const char* name) {
    gnLuaCheckArguments(L, name, {gnLuaObject("GNApplication")});
    // The pointer is only compared, not followed, until it is known to be the current application.
    // Callers use the result without a null test, so a refusal has to end the call here.
    auto* application = gnLuaToObject<GNApplication>(L, 1);
    if (!application || application != GNApplication::sharedApplication()) {
        gnLuaInvalidSelf(L, name);
    }
    return application;
}

int applicationSharedApplication(lua_State* L) {
    gnLuaCheckArguments(L, "sharedApplication", {gnLuaClassTable("GNApplication")});
    // Pushed without ownership, unlike points and sizes: Lua must not delete the application when
    // the userdata is collected.
    tolua_pushusertype(L, GNApplication::sharedApplication(), "GNApplication");
    return 1;
}

int applicationGetTargetPlatform(lua_State* L) {
    // The platform goes out as an integer, which scripts compare with the kTarget constants
    // registered below.
    lua_pushinteger(L, checkApplication(L, "getTargetPlatform")->getTargetPlatform());
    return 1;
}

const GNLuaFunctionRow kApplicationRows[] = {
    {"sharedApplication", applicationSharedApplication},
    {"getTargetPlatform", applicationGetTargetPlatform},
};

// A class comes after the base it names, and an empty base means none. Only GNPoint and GNSize
// have a collector, because their objects belong to Lua. GNObject has no methods of its own but is
// the base that nodes and arrays share.
const GNLuaClassRow kBaseClasses[] = {
    gnLuaClassRow("GNObject", ""),
    gnLuaClassRow("GNNode", "GNObject", kNodeRows),
    gnLuaClassRow("GNNodeRGBA", "GNNode", kNodeRGBARows),
    gnLuaClassRow("GNLayer", "GNNode", kLayerRows),
    gnLuaClassRow("GNArray", "GNObject", kArrayRows),
    gnLuaClassRow("GNPoint", "", kPointRows, collectPoint),
    gnLuaClassRow("GNSize", "", kSizeRows, collectSize),
    gnLuaClassRow("GNApplication", "", kApplicationRows),
};

// Each constant has the same name in Lua as in C++, so a result of getTargetPlatform can be tested
// by name.
const GNLuaConstantRow kPlatformConstants[] = {
    {"kTargetWindows", kTargetWindows}, {"kTargetLinux", kTargetLinux},   {"kTargetMacOS", kTargetMacOS},
    {"kTargetAndroid", kTargetAndroid}, {"kTargetIphone", kTargetIphone}, {"kTargetIpad", kTargetIpad},
};

} // namespace

// Lua gets its own heap copy, so changing x or y in a script does not change the value it was
// copied from. The name given here must be that of the class row with collectPoint, which deletes
// the copy.
void gnLuaPushValue(lua_State* L, const GNPoint& value) {
    tolua_pushusertype_and_takeownership(L, new GNPoint(value), "GNPoint");
}

// Same ownership as for points, with collectSize as the collector.
void gnLuaPushValue(lua_State* L, const GNSize& value) {
    tolua_pushusertype_and_takeownership(L, new GNSize(value), "GNSize");
}

void gnLuaRegisterBaseBindings(lua_State* L) {
    // The classes come first because registerFields opens the GNPoint and GNSize tables that this
    // call creates.
    gnLuaRegisterClasses(L, kBaseClasses);
    registerFields(L);
    gnLuaRegisterConstants(L, kPlatformConstants);
}

} // namespace gannet
