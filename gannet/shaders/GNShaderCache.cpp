/*
 * Builds the built-in programs from a table of shader sources and attribute sets, and hands them
 * out by key. The first request for the shared cache creates it and loads the whole table; a
 * reload after a lost context runs the same build steps on the existing program objects. Both
 * paths go through loadDefaultShader, which keeps the order the GL needs: compile, bind
 * attributes, link, then look up uniforms. The dictionary owns the programs.
 */
#include "gannet/shaders/GNShaderCache.h"

#include "gannet/base/GNDictionary.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNShaders.h"
#include "gannet/support/GNGLErrorCheck.h"
#include "gannet/support/GNLog.h"

#include <string>

namespace gannet {

namespace {

enum : unsigned int {
    kBindPosition = 1 << 0,
    kBindColor = 1 << 1,
    kBindTexCoord = 1 << 2,
    // The round-dot program names its texture coordinates differently.
    kBindLowerCaseTexcoord = 1 << 3,
};

// The sources are held as addresses of the text pointers and dereferenced only when a program is
// built.
struct BuiltinProgram {
    const char* key;
    const char* const* vertexSource;
    const char* const* fragmentSource;
    unsigned int attributes;
};

// Indexed by type number.
const BuiltinProgram kBuiltinPrograms[] = {
    {kGNShader_PositionTextureColor, &gnPositionTextureColor_vert, &gnPositionTextureColor_frag,
     kBindPosition | kBindColor | kBindTexCoord},
    {kGNShader_PositionTextureColorAlphaTest, &gnPositionTextureColor_vert,
     &gnPositionTextureColorAlphaTest_frag, kBindPosition | kBindColor | kBindTexCoord},
    {kGNShader_PositionColor, &gnPositionColor_vert, &gnPositionColor_frag, kBindPosition | kBindColor},
    {kGNShader_PositionTexture, &gnPositionTexture_vert, &gnPositionTexture_frag,
     kBindPosition | kBindTexCoord},
    {kGNShader_PositionTexture_uColor, &gnPositionTexture_vert, &gnPositionTexture_uColor_frag,
     kBindPosition | kBindTexCoord},
    {kGNShader_PositionTextureA8Color, &gnPositionTextureColor_vert, &gnPositionTextureA8Color_frag,
     kBindPosition | kBindColor | kBindTexCoord},
    {kGNShader_Position_uColor, &gnPosition_uColor_vert, &gnPosition_uColor_frag, kBindPosition},
    {kGNShader_PositionLengthTextureColor, &gnPositionLengthTextureColor_vert,
     &gnPositionLengthTextureColor_frag, kBindPosition | kBindColor | kBindLowerCaseTexcoord},
    {kGNShader_ControlSwitch, &gnPositionTextureColor_vert, &gnControlSwitch_frag,
     kBindPosition | kBindColor | kBindTexCoord},
};

// Follows the table's size, so a new row is loaded without touching the loop; its row number
// becomes its type number.
constexpr int kBuiltinProgramCount = static_cast<int>(sizeof(kBuiltinPrograms) / sizeof(kBuiltinPrograms[0]));
// Rebuilding after a lost context covers the types before the control switch.
constexpr int kReloadedProgramCount = 8;

GNShaderCache* sharedCache = nullptr;

} // namespace

// The cache owns the reference that comes with creating the dictionary, and the destructor gives
// it back.
GNShaderCache::GNShaderCache() : mPrograms(new GNDictionary()) {}

GNShaderCache::~GNShaderCache() {
    mPrograms->release();
}

GNShaderCache* GNShaderCache::sharedShaderCache() {
    if (!sharedCache) {
        sharedCache = new GNShaderCache();
        sharedCache->loadDefaultShaders();
    }
    return sharedCache;
}

// Drops only the creation reference, so a holder that retained the cache keeps it alive. Clearing
// the pointer makes the next sharedShaderCache call build a new one.
void GNShaderCache::purgeSharedShaderCache() {
    if (sharedCache) {
        sharedCache->release();
        sharedCache = nullptr;
    }
}

void GNShaderCache::loadDefaultShaders() {
    for (int type = 0; type < kBuiltinProgramCount; ++type) {
        auto* program = new GNGLProgram();
        loadDefaultShader(program, type);
        mPrograms->setObject(program, kBuiltinPrograms[type].key);
        // The dictionary has retained the program, so the creation reference is given up and the
        // dictionary's is the one left.
        program->release();
    }
}

void GNShaderCache::reloadDefaultShaders() {
    for (int type = 0; type < kReloadedProgramCount; ++type) {
        GNGLProgram* program = programForKey(kBuiltinPrograms[type].key);
        if (!program) {
            continue;
        }
        // The old GL names died with their context, so they are forgotten before the build; the
        // object itself, and every pointer to it, stays the same.
        program->reset();
        loadDefaultShader(program, type);
    }
}

void GNShaderCache::loadDefaultShader(GNGLProgram* program, int type) {
    if (type < 0 || type >= kBuiltinProgramCount) {
        gnLogError("gannet: %s:%d, error shader type", __func__, __LINE__);
        return;
    }
    // The attribute bits decide which names are bound: type 2 has position and color, so locations
    // 0 and 1 are bound and 2 stays unused.
    const BuiltinProgram& builtin = kBuiltinPrograms[type];
    program->initWithVertexShaderByteArray(*builtin.vertexSource, *builtin.fragmentSource);
    if (builtin.attributes & kBindPosition) {
        program->addAttribute(kGNAttributeNamePosition, kGNVertexAttrib_Position);
    }
    if (builtin.attributes & kBindColor) {
        program->addAttribute(kGNAttributeNameColor, kGNVertexAttrib_Color);
    }
    if (builtin.attributes & kBindTexCoord) {
        program->addAttribute(kGNAttributeNameTexCoord, kGNVertexAttrib_TexCoords);
    }
    if (builtin.attributes & kBindLowerCaseTexcoord) {
        // Only the name differs; the location is the usual one, so vertex data is set up as for
        // the other programs.
        program->addAttribute("a_texcoord", kGNVertexAttrib_TexCoords);
    }
    // Linking fixes the attribute locations and assigns the uniform ones, so the bindings must
    // come before it and the uniform lookup after it.
    program->link();
    program->updateUniforms();
    GN_CHECK_GL_ERROR();
}

GNGLProgram* GNShaderCache::programForKey(const std::string& key) const {
    // The cast is unchecked and relies on only programs being stored in this dictionary; a null
    // result stays null.
    return static_cast<GNGLProgram*>(mPrograms->objectForKey(key));
}

void GNShaderCache::addProgram(GNGLProgram* program, const std::string& key) {
    mPrograms->setObject(program, key);
}

} // namespace gannet
