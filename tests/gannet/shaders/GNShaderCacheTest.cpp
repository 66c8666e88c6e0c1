/*
 * Builds the built-in shader programs on a live GL context, draws with them, and compares the
 * pixels read back with colours worked out by hand. The remaining tests cover the cache that owns
 * the programs: lookup by key, replacement, reload, purge, and building with no context current.
 * The cache is a shared singleton that outlives a single test, so a test that swaps a program puts
 * the old one back, and one that needs a fresh build purges first. For a draw, matrices, textures,
 * uniforms and blending have to be set before the draw helper runs, and pixels are read only after
 * it.
 */
#include "gannet/shaders/GNShaderCache.h"

#include "gannet/base/GNTypes.h"
#include "gannet/shaders/GLStateFixture.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/support/mxGLMatrix.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace gannet;

namespace {

using Rgb = std::array<int, 3>;

class GNShaderCacheTest : public kmtest::GLStateFixture {
protected:
    // The base class goes first. The loop ends on KM_GL_MODELVIEW, so that is the matrix mode each
    // test starts with. With both matrices at identity, a corner at (-1, 1) lands in the top left
    // of the viewport; a translation left over from another test would shift the quads.
    void SetUp() override {
        GLStateFixture::SetUp();
        // Identity matrices: the quads below are given in clip space.
        for (unsigned int mode : {KM_GL_PROJECTION, KM_GL_MODELVIEW}) {
            mxGLMatrixMode(mode);
            mxGLLoadIdentity();
        }
    }

    // Textures go before the base class is torn down. The list needs no clearing, because gtest
    // makes a new fixture object for each test.
    void TearDown() override {
        for (GLuint texture : mTextures) {
            gnGLDeleteTexture(texture);
        }
        GLStateFixture::TearDown();
    }

public:
    // A 1x1 texture of one colour (GL_ALPHA textures take only the alpha) on the given unit.
    GLuint makeTexture(GLuint unit, GLenum format, std::array<GLubyte, 4> rgba) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        // Recorded at once, so that TearDown deletes the texture even if the test stops early at
        // an ASSERT.
        mTextures.push_back(texture);
        // The glTexParameteri and glTexImage2D calls below act on whatever is bound to the active
        // unit, so the bind has to come first. The texture stays bound on its unit afterwards, and
        // the draw relies on that.
        gnGLBindTexture2DN(unit, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // With alignment 1 a row may start at any byte, so the one-byte GL_ALPHA row and the
        // four-byte GL_RGBA row can both be taken where they lie.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // GL_ALPHA reads a single byte per texel, so the pointer has to start at the fourth
        // component. With {0, 0, 0, 128}, passing the start of the array would upload 0 instead of
        // 128.
        const GLubyte* pixel = format == GL_ALPHA ? &rgba[3] : rgba.data();
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), 1, 1, 0, format, GL_UNSIGNED_BYTE, pixel);
        return texture;
    }

protected:
    // Clears to blue, then draws a strip of the four vertices through the program.
    static void drawQuad(GNGLProgram* program, unsigned int attribs, const gnV2F_C4B_T2F (&vertices)[4]) {
        // Opaque blue is the background the expected values count on: a discarded fragment shows
        // it whole, and a blended one shows a share of it.
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        program->use();
        // Has to follow use(), since GL sets uniforms on the program in use. Matrices changed
        // after this call would not affect the draw.
        program->setUniformsForBuiltins();
        gnGLEnableVertexAttribs(attribs);
        // The vertices are read straight from the caller's array, with offsets into the struct
        // added to its address, so the array must stay alive until glDrawArrays returns.
        const auto* base = reinterpret_cast<const char*>(vertices);
        const GLsizei stride = sizeof(gnV2F_C4B_T2F);
        glVertexAttribPointer(kGNVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                              base + offsetof(gnV2F_C4B_T2F, vertices));
        // GL_TRUE scales the bytes to the range 0 to 1, so 128 reaches the shader as about 0.502.
        // This pointer is set even when attribs leaves colour out; an array that is not enabled is
        // not read.
        glVertexAttribPointer(kGNVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              base + offsetof(gnV2F_C4B_T2F, colors));
        glVertexAttribPointer(kGNVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                              base + offsetof(gnV2F_C4B_T2F, texCoords));
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    // Expects a read-back 480 pixels wide, four bytes a pixel, with the top row first. For (240,
    // 160) the index is (160 * 480 + 240) * 4 = 308160. Nothing checks the range, so x must stay
    // below 480 and yFromTop below the number of rows. Alpha is dropped.
    static Rgb pixelAt(const std::vector<uint8_t>& pixels, int x, int yFromTop) {
        const uint8_t* p = &pixels[(static_cast<size_t>(yFromTop) * 480 + static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2]};
    }

    // The tolerance of 2 takes up rounding in the shader and the blending: half of 255 is 127.5,
    // which may come back as 127 or 128.
    static void expectNear(const Rgb& actual, const Rgb& expected, const char* where) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(actual[i], expected[i], 2) << where << " channel " << i;
        }
    }

    // Names handed out by makeTexture, owned by the fixture until TearDown.
    std::vector<GLuint> mTextures;
};

// The order matters: the reload test uses the index as the shader type and expects the first eight
// entries to be rebuilt and the last one, kGNShader_ControlSwitch, to be left as it was. Index 2
// is kGNShader_PositionColor, the same number the replacement test passes to loadDefaultShader.
const char* const kBuiltinKeys[] = {
    kGNShader_PositionTextureColor, kGNShader_PositionTextureColorAlphaTest, kGNShader_PositionColor,
    kGNShader_PositionTexture,      kGNShader_PositionTexture_uColor,        kGNShader_PositionTextureA8Color,
    kGNShader_Position_uColor,      kGNShader_PositionLengthTextureColor,    kGNShader_ControlSwitch,
};

} // namespace

// The keys are spelled out as text instead of using the constants, so a changed constant value
// makes a lookup fail here.
TEST_F(GNShaderCacheTest, AllNineBuiltinProgramsCompileAndLinkWithTheirAttributes) {
    struct Case {
        const char* key;
        // GLSL names are case-sensitive, and one program spells this attribute a_texcoord. Asking
        // it for a_texCoord would give -1 and look like a missing attribute.
        const char* texCoordName;
        bool hasColor;
        bool hasTexCoord;
    } cases[] = {
        {"ShaderPositionTextureColor", "a_texCoord", true, true},
        {"ShaderPositionTextureColorAlphaTest", "a_texCoord", true, true},
        {"ShaderPositionColor", "a_texCoord", true, false},
        {"ShaderPositionTexture", "a_texCoord", false, true},
        {"ShaderPositionTexture_uColor", "a_texCoord", false, true},
        {"ShaderPositionTextureA8Color", "a_texCoord", true, true},
        {"ShaderPosition_uColor", "a_texCoord", false, false},
        {"ShaderPositionLengthTextureColor", "a_texcoord", true, true},
        {"Shader_ControlSwitch", "a_texCoord", true, true},
    };
    // Without the purge the programs might already exist from an earlier test, and the empty log
    // below would prove nothing about building them. The capture also has to start before the
    // cache is fetched.
    GNShaderCache::purgeSharedShaderCache();
    kmtest::LogCapture capture;
    GNShaderCache* cache = GNShaderCache::sharedShaderCache();
    EXPECT_EQ(capture.take(), "") << "building the built-in programs logs nothing";

    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        GNGLProgram* program = cache->programForKey(c.key);
        ASSERT_NE(program, nullptr);
        GLuint name = program->getProgram();
        ASSERT_NE(name, 0u);
        GLint linked = GL_FALSE;
        glGetProgramiv(name, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        // Locations must agree across the programs, because drawQuad sets its arrays by fixed slot
        // and not by asking each program. GL reports -1 for an attribute the linked program does
        // not use, which is what the false flags stand for.
        EXPECT_EQ(glGetAttribLocation(name, "a_position"), 0);
        EXPECT_EQ(glGetAttribLocation(name, "a_color"), c.hasColor ? 1 : -1);
        EXPECT_EQ(glGetAttribLocation(name, c.texCoordName), c.hasTexCoord ? 2 : -1);
    }
}

// Each case binds its textures and uniforms, sets the blending, covers the viewport with one quad
// and checks a pixel in the middle and one near the top left corner. The alpha-test program
// appears twice, once for each side of its threshold.
TEST_F(GNShaderCacheTest, EachBuiltinProgramDrawsWhatItPromises) {
    struct Case {
        const char* key;
        unsigned int attribs;
        gnColor4B color;
        // Texture coordinates run from -extent to 1 (0 to 1 normally; -1 to 1 for the round dot).
        float extent;
        // GL_ONE with GL_ZERO writes the shader's output as it is; the source-alpha pair mixes it
        // with the blue background, which makes the output's alpha visible in the RGB values.
        GLenum blendSource, blendDestination;
        // Runs just before the draw. The lambdas reach the fixture through a base class reference,
        // and protected members cannot be used that way from a test body, which is why makeTexture
        // is public.
        std::function<void(GNShaderCacheTest&, GNGLProgram*)> prepare;
        Rgb centre;
        Rgb corner;
    };
    const Rgb blue = {0, 0, 255};
    const GLenum one = GL_ONE, zero = GL_ZERO, srcAlpha = GL_SRC_ALPHA, oneMinus = GL_ONE_MINUS_SRC_ALPHA;
    const Case cases[] = {
        {kGNShader_PositionTextureColor,
         kGNVertexAttribFlag_PosColorTex,
         {255, 128, 255, 255},
         0,
         one,
         zero,
         [](GNShaderCacheTest& t, GNGLProgram*) {
             // The halves sit in different channels, so a lost factor would show: red 128 comes
             // from the texture, green 128 from the vertex colour.
             t.makeTexture(0, GL_RGBA, {128, 255, 255, 255});
         },
         {128, 128, 255},
         {128, 128, 255}},
        // Texture alpha 0.5: kept above a threshold of 0.4, discarded at 0.6.
        {kGNShader_PositionTextureColorAlphaTest,
         kGNVertexAttribFlag_PosColorTex,
         {255, 255, 255, 255},
         0,
         one,
         zero,
         [](GNShaderCacheTest& t, GNGLProgram* p) {
             t.makeTexture(0, GL_RGBA, {255, 0, 0, 128});
             // The program must be in use before its uniform is set. The texel's alpha is 128 /
             // 255, about 0.502, so 0.4 lets it through.
             p->use();
             p->setUniformLocationWith1f(p->getUniformLocationForName("GN_alpha_value"), 0.4f);
         },
         {255, 0, 0},
         {255, 0, 0}},
        {kGNShader_PositionTextureColorAlphaTest,
         kGNVertexAttribFlag_PosColorTex,
         {255, 255, 255, 255},
         0,
         one,
         zero,
         [](GNShaderCacheTest& t, GNGLProgram* p) {
             t.makeTexture(0, GL_RGBA, {255, 0, 0, 128});
             // Uniform values stay with a program from one draw to the next, so this case has to
             // overwrite the 0.4 set by the case before it.
             p->use();
             p->setUniformLocationWith1f(p->getUniformLocationForName("GN_alpha_value"), 0.6f);
         },
         blue,
         blue},
        {kGNShader_PositionColor,
         kGNVertexAttribFlag_Position | kGNVertexAttribFlag_Color,
         {10, 200, 30, 255},
         0,
         one,
         zero,
         [](GNShaderCacheTest&, GNGLProgram*) {},
         {10, 200, 30},
         {10, 200, 30}},
        {kGNShader_PositionTexture,
         kGNVertexAttribFlag_Position | kGNVertexAttribFlag_TexCoords,
         {0, 0, 0, 0},
         0,
         one,
         zero,
         [](GNShaderCacheTest& t, GNGLProgram*) {
             // The vertex colour is all zero and its array is not enabled, so the texel has to
             // come through unchanged.
             t.makeTexture(0, GL_RGBA, {50, 100, 150, 255});
         },
         {50, 100, 150},
         {50, 100, 150}},
        {kGNShader_PositionTexture_uColor,
         kGNVertexAttribFlag_Position | kGNVertexAttribFlag_TexCoords,
         {0, 0, 0, 0},
         0,
         one,
         zero,
         [](GNShaderCacheTest& t, GNGLProgram* p) {
             t.makeTexture(0, GL_RGBA, {255, 255, 200, 255});
             p->use();
             // Multiplied channel by channel with the texel: 255 * 0.5 gives 128 after rounding,
             // 255 * 1 stays 255, and 200 * 0 gives 0.
             p->setUniformLocationWith4f(p->getUniformLocationForName("u_color"), 0.5f, 1.0f, 0.0f, 1.0f);
         },
         {128, 255, 0},
         {128, 255, 0}},
        // Alpha-only texture: the vertex colour with half its alpha, blended over blue.
        {kGNShader_PositionTextureA8Color,
         kGNVertexAttribFlag_PosColorTex,
         {255, 0, 0, 255},
         0,
         srcAlpha,
         oneMinus,
         [](GNShaderCacheTest& t, GNGLProgram*) {
             // The blend gives red 255 * 0.502 = 128 and leaves blue 255 * (1 - 0.502) = 127.
             t.makeTexture(0, GL_ALPHA, {0, 0, 0, 128});
         },
         {128, 0, 127},
         {128, 0, 127}},
        {kGNShader_Position_uColor,
         kGNVertexAttribFlag_Position,
         {0, 0, 0, 0},
         0,
         one,
         zero,
         [](GNShaderCacheTest&, GNGLProgram* p) {
             p->use();
             p->setUniformLocationWith4f(p->getUniformLocationForName("u_color"), 1.0f, 1.0f, 0.0f, 1.0f);
             p->setUniformLocationWith1f(p->getUniformLocationForName("u_pointSize"), 1.0f);
         },
         {255, 255, 0},
         {255, 255, 0}},
        // Premultiplied half-alpha white inside the unit circle, transparent black in the corners.
        {kGNShader_PositionLengthTextureColor,
         kGNVertexAttribFlag_PosColorTex,
         {255, 255, 255, 128},
         1,
         one,
         zero,
         [](GNShaderCacheTest&, GNGLProgram*) {},
         {128, 128, 128},
         {0, 0, 0}},
        // Red texture on unit 0 with the mask's half alpha on unit 1, blended over blue.
        {kGNShader_ControlSwitch,
         kGNVertexAttribFlag_PosColorTex,
         {255, 255, 255, 255},
         0,
         srcAlpha,
         oneMinus,
         [](GNShaderCacheTest& t, GNGLProgram* p) {
             t.makeTexture(0, GL_RGBA, {255, 0, 0, 255});
             // The mask is green on purpose: only its alpha may count, so any green in the result
             // would mean its colour had leaked in.
             t.makeTexture(1, GL_RGBA, {0, 255, 0, 128});
             p->use();
             // A sampler uniform holds a texture unit number, not a texture name, so 0 and 1 must
             // match the units given to makeTexture.
             p->setUniformLocationWith1i(p->getUniformLocationForName("u_texture"), 0);
             p->setUniformLocationWith1i(p->getUniformLocationForName("u_mask"), 1);
         },
         {128, 0, 127},
         {128, 0, 127}},
    };

    auto& window = kmtest::GLTestContext::current();
    GNShaderCache* cache = GNShaderCache::sharedShaderCache();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        GNGLProgram* program = cache->programForKey(c.key);
        ASSERT_NE(program, nullptr);
        c.prepare(*this, program);
        gnGLBlendFunc(c.blendSource, c.blendDestination);
        // With extent 1 the coordinates run from -1 to 1. The centre pixel then sits near (0, 0),
        // and pixel (1, 1) near (-0.99, 0.99), whose length of about 1.4 lies outside the unit
        // circle. With extent 0 they run from 0 to 1.
        const float lo = -c.extent;
        const gnV2F_C4B_T2F quad[4] = {
            {{-1, 1}, c.color, {lo, 1}},
            {{-1, -1}, c.color, {lo, lo}},
            {{1, 1}, c.color, {1, 1}},
            {{1, -1}, c.color, {1, lo}},
        };
        drawQuad(program, c.attribs, quad);
        std::vector<uint8_t> pixels = window.readPixels();
        expectNear(pixelAt(pixels, 240, 160), c.centre, "centre");
        expectNear(pixelAt(pixels, 1, 1), c.corner, "corner");
        // GL keeps an error until it is asked for, so checking in every round ties it to the case
        // named in the trace.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// The triangle's right angle moves from (0, 0) to (100, 50), and its other corners to (300, 50)
// and (100, 250). Its long side is therefore the line x + y = 350, and the probes below sit just
// inside or clearly outside these edges.
TEST_F(GNShaderCacheTest, OneTriangleLandsWhereTheMatricesPutIt) {
    auto& window = kmtest::GLTestContext::current();
    GNGLProgram* program = GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionColor);
    ASSERT_NE(program, nullptr);

    // Points as the director's 2-D projection gives them: the origin at the bottom left, one unit a pixel.
    mxMat4 ortho;
    mxMat4OrthographicProjection(&ortho, 0, 480, 0, 320, -1024, 1024);
    mxGLMatrixMode(KM_GL_PROJECTION);
    mxGLLoadMatrix(&ortho);
    // The translation must go into the modelview matrix, so the mode is switched back after the
    // projection is loaded.
    mxGLMatrixMode(KM_GL_MODELVIEW);
    mxGLLoadIdentity();
    mxGLTranslatef(100, 50, 0);

    const gnColor4B red = {255, 0, 0, 255};
    const gnV2F_C4B_T2F triangle[4] = {
        {{0, 0}, red, {0, 0}},
        {{200, 0}, red, {0, 0}},
        {{0, 200}, red, {0, 0}},
        {{0, 0}, red, {0, 0}}, // repeats the first: a degenerate second triangle
    };
    gnGLBlendFunc(GL_ONE, GL_ZERO);
    drawQuad(program, kGNVertexAttribFlag_Position | kGNVertexAttribFlag_Color, triangle);
    std::vector<uint8_t> pixels = window.readPixels();
    // Saves the picture for a person to look at; no check depends on it.
    kmtest::GLTestContext::saveForInspection("shaders-triangle", pixels, 480, 320);

    // Rows are counted from the top in the read-back: GL y = 319 - row.
    expectNear(pixelAt(pixels, 110, 319 - 60), {255, 0, 0}, "inside near the right angle");
    // 290 + 55 = 345, just short of the long side at 350.
    expectNear(pixelAt(pixels, 290, 319 - 55), {255, 0, 0}, "inside near the far corner");
    expectNear(pixelAt(pixels, 90, 319 - 60), {0, 0, 255}, "left of the translated edge");
    // 250 + 200 = 450, well past 350.
    expectNear(pixelAt(pixels, 250, 319 - 200), {0, 0, 255}, "beyond the hypotenuse");
    expectNear(pixelAt(pixels, 110, 319 - 40), {0, 0, 255}, "below the translated edge");
}

// Follows the reference counts through a swap: the cache takes one reference to what it is given
// and drops the one it had on the program stored under that key.
TEST_F(GNShaderCacheTest, LookupAddAndReplaceByKey) {
    GNShaderCache* cache = GNShaderCache::sharedShaderCache();
    EXPECT_EQ(cache->programForKey("NoSuchProgram"), nullptr);

    GNGLProgram* builtin = cache->programForKey(kGNShader_PositionColor);
    // Without this reference the swap would free the built-in program, and both the count check
    // and putting it back would use a dead object.
    builtin->retain();
    auto* replacement = new GNGLProgram();
    cache->loadDefaultShader(replacement, 2);
    cache->addProgram(replacement, kGNShader_PositionColor);
    EXPECT_EQ(cache->programForKey(kGNShader_PositionColor), replacement);
    EXPECT_EQ(replacement->retainCount(), 2u) << "the cache holds its own reference";
    EXPECT_EQ(builtin->retainCount(), 1u) << "the replaced program was released";

    // Put the original back for the tests that follow.
    cache->addProgram(builtin, kGNShader_PositionColor);
    // The cache holds both programs' fates at this point: the built-in one is back at a count of 2
    // and drops to 1, while the replacement is down to the reference from new and is freed.
    builtin->release();
    replacement->release();
}

TEST_F(GNShaderCacheTest, UnknownShaderTypeIsLoggedAndLeavesTheProgramAlone) {
    GNGLProgram program;
    kmtest::LogCapture capture;
    // 9 and -1 lie just outside the indexes 0 to 8 of kBuiltinKeys, one on each side.
    GNShaderCache::sharedShaderCache()->loadDefaultShader(&program, 9);
    GNShaderCache::sharedShaderCache()->loadDefaultShader(&program, -1);
    std::string log = capture.take();
    EXPECT_NE(log.find("Gannet: Error: gannet: loadDefaultShader:"), std::string::npos) << log;
    EXPECT_NE(log.find(", error shader type\n"), std::string::npos) << log;
    // Name 0 means that nothing was built into the program.
    EXPECT_EQ(program.getProgram(), 0u);
}

TEST_F(GNShaderCacheTest, ReloadRebuildsTheFirstEightInPlace) {
    GNShaderCache* cache = GNShaderCache::sharedShaderCache();
    std::vector<GNGLProgram*> before;
    std::vector<GLuint> oldNames;
    for (const char* key : kBuiltinKeys) {
        before.push_back(cache->programForKey(key));
        oldNames.push_back(before.back()->getProgram());
    }
    kmtest::LogCapture capture;
    // The objects stay the same and only their GL programs change, so code that keeps a
    // GNGLProgram pointer need not look it up again. The old names must be noted before this call,
    // as the objects no longer give them afterwards.
    cache->reloadDefaultShaders();
    EXPECT_EQ(capture.take(), "");
    for (size_t type = 0; type < before.size(); ++type) {
        SCOPED_TRACE(kBuiltinKeys[type]);
        EXPECT_EQ(cache->programForKey(kBuiltinKeys[type]), before[type]) << "holders keep a valid object";
        GLuint name = before[type]->getProgram();
        EXPECT_NE(name, 0u);
        if (type < 8) {
            // The old GL program still exists here, so GL cannot have given out its name again; a
            // different name therefore proves a rebuild.
            EXPECT_NE(name, oldNames[type]);
            // The context was not really lost here, so the old programs are ours to drop.
            glDeleteProgram(oldNames[type]);
        } else {
            EXPECT_EQ(name, oldNames[type]);
        }
    }
}

TEST_F(GNShaderCacheTest, PurgeKeepsProgramsThatSomeoneStillHolds) {
    GNGLProgram* held = GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTexture);
    // Raises the count to 2, one for the cache and one for the test, so the purge leaves exactly
    // 1.
    held->retain();
    GNShaderCache::purgeSharedShaderCache();
    EXPECT_EQ(held->retainCount(), 1u);
    EXPECT_EQ(glIsProgram(held->getProgram()), GL_TRUE);

    GNShaderCache* fresh = GNShaderCache::sharedShaderCache();
    // The held program must still be alive for this comparison; once it is freed, a new one could
    // be given the same address.
    EXPECT_NE(fresh->programForKey(kGNShader_PositionTexture), held);
    held->release();
}

TEST_F(GNShaderCacheTest, ProgramsMadeWithoutAContextAreBuiltAtTheirFirstUseWithOne) {
    GNShaderCache::purgeSharedShaderCache();
    // The cache was purged just before, so the next lookup has to create its programs with no
    // context current. Direct GL calls have to wait until the context is back.
    GNPlatformWindow::releaseCurrentContext();
    GNGLProgram* program = GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTexture_uColor);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->getProgram(), 0u);
    EXPECT_EQ(program->getUniformLocationForName("u_color"), -1);
    // Using the program without a context must be harmless and leave it unbuilt, so that a later
    // use can still build it.
    program->use();
    EXPECT_EQ(program->getProgram(), 0u);

    // Called for its effect: it makes a context current again, and the next use() can then compile
    // and link.
    kmtest::GLTestContext::current();
    program->use();
    ASSERT_NE(program->getProgram(), 0u);
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), static_cast<GLint>(program->getProgram()));
    GLint linked = GL_FALSE;
    glGetProgramiv(program->getProgram(), GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    EXPECT_NE(program->getUniformLocationForName("u_color"), -1);
    // A late build must also bind the attributes to their fixed slots, or the arrays set by
    // drawQuad would feed the wrong inputs.
    EXPECT_EQ(glGetAttribLocation(program->getProgram(), kGNAttributeNameTexCoord),
              static_cast<GLint>(kGNVertexAttrib_TexCoords));
    // Drops the programs created without a context, so later tests start from a cache built with
    // one. The program pointer is not valid after this.
    GNShaderCache::purgeSharedShaderCache();
}
