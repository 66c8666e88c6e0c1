// The particle systems, their batch node and the built-in presets with their creators and accessors, and
// the particle constants, as scripts see them.

#include "gannet/particle_nodes/GNParticleBatchNode.h"
#include "gannet/particle_nodes/GNParticleExplosion.h"
#include "gannet/particle_nodes/GNParticleFire.h"
#include "gannet/particle_nodes/GNParticleFireworks.h"
#include "gannet/particle_nodes/GNParticleFlower.h"
#include "gannet/particle_nodes/GNParticleGalaxy.h"
#include "gannet/particle_nodes/GNParticleMeteor.h"
#include "gannet/particle_nodes/GNParticleRain.h"
#include "gannet/particle_nodes/GNParticleSmoke.h"
#include "gannet/particle_nodes/GNParticleSnow.h"
#include "gannet/particle_nodes/GNParticleSpiral.h"
#include "gannet/particle_nodes/GNParticleSun.h"
#include "gannet/particle_nodes/GNParticleSystemQuad.h"
#include "gannet/script_support/lua/GNLuaAccessors.h"
#include "gannet/script_support/lua/LuaEngineBindings.h"
#include "gannet/script_support/lua/LuaScriptPaths.h"

namespace gannet {

// The creator templates below read GNLuaScriptType<System>::name both for the class table they
// check and for the type they push, so a class is declared here before those templates use it.
// GNParticleBatchNode is not in the list, since batchNodeCreate spells its name out as a string.
GN_LUA_SCRIPT_TYPE(GNParticleSystem);
GN_LUA_SCRIPT_TYPE(GNParticleSystemQuad);
GN_LUA_SCRIPT_TYPE(GNParticleExplosion);
GN_LUA_SCRIPT_TYPE(GNParticleFire);
GN_LUA_SCRIPT_TYPE(GNParticleFireworks);
GN_LUA_SCRIPT_TYPE(GNParticleFlower);
GN_LUA_SCRIPT_TYPE(GNParticleGalaxy);
GN_LUA_SCRIPT_TYPE(GNParticleMeteor);
GN_LUA_SCRIPT_TYPE(GNParticleRain);
GN_LUA_SCRIPT_TYPE(GNParticleSmoke);
GN_LUA_SCRIPT_TYPE(GNParticleSnow);
GN_LUA_SCRIPT_TYPE(GNParticleSpiral);
GN_LUA_SCRIPT_TYPE(GNParticleSun);

namespace {

// create(plistFile) of a system class: only a file found in the resource folder, else nil.
template <typename System> int createFromFile(lua_State* L) {
    // One name serves the argument check and the push, so the class that create is called on and
    // the type of the result cannot drift apart.
    const char* name = GNLuaScriptType<System>::name;
    gnLuaCheckArguments(L, "create", {gnLuaClassTable(name), kGNLuaString});
    // Index 1 holds the class table, so the file name is at index 2. The lookup returns "" for a
    // name that is absolute, contains ".." or is not found inside the resource folder.
    const std::string file = gnLuaResourceFilePath(lua_tostring(L, 2));
    // An empty path skips System::create, so a refused name never reaches the particle loader. The
    // push runs in both cases, which is why one result can be returned either way.
    gnLuaPushObject(L, file.empty() ? nullptr : System::create(file.c_str()), name);
    return 1;
}

// create() of the quad system and of a preset.
template <typename System> int createPlain(lua_State* L) {
    const char* name = GNLuaScriptType<System>::name;
    gnLuaCheckArguments(L, "create", {gnLuaClassTable(name)});
    // The cast picks the overload without parameters, as the quad system also has one that takes a
    // file. It also demands the exact return type: a preset that merely inherited create() from
    // its base would not compile here, instead of handing scripts an object of the wrong class.
    gnLuaPushObject(L, static_cast<System* (*)()>(&System::create)(), name);
    return 1;
}

// create(plistFile) or create() for the quad system.
int quadCreate(lua_State* L) {
    // The count includes the class table: create() arrives with 1 value and create("fire.plist")
    // with 2. An explicit nil counts too, so create(nil) goes to the file form, whose check asks
    // for a string.
    return lua_gettop(L) >= 2 ? createFromFile<GNParticleSystemQuad>(L) : createPlain<GNParticleSystemQuad>(L);
}

template <typename System> int createWithTotalParticles(lua_State* L) {
    const char* name = GNLuaScriptType<System>::name;
    gnLuaCheckArguments(L, "createWithTotalParticles", {gnLuaClassTable(name), kGNLuaNumber});
    // Lua numbers are floating point, and C++ leaves a plain cast to unsigned undefined when the
    // whole part does not fit, as with -5. The count therefore goes through the conversion helper.
    gnLuaPushObject(L, System::createWithTotalParticles(gnLuaNumberToUnsigned(lua_tonumber(L, 2))), name);
    return 1;
}

// create(imageFile [, capacity])
int batchNodeCreate(lua_State* L) {
    gnLuaCheckArguments(L, "create", {gnLuaClassTable("GNParticleBatchNode"), kGNLuaString, kGNLuaOptionalNumber});
    const std::string file = gnLuaResourceFilePath(lua_tostring(L, 2));
    // With the class table at 1 and the image at 2, a capacity can only be at index 3. A call with
    // the image alone has 2 values and takes the default.
    const unsigned int capacity =
        lua_gettop(L) >= 3 ? gnLuaNumberToUnsigned(lua_tonumber(L, 3)) : kGNParticleBatchNodeDefaultCapacity;
    // As in createFromFile, an image that was not found gives a null object to push, without any
    // attempt to create the node.
    gnLuaPushObject(L, file.empty() ? nullptr : GNParticleBatchNode::create(file.c_str(), capacity),
                    "GNParticleBatchNode");
    return 1;
}

using System = GNParticleSystem;

// One use yields two table rows: GN_PROPERTY(getLife, setLife) becomes {"getLife", ...},
// {"setLife", ...}. The script names are the C++ names turned into strings, so renaming an
// accessor in C++ renames it for scripts as well. Both rows are bound to the System alias above.
#define GN_PROPERTY(getter, setter)                                                                          \
    {#getter, gnLuaGetter<System, &System::getter>}, {                                                       \
        #setter, gnLuaSetter<System, &System::setter>                                                        \
    }

// The accessors are bound once, on the base class. The quad system and the presets name this class
// as their ancestor in kParticleClasses and so repeat only the creators. State that the simulation
// itself drives, such as getParticleCount and isActive, has a getter row but no setter.
const GNLuaFunctionRow kSystemRows[] = {
    {"create", createFromFile<System>},
    {"createWithTotalParticles", createWithTotalParticles<System>},
    {"stopSystem", gnLuaAction<System, &System::stopSystem>},
    {"resetSystem", gnLuaAction<System, &System::resetSystem>},
    {"isFull", gnLuaGetter<System, &System::isFull>},
    {"isActive", gnLuaGetter<System, &System::isActive>},
    {"getParticleCount", gnLuaGetter<System, &System::getParticleCount>},
    GN_PROPERTY(getDuration, setDuration),
    GN_PROPERTY(getSourcePosition, setSourcePosition),
    GN_PROPERTY(getPosVar, setPosVar),
    GN_PROPERTY(getLife, setLife),
    GN_PROPERTY(getLifeVar, setLifeVar),
    GN_PROPERTY(getAngle, setAngle),
    GN_PROPERTY(getAngleVar, setAngleVar),
    GN_PROPERTY(getGravity, setGravity),
    GN_PROPERTY(getSpeed, setSpeed),
    GN_PROPERTY(getSpeedVar, setSpeedVar),
    GN_PROPERTY(getTangentialAccel, setTangentialAccel),
    GN_PROPERTY(getTangentialAccelVar, setTangentialAccelVar),
    GN_PROPERTY(getRadialAccel, setRadialAccel),
    GN_PROPERTY(getRadialAccelVar, setRadialAccelVar),
    GN_PROPERTY(getRotationIsDir, setRotationIsDir),
    GN_PROPERTY(getStartRadius, setStartRadius),
    GN_PROPERTY(getStartRadiusVar, setStartRadiusVar),
    GN_PROPERTY(getEndRadius, setEndRadius),
    GN_PROPERTY(getEndRadiusVar, setEndRadiusVar),
    GN_PROPERTY(getRotatePerSecond, setRotatePerSecond),
    GN_PROPERTY(getRotatePerSecondVar, setRotatePerSecondVar),
    GN_PROPERTY(isBlendAdditive, setBlendAdditive),
    GN_PROPERTY(getStartSize, setStartSize),
    GN_PROPERTY(getStartSizeVar, setStartSizeVar),
    GN_PROPERTY(getEndSize, setEndSize),
    GN_PROPERTY(getEndSizeVar, setEndSizeVar),
    GN_PROPERTY(getStartSpin, setStartSpin),
    GN_PROPERTY(getStartSpinVar, setStartSpinVar),
    GN_PROPERTY(getEndSpin, setEndSpin),
    GN_PROPERTY(getEndSpinVar, setEndSpinVar),
    GN_PROPERTY(getEmissionRate, setEmissionRate),
    GN_PROPERTY(getTotalParticles, setTotalParticles),
    GN_PROPERTY(isOpacityModifyRGB, setOpacityModifyRGB),
    GN_PROPERTY(getPositionType, setPositionType),
    GN_PROPERTY(isAutoRemoveOnFinish, setAutoRemoveOnFinish),
    GN_PROPERTY(getEmitterMode, setEmitterMode),
};

#undef GN_PROPERTY

// Creators have to be repeated for a derived class: the rows of GNParticleSystem are instantiated
// for that base and would make a plain system rather than a quad one.
const GNLuaFunctionRow kQuadRows[] = {
    {"create", quadCreate},
    {"createWithTotalParticles", createWithTotalParticles<GNParticleSystemQuad>},
};

const GNLuaFunctionRow kBatchNodeRows[] = {
    {"create", batchNodeCreate},
};

// GN_PRESET_ROWS(GNParticleFire) defines the array kGNParticleFireRows. A preset brings its own
// settings, so its create takes no file, unlike that of the quad system. The semicolon comes from
// the place of use.
#define GN_PRESET_ROWS(Preset)                                                                               \
    const GNLuaFunctionRow k##Preset##Rows[] = {                                                             \
        {"create", createPlain<Preset>},                                                                     \
        {"createWithTotalParticles", createWithTotalParticles<Preset>},                                     \
    }

// Each of these lines defines an array that kParticleClasses refers to by its pasted name, so a
// new preset needs a script type line, a line here and a class row.
GN_PRESET_ROWS(GNParticleExplosion);
GN_PRESET_ROWS(GNParticleFire);
GN_PRESET_ROWS(GNParticleFireworks);
GN_PRESET_ROWS(GNParticleFlower);
GN_PRESET_ROWS(GNParticleGalaxy);
GN_PRESET_ROWS(GNParticleMeteor);
GN_PRESET_ROWS(GNParticleRain);
GN_PRESET_ROWS(GNParticleSmoke);
GN_PRESET_ROWS(GNParticleSnow);
GN_PRESET_ROWS(GNParticleSpiral);
GN_PRESET_ROWS(GNParticleSun);

#undef GN_PRESET_ROWS

// Each row gives the script name, the parent's name and the functions. Parents defined here stand
// above their children: the system, then the quad system, then the presets derived from it. The
// names have to match the ones the creators check and push.
const GNLuaClassRow kParticleClasses[] = {
    gnLuaClassRow("GNParticleSystem", "GNNode", kSystemRows),
    gnLuaClassRow("GNParticleSystemQuad", "GNParticleSystem", kQuadRows),
    gnLuaClassRow("GNParticleBatchNode", "GNNode", kBatchNodeRows),
    gnLuaClassRow("GNParticleExplosion", "GNParticleSystemQuad", kGNParticleExplosionRows),
    gnLuaClassRow("GNParticleFire", "GNParticleSystemQuad", kGNParticleFireRows),
    gnLuaClassRow("GNParticleFireworks", "GNParticleSystemQuad", kGNParticleFireworksRows),
    gnLuaClassRow("GNParticleFlower", "GNParticleSystemQuad", kGNParticleFlowerRows),
    gnLuaClassRow("GNParticleGalaxy", "GNParticleSystemQuad", kGNParticleGalaxyRows),
    gnLuaClassRow("GNParticleMeteor", "GNParticleSystemQuad", kGNParticleMeteorRows),
    gnLuaClassRow("GNParticleRain", "GNParticleSystemQuad", kGNParticleRainRows),
    gnLuaClassRow("GNParticleSmoke", "GNParticleSystemQuad", kGNParticleSmokeRows),
    gnLuaClassRow("GNParticleSnow", "GNParticleSystemQuad", kGNParticleSnowRows),
    gnLuaClassRow("GNParticleSpiral", "GNParticleSystemQuad", kGNParticleSpiralRows),
    gnLuaClassRow("GNParticleSun", "GNParticleSystemQuad", kGNParticleSunRows),
};

// Several constants are offered under two spellings, with and without GN, so scripts may use
// either. The values come from the C++ constants themselves and follow any change made there.
const GNLuaConstantRow kParticleConstants[] = {
    {"kGNParticleDurationInfinity", kGNParticleDurationInfinity},
    {"kParticleDurationInfinity", kParticleDurationInfinity},
    {"kGNParticleStartSizeEqualToEndSize", kGNParticleStartSizeEqualToEndSize},
    {"kParticleStartSizeEqualToEndSize", kParticleStartSizeEqualToEndSize},
    {"kGNParticleStartRadiusEqualToEndRadius", kGNParticleStartRadiusEqualToEndRadius},
    {"kGNParticleModeGravity", kGNParticleModeGravity},
    {"kGNParticleModeRadius", kGNParticleModeRadius},
    {"kGNPositionTypeFree", kGNPositionTypeFree},
    {"kPositionTypeFree", kPositionTypeFree},
    {"kGNPositionTypeRelative", kGNPositionTypeRelative},
    {"kGNPositionTypeGrouped", kGNPositionTypeGrouped},
    {"kPositionTypeGrouped", kPositionTypeGrouped},
};

} // namespace

// Works on the given state alone and only reads the tables above, so every new Lua state needs its
// own call.
void gnLuaRegisterParticleBindings(lua_State* L) {
    gnLuaRegisterClasses(L, kParticleClasses);
    gnLuaRegisterConstants(L, kParticleConstants);
}

} // namespace gannet
