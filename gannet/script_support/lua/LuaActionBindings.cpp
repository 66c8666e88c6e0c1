// The action bases, the grid effects with their creators, and the scene transitions' orientation
// constants, as scripts see them. Actions run through GNNode's runAction.

#include "gannet/actions/GNAccelAmplitude.h"
#include "gannet/actions/GNAccelDeccelAmplitude.h"
#include "gannet/actions/GNDeccelAmplitude.h"
#include "gannet/actions/GNFadeOutBLTiles.h"
#include "gannet/actions/GNFadeOutDownTiles.h"
#include "gannet/actions/GNFadeOutTRTiles.h"
#include "gannet/actions/GNFadeOutUpTiles.h"
#include "gannet/actions/GNFlipX3D.h"
#include "gannet/actions/GNFlipY3D.h"
#include "gannet/actions/GNJumpTiles3D.h"
#include "gannet/actions/GNLens3D.h"
#include "gannet/actions/GNLiquid.h"
#include "gannet/actions/GNPageTurn3D.h"
#include "gannet/actions/GNReuseGrid.h"
#include "gannet/actions/GNRipple3D.h"
#include "gannet/actions/GNShaky3D.h"
#include "gannet/actions/GNShakyTiles3D.h"
#include "gannet/actions/GNShatteredTiles3D.h"
#include "gannet/actions/GNShuffleTiles.h"
#include "gannet/actions/GNSplitCols.h"
#include "gannet/actions/GNSplitRows.h"
#include "gannet/actions/GNStopGrid.h"
#include "gannet/actions/GNTurnOffTiles.h"
#include "gannet/actions/GNTwirl.h"
#include "gannet/actions/GNWaves.h"
#include "gannet/actions/GNWaves3D.h"
#include "gannet/actions/GNWavesTiles3D.h"
#include "gannet/layers_scenes/GNTransitionScene.h"
#include "gannet/script_support/lua/GNLuaAccessors.h"
#include "gannet/script_support/lua/LuaEngineBindings.h"

namespace gannet {

// One line for each class that is used as a template argument in the function rows below. The
// bases that only link the hierarchy, such as GNGridAction, have a class row without functions and
// no line here. A new effect needs its include, a line here, its function rows and a class row
// placed after its base.
GN_LUA_SCRIPT_TYPE(GNAction);
GN_LUA_SCRIPT_TYPE(GNLens3D);
GN_LUA_SCRIPT_TYPE(GNRipple3D);
GN_LUA_SCRIPT_TYPE(GNTwirl);
GN_LUA_SCRIPT_TYPE(GNWaves);
GN_LUA_SCRIPT_TYPE(GNWaves3D);
GN_LUA_SCRIPT_TYPE(GNLiquid);
GN_LUA_SCRIPT_TYPE(GNShaky3D);
GN_LUA_SCRIPT_TYPE(GNFlipX3D);
GN_LUA_SCRIPT_TYPE(GNFlipY3D);
GN_LUA_SCRIPT_TYPE(GNPageTurn3D);
GN_LUA_SCRIPT_TYPE(GNShakyTiles3D);
GN_LUA_SCRIPT_TYPE(GNShatteredTiles3D);
GN_LUA_SCRIPT_TYPE(GNShuffleTiles);
GN_LUA_SCRIPT_TYPE(GNFadeOutTRTiles);
GN_LUA_SCRIPT_TYPE(GNFadeOutBLTiles);
GN_LUA_SCRIPT_TYPE(GNFadeOutUpTiles);
GN_LUA_SCRIPT_TYPE(GNFadeOutDownTiles);
GN_LUA_SCRIPT_TYPE(GNTurnOffTiles);
GN_LUA_SCRIPT_TYPE(GNWavesTiles3D);
GN_LUA_SCRIPT_TYPE(GNJumpTiles3D);
GN_LUA_SCRIPT_TYPE(GNSplitRows);
GN_LUA_SCRIPT_TYPE(GNSplitCols);
GN_LUA_SCRIPT_TYPE(GNStopGrid);
GN_LUA_SCRIPT_TYPE(GNReuseGrid);
GN_LUA_SCRIPT_TYPE(GNAccelAmplitude);
GN_LUA_SCRIPT_TYPE(GNDeccelAmplitude);
GN_LUA_SCRIPT_TYPE(GNAccelDeccelAmplitude);

namespace {

// Bound once, on the root of the action classes; the effects below name it as their base, directly
// or through others, instead of repeating these rows. If a member is virtual, calling it through
// its member pointer still reaches the override of the object's own class.
const GNLuaFunctionRow kActionRows[] = {
    {"getTag", gnLuaGetter<GNAction, &GNAction::getTag>},
    {"setTag", gnLuaSetter<GNAction, &GNAction::setTag>},
    {"isDone", gnLuaGetter<GNAction, &GNAction::isDone>},
};

// An amplitude wrapper modulates the grid effect it wraps: (effect, duration).
template <typename Wrapper> int createAmplitude(lua_State* L) {
    // One template body serves three script functions, so the name for the check is taken from the
    // state instead of being written here.
    const char* name = gnLuaFunctionName(L);
    // The list follows the Lua stack: the class table at 1, the effect at 2 and the duration at 3.
    // A script's GNAccelAmplitude:create(effect, 2) fills it that way, since the colon passes the
    // class table first. The reads below use these same positions, so a new parameter must change
    // both.
    gnLuaCheckArguments(L, name, {gnLuaClassTable(GNLuaScriptType<Wrapper>::name), gnLuaNonNilObject("GNAction"),
                                  kGNLuaNumber});
    auto* action = gnLuaToObject<GNAction>(L, 2);
    const float duration = static_cast<float>(lua_tonumber(L, 3));
    // With a null action, create is not called and null is handed to the push in place of a
    // wrapper. The script type name comes from the template argument, so each wrapper is pushed
    // under its own class.
    gnLuaPushObject(L, action ? Wrapper::create(action, duration) : nullptr, GNLuaScriptType<Wrapper>::name);
    return 1;
}

// GN_CREATOR(GNWaves) becomes {"create", gnLuaCreator<GNWaves, &GNWaves::create>}. The row spells
// out no signature, so it fits a class whose create is not overloaded; an overloaded one needs a
// cast, as GNTurnOffTiles has.
#define GN_CREATOR(Class) {"create", gnLuaCreator<Class, &Class::create>}

// getPosition is bound separately for this class, GNRipple3D and GNTwirl, because the row of their
// common base GNGrid3DAction carries no functions.
const GNLuaFunctionRow kLens3DRows[] = {
    GN_CREATOR(GNLens3D),
    {"getPosition", gnLuaGetter<GNLens3D, &GNLens3D::getPosition>},
};
const GNLuaFunctionRow kRipple3DRows[] = {
    GN_CREATOR(GNRipple3D),
    {"getPosition", gnLuaGetter<GNRipple3D, &GNRipple3D::getPosition>},
};
const GNLuaFunctionRow kTwirlRows[] = {
    GN_CREATOR(GNTwirl),
    {"getPosition", gnLuaGetter<GNTwirl, &GNTwirl::getPosition>},
};
const GNLuaFunctionRow kWavesRows[] = {GN_CREATOR(GNWaves)};
const GNLuaFunctionRow kWaves3DRows[] = {GN_CREATOR(GNWaves3D)};
const GNLuaFunctionRow kLiquidRows[] = {GN_CREATOR(GNLiquid)};
const GNLuaFunctionRow kShaky3DRows[] = {GN_CREATOR(GNShaky3D)};
const GNLuaFunctionRow kFlipX3DRows[] = {GN_CREATOR(GNFlipX3D)};
// GNFlipY3D is registered under GNFlipX3D but has a create row of its own: the base's create would
// build a GNFlipX3D. The same holds for the fade-out classes that derive from one another.
const GNLuaFunctionRow kFlipY3DRows[] = {GN_CREATOR(GNFlipY3D)};
const GNLuaFunctionRow kPageTurn3DRows[] = {GN_CREATOR(GNPageTurn3D)};
const GNLuaFunctionRow kShakyTiles3DRows[] = {GN_CREATOR(GNShakyTiles3D)};
const GNLuaFunctionRow kShatteredTiles3DRows[] = {GN_CREATOR(GNShatteredTiles3D)};
const GNLuaFunctionRow kShuffleTilesRows[] = {GN_CREATOR(GNShuffleTiles)};
const GNLuaFunctionRow kFadeOutTRTilesRows[] = {GN_CREATOR(GNFadeOutTRTiles)};
const GNLuaFunctionRow kFadeOutBLTilesRows[] = {GN_CREATOR(GNFadeOutBLTiles)};
const GNLuaFunctionRow kFadeOutUpTilesRows[] = {GN_CREATOR(GNFadeOutUpTiles)};
const GNLuaFunctionRow kFadeOutDownTilesRows[] = {GN_CREATOR(GNFadeOutDownTiles)};
// The cast selects the create overload that takes a duration, a grid size and an int. The address
// of an overloaded function does not say which one is meant, so GN_CREATOR does not fit here.
const GNLuaFunctionRow kTurnOffTilesRows[] = {
    {"create", gnLuaCreator<GNTurnOffTiles, static_cast<GNTurnOffTiles* (*)(float, const GNSize&, int)>(
                                                &GNTurnOffTiles::create)>},
};
const GNLuaFunctionRow kWavesTiles3DRows[] = {GN_CREATOR(GNWavesTiles3D)};
const GNLuaFunctionRow kJumpTiles3DRows[] = {GN_CREATOR(GNJumpTiles3D)};
const GNLuaFunctionRow kSplitRowsRows[] = {GN_CREATOR(GNSplitRows)};
const GNLuaFunctionRow kSplitColsRows[] = {GN_CREATOR(GNSplitCols)};
const GNLuaFunctionRow kStopGridRows[] = {GN_CREATOR(GNStopGrid)};
const GNLuaFunctionRow kReuseGridRows[] = {GN_CREATOR(GNReuseGrid)};
// The three amplitude wrappers go through createAmplitude instead of gnLuaCreator, which gives
// them the explicit check that the effect is not nil.
const GNLuaFunctionRow kAccelAmplitudeRows[] = {{"create", createAmplitude<GNAccelAmplitude>}};
const GNLuaFunctionRow kDeccelAmplitudeRows[] = {{"create", createAmplitude<GNDeccelAmplitude>}};
const GNLuaFunctionRow kAccelDeccelAmplitudeRows[] = {{"create", createAmplitude<GNAccelDeccelAmplitude>}};

#undef GN_CREATOR

// Each row names a class, its base and, where it has any, its functions. Every base is either
// GNObject, which has no row here, or a class from an earlier row; keep that order when adding
// one. GNFadeOutDownTiles, for example, leads through GNFadeOutUpTiles, GNFadeOutTRTiles,
// GNTiledGrid3DAction and GNGridAction up to GNAction. The names are plain strings the compiler
// cannot check, and "GNAction" must match the one createAmplitude tests for.
const GNLuaClassRow kActionClasses[] = {
    gnLuaClassRow("GNAction", "GNObject", kActionRows),
    gnLuaClassRow("GNFiniteTimeAction", "GNAction"),
    gnLuaClassRow("GNActionInterval", "GNFiniteTimeAction"),
    gnLuaClassRow("GNActionInstant", "GNFiniteTimeAction"),
    gnLuaClassRow("GNGridAction", "GNActionInterval"),
    gnLuaClassRow("GNGrid3DAction", "GNGridAction"),
    gnLuaClassRow("GNTiledGrid3DAction", "GNGridAction"),
    gnLuaClassRow("GNLens3D", "GNGrid3DAction", kLens3DRows),
    gnLuaClassRow("GNRipple3D", "GNGrid3DAction", kRipple3DRows),
    gnLuaClassRow("GNTwirl", "GNGrid3DAction", kTwirlRows),
    gnLuaClassRow("GNWaves", "GNGrid3DAction", kWavesRows),
    gnLuaClassRow("GNWaves3D", "GNGrid3DAction", kWaves3DRows),
    gnLuaClassRow("GNLiquid", "GNGrid3DAction", kLiquidRows),
    gnLuaClassRow("GNShaky3D", "GNGrid3DAction", kShaky3DRows),
    gnLuaClassRow("GNFlipX3D", "GNGrid3DAction", kFlipX3DRows),
    gnLuaClassRow("GNFlipY3D", "GNFlipX3D", kFlipY3DRows),
    gnLuaClassRow("GNPageTurn3D", "GNGrid3DAction", kPageTurn3DRows),
    gnLuaClassRow("GNShakyTiles3D", "GNTiledGrid3DAction", kShakyTiles3DRows),
    gnLuaClassRow("GNShatteredTiles3D", "GNTiledGrid3DAction", kShatteredTiles3DRows),
    gnLuaClassRow("GNShuffleTiles", "GNTiledGrid3DAction", kShuffleTilesRows),
    gnLuaClassRow("GNFadeOutTRTiles", "GNTiledGrid3DAction", kFadeOutTRTilesRows),
    gnLuaClassRow("GNFadeOutBLTiles", "GNFadeOutTRTiles", kFadeOutBLTilesRows),
    gnLuaClassRow("GNFadeOutUpTiles", "GNFadeOutTRTiles", kFadeOutUpTilesRows),
    gnLuaClassRow("GNFadeOutDownTiles", "GNFadeOutUpTiles", kFadeOutDownTilesRows),
    gnLuaClassRow("GNTurnOffTiles", "GNTiledGrid3DAction", kTurnOffTilesRows),
    gnLuaClassRow("GNWavesTiles3D", "GNTiledGrid3DAction", kWavesTiles3DRows),
    gnLuaClassRow("GNJumpTiles3D", "GNTiledGrid3DAction", kJumpTiles3DRows),
    gnLuaClassRow("GNSplitRows", "GNTiledGrid3DAction", kSplitRowsRows),
    gnLuaClassRow("GNSplitCols", "GNTiledGrid3DAction", kSplitColsRows),
    gnLuaClassRow("GNStopGrid", "GNActionInstant", kStopGridRows),
    gnLuaClassRow("GNReuseGrid", "GNActionInstant", kReuseGridRows),
    gnLuaClassRow("GNAccelAmplitude", "GNActionInterval", kAccelAmplitudeRows),
    gnLuaClassRow("GNDeccelAmplitude", "GNActionInterval", kDeccelAmplitudeRows),
    gnLuaClassRow("GNAccelDeccelAmplitude", "GNActionInterval", kAccelDeccelAmplitudeRows),
};

// The values are taken from the C++ enumerators, so scripts that use these names follow a change
// of the numbers.
const GNLuaConstantRow kTransitionConstants[] = {
    {"kGNTransitionOrientationLeftOver", kGNTransitionOrientationLeftOver},
    {"kGNTransitionOrientationRightOver", kGNTransitionOrientationRightOver},
    {"kGNTransitionOrientationUpOver", kGNTransitionOrientationUpOver},
    {"kGNTransitionOrientationDownOver", kGNTransitionOrientationDownOver},
};

} // namespace

// Works only on the state it is given and keeps nothing between calls, so every new state needs
// its own call.
void gnLuaRegisterActionBindings(lua_State* L) {
    gnLuaRegisterClasses(L, kActionClasses);
    gnLuaRegisterConstants(L, kTransitionConstants);
}

} // namespace gannet
