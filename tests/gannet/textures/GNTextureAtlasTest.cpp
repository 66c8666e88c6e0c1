/*
 * Checks a quad atlas in two ways: by reading its client-side quad array back as a string of
 * letters, and by drawing it and reading pixels. The letter tests run tables of cases, each on a
 * fresh atlas, with the log captured to tell accepted calls from refused ones. The pixel tests use
 * a two-texel texture, red beside green, over a blue clear, so a colour tells which quad contents
 * reached the GPU. Some depend on the order of edits and draws, because getQuads marks the client
 * array for upload and a draw spends that mark.
 */
#include "gannet/textures/GNTextureAtlas.h"

#include "gannet/base/GNDirector.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/TextureCacheFixture.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace gannet;
using kmtest::Rgba;
using testing::HasSubstr;

namespace {

// The colours a pixel test expects: red and green come from the two texels of the texture, blue is
// the clear colour and so means that no quad covered the pixel.
const Rgba kRed = {255, 0, 0, 255};
const Rgba kGreen = {0, 255, 0, 255};
const Rgba kBlue = {0, 0, 255, 255};

// A quad over a window rectangle (GL coordinates, one unit a pixel) showing texture columns u0 to u1.
gnV3F_C4B_T2F_Quad quadAt(float x0, float y0, float x1, float y1, float u0, float u1) {
    // White leaves the texel's colour unchanged where the shader multiplies the two, so pixels can
    // be compared with kRed and kGreen directly.
    const gnColor4B white = {255, 255, 255, 255};
    gnV3F_C4B_T2F_Quad quad{};
    // v is 0 at the top edge and 1 at the bottom, while y grows upwards. A u range of 0 to 0.5
    // covers the red texel, 0.5 to 1 the green one.
    quad.tl = {{x0, y1, 0}, white, {u0, 0}};
    quad.bl = {{x0, y0, 0}, white, {u0, 1}};
    quad.tr = {{x1, y1, 0}, white, {u1, 0}};
    quad.br = {{x1, y0, 0}, white, {u1, 1}};
    return quad;
}

// Quads told apart by a letter kept in their first coordinate; a zeroed quad reads as '.'.
gnV3F_C4B_T2F_Quad tagged(char letter) {
    gnV3F_C4B_T2F_Quad quad{};
    // The tag sits in two opposite corners, as a position in tl and as a texture coordinate in br,
    // so that letters() notices a quad that was copied only in part.
    quad.tl.vertices.x = static_cast<float>(letter);
    quad.br.texCoords.v = static_cast<float>(letter);
    return quad;
}

class GNTextureAtlasTest : public kmtest::TextureCacheFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, because making the texture below needs what it sets up.
        TextureCacheFixture::SetUp();
        // Red on the left texel, green on the right one.
        const unsigned char pixels[] = {255, 0, 0, 255, 0, 255, 0, 255};
        mTexture = new GNTexture2D();
        ASSERT_TRUE(mTexture->initWithData(pixels, kGNTexture2DPixelFormat_RGBA8888, 2, 1, GNSize(2, 1)));
        // The colour checks expect solid halves, so the two texels must not blend into each other
        // where they meet at u = 0.5.
        mTexture->setAliasTexParameters();
    }

    void TearDown() override {
        // TearDown also runs after a failed SetUp, so the pointer may still be null. Only the
        // test's own reference goes here; an autoreleased atlas may still hold another.
        if (mTexture) {
            mTexture->release();
        }
        TextureCacheFixture::TearDown();
    }

    // Autoreleased.
    GNTextureAtlas* atlasWith(const std::string& letters, uint32_t capacity) {
        GNTextureAtlas* atlas = GNTextureAtlas::createWithTexture(mTexture, capacity);
        EXPECT_NE(atlas, nullptr);
        // updateQuad raises the quad total to index + 1 when it writes past the end, so this loop
        // leaves the total equal to the number of letters. The capacity must be at least that
        // number.
        for (size_t i = 0; i < letters.size(); ++i) {
            const gnV3F_C4B_T2F_Quad quad = tagged(letters[i]);
            atlas->updateQuad(&quad, static_cast<uint32_t>(i));
        }
        return atlas;
    }

    // Reads count quads from the start of the client array, whatever the atlas's quad total is, so
    // count must not exceed the capacity. It goes through getQuads and therefore marks the atlas
    // for upload, which is why the pixel tests that watch uploads avoid it.
    static std::string letters(GNTextureAtlas* atlas, size_t count) {
        std::string result;
        const gnV3F_C4B_T2F_Quad* quads = atlas->getQuads();
        for (size_t i = 0; i < count; ++i) {
            const float tag = quads[i].tl.vertices.x;
            result += tag == 0 ? '.' : static_cast<char>(tag);
            EXPECT_EQ(quads[i].br.texCoords.v, tag) << "quad " << i << " moved whole";
        }
        return result;
    }

    // Clears to blue and draws through the atlas with the texture-and-colour program, no blending.
    template <typename Draw> static std::vector<uint8_t> drawn(Draw draw) {
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // With these factors the source replaces what is there, so a pixel shows either the plain
        // texel or the clear colour.
        gnGLBlendFunc(GL_ONE, GL_ZERO);
        GNGLProgram* program =
            GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTextureColor);
        // The program has to be in use before its uniforms are set, and both must precede the
        // callback, which issues nothing but the atlas's draw.
        program->use();
        program->setUniformsForBuiltins();
        draw();
        return kmtest::GLTestContext::current().readPixels();
    }

    // Holds one reference from new until TearDown; atlases built on it add their own.
    GNTexture2D* mTexture = nullptr;
};

} // namespace

TEST_F(GNTextureAtlasTest, QuadOperationsMoveQuadsAsDescribed) {
    struct Case {
        const char* what;
        const char* before;
        // Passed to the atlas at creation. Slots between the last letter and this capacity are
        // expected to be zeroed and read as '.'.
        uint32_t capacity;
        std::function<void(GNTextureAtlas*)> change;
        // Its length also decides how many quads are read back, so slots beyond it go unchecked:
        // "ACD" says nothing about slot 3 after a removal.
        const char* after;
        uint32_t totalQuads;
    };
    const gnV3F_C4B_T2F_Quad n = tagged('N');
    const gnV3F_C4B_T2F_Quad pair[] = {tagged('x'), tagged('y')};
    // The expected strings show where the array and the total part ways. Moving the tail from 2 to
    // 5 copies 4 - 2 = 2 quads to slots 5 and 6 and leaves the originals, with the total still 4.
    // Inserting at 7 into three quads raises the total by one, to 4, not to 8. removeAllQuads sets
    // only the total to 0 and leaves the letters in memory. After a resize to 0 the expected
    // string is empty, so no quad is read.
    const Case cases[] = {
        {"updateQuad past the end", "", 10, [&](GNTextureAtlas* a) { a->updateQuad(&n, 5); }, ".....N", 6},
        {"insertQuad at 0", "ABC", 10, [&](GNTextureAtlas* a) { a->insertQuad(&n, 0); }, "NABC", 4},
        {"insertQuad at the end", "ABC", 10, [&](GNTextureAtlas* a) { a->insertQuad(&n, 3); }, "ABCN", 4},
        {"insertQuad beyond the end", "ABC", 10, [&](GNTextureAtlas* a) { a->insertQuad(&n, 7); }, "ABC....N",
         4},
        {"insertQuads", "ABCDE", 10, [&](GNTextureAtlas* a) { a->insertQuads(pair, 1, 2); }, "AxyBCDE", 7},
        {"insertQuadFromIndex down", "ABCDE", 10, [](GNTextureAtlas* a) { a->insertQuadFromIndex(3, 1); },
         "ADBCE", 5},
        {"insertQuadFromIndex up", "ABCDE", 10, [](GNTextureAtlas* a) { a->insertQuadFromIndex(1, 3); },
         "ACDBE", 5},
        {"insertQuadFromIndex in place", "ABC", 10, [](GNTextureAtlas* a) { a->insertQuadFromIndex(1, 1); },
         "ABC", 3},
        {"move one down", "ABCDEF", 10, [](GNTextureAtlas* a) { a->moveQuadsFromIndex(3, 1, 1); }, "ADBCEF",
         6},
        {"move one up", "ABCDEF", 10, [](GNTextureAtlas* a) { a->moveQuadsFromIndex(1, 1, 3); }, "ACDBEF", 6},
        {"move a run down", "ABCDEF", 10, [](GNTextureAtlas* a) { a->moveQuadsFromIndex(4, 2, 1); }, "AEFBCD",
         6},
        {"move the tail", "ABCD", 10, [](GNTextureAtlas* a) { a->moveQuadsFromIndex(2, 5); }, "ABCD.CD", 4},
        {"removeQuadAtIndex", "ABCD", 10, [](GNTextureAtlas* a) { a->removeQuadAtIndex(1); }, "ACD", 3},
        {"removeQuadsAtIndex", "ABCD", 10, [](GNTextureAtlas* a) { a->removeQuadsAtIndex(1, 2); }, "AD", 2},
        {"removeAllQuads", "ABCD", 10, [](GNTextureAtlas* a) { a->removeAllQuads(); }, "ABCD", 0},
        {"fillWithEmptyQuadsFromIndex", "ABCD", 10,
         [](GNTextureAtlas* a) { a->fillWithEmptyQuadsFromIndex(1, 2); }, "A..D", 4},
        {"increaseTotalQuadsWith", "AB", 10, [](GNTextureAtlas* a) { a->increaseTotalQuadsWith(3); }, "AB...",
         5},
        {"resize below the quads in use", "ABCD", 10,
         [](GNTextureAtlas* a) { EXPECT_TRUE(a->resizeCapacity(2)); }, "AB", 2},
        {"resize up", "AB", 2, [](GNTextureAtlas* a) { EXPECT_TRUE(a->resizeCapacity(5)); }, "AB...", 2},
        {"resize to nothing", "AB", 2, [](GNTextureAtlas* a) { EXPECT_TRUE(a->resizeCapacity(0)); }, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GNTextureAtlas* atlas = atlasWith(c.before, c.capacity);
        // Started after the atlas is filled, so that it collects only what the tested change logs.
        // An empty log is the proof that no assertion fired.
        kmtest::LogCapture capture;
        c.change(atlas);
        EXPECT_EQ(capture.take(), "");
        EXPECT_EQ(letters(atlas, std::string(c.after).size()), c.after);
        EXPECT_EQ(atlas->getTotalQuads(), c.totalQuads);
    }
}

TEST_F(GNTextureAtlasTest, CallerErrorsAreReportedAndChangeNothing) {
    struct Case {
        const char* message;
        std::function<void(GNTextureAtlas*)> change;
    };
    const gnV3F_C4B_T2F_Quad n = tagged('N');
    // Three real quads suffice although two cases pass UINT32_MAX as the amount, because the calls
    // must be refused before anything is copied.
    const gnV3F_C4B_T2F_Quad many[3] = {tagged('x'), tagged('y'), tagged('z')};
    // An atlas of capacity 5 holding A, B, C, D.
    const Case cases[] = {
        {"updateQuadWithTexture: Invalid index", [&](GNTextureAtlas* a) { a->updateQuad(&n, 5); }},
        {"insertQuadWithTexture: Invalid index", [&](GNTextureAtlas* a) { a->insertQuad(&n, 5); }},
        {"insertQuadWithTexture: Invalid index + amount",
         [&](GNTextureAtlas* a) { a->insertQuads(many, 3, 3); }},
        {"invalid totalQuads", [&](GNTextureAtlas* a) { a->insertQuads(many, 0, 2); }},
        {"insertQuadWithTexture: Invalid index + amount",
         [&](GNTextureAtlas* a) { a->insertQuads(many, 1, UINT32_MAX); }},
        {"insertQuadFromIndex:atIndex: Invalid index",
         [](GNTextureAtlas* a) { a->insertQuadFromIndex(4, 0); }},
        {"insertQuadFromIndex:atIndex: Invalid index",
         [](GNTextureAtlas* a) { a->insertQuadFromIndex(0, 4); }},
        {"insertQuadFromIndex:atIndex: Invalid index",
         [](GNTextureAtlas* a) { a->moveQuadsFromIndex(0, 2, 3); }},
        {"insertQuadFromIndex:atIndex: Invalid index",
         [](GNTextureAtlas* a) { a->moveQuadsFromIndex(4, 1, 0); }},
        {"insertQuadFromIndex:atIndex: Invalid index",
         [](GNTextureAtlas* a) { a->moveQuadsFromIndex(3, 3, 0); }},
        {"moveQuadsFromIndex move is out of bounds", [](GNTextureAtlas* a) { a->moveQuadsFromIndex(1, 3); }},
        {"moveQuadsFromIndex move is out of bounds", [](GNTextureAtlas* a) { a->moveQuadsFromIndex(6, 0); }},
        {"removeQuadAtIndex: Invalid index", [](GNTextureAtlas* a) { a->removeQuadAtIndex(4); }},
        {"removeQuadAtIndex: index + amount out of bounds",
         [](GNTextureAtlas* a) { a->removeQuadsAtIndex(3, 2); }},
        {"removeQuadAtIndex: index + amount out of bounds",
         [](GNTextureAtlas* a) { a->removeQuadsAtIndex(1, UINT32_MAX); }},
        {"increaseTotalQuadsWith: totalQuads above capacity",
         [](GNTextureAtlas* a) { a->increaseTotalQuadsWith(2); }},
        {"fillWithEmptyQuadsFromIndex: index + amount out of bounds",
         [](GNTextureAtlas* a) { a->fillWithEmptyQuadsFromIndex(4, 2); }},
        {"drawNumberOfQuads: quads out of bounds", [](GNTextureAtlas* a) { a->drawNumberOfQuads(2, 4); }},
    };
    // The table contains one draw call, which must be refused before it is counted; the total is
    // compared once after the loop.
    const uint32_t drawsBefore = g_uNumberOfDraws;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        GNTextureAtlas* atlas = atlasWith("ABCD", 5);
        kmtest::LogCapture capture;
        c.change(atlas);
        // Compared whole rather than by substring, so a second message from the same call fails
        // the test as well. Inserting two quads at 0 passes the index check, as 0 + 2 fits in 5,
        // and is stopped by the total, 4 + 2 = 6. With index 1 and amount UINT32_MAX a 32-bit sum
        // would wrap to 0, yet the call has to be refused.
        EXPECT_EQ(capture.take(), std::string("Gannet: Error: Assert failed: ") + c.message + "\n");
        // Reading all five slots includes the free one, so a stray write behind the last quad
        // shows up too.
        EXPECT_EQ(letters(atlas, 5), "ABCD.");
        EXPECT_EQ(atlas->getTotalQuads(), 4u);
    }
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore);

    // Index 0 is valid here, but 5 + 1 quads exceed the capacity of 5, so the refusal must come
    // from the total.
    GNTextureAtlas* full = atlasWith("ABCDE", 5);
    kmtest::LogCapture capture;
    full->insertQuad(&n, 0);
    EXPECT_EQ(capture.take(), "Gannet: Error: Assert failed: invalid totalQuads\n");
    EXPECT_EQ(letters(full, 5), "ABCDE");
}

TEST_F(GNTextureAtlasTest, CapacitiesBeyondSixteenBitIndicesAreRefused) {
    {
        kmtest::LogCapture capture;
        // The limit is 16384 quads, since at four vertices each they use up the 65536 values of a
        // 16-bit index. One more quad gives 16385, the number in the message.
        EXPECT_EQ(GNTextureAtlas::createWithTexture(mTexture, kGNTextureAtlasMaxQuads + 1), nullptr);
        EXPECT_THAT(capture.take(), HasSubstr("Error: gannet: GNTextureAtlas: a capacity of 16385 quads"));
    }
    GNTextureAtlas* atlas = atlasWith("AB", 4);
    {
        kmtest::LogCapture capture;
        EXPECT_FALSE(atlas->resizeCapacity(70000));
        EXPECT_THAT(capture.take(), HasSubstr("a capacity of 70000 quads"));
    }
    // A refused resize has to leave the old capacity and the old quads usable.
    EXPECT_EQ(atlas->getCapacity(), 4u);
    EXPECT_EQ(letters(atlas, 2), "AB") << "the atlas stays as it was";

    // The largest atlas still reaches its last quad: vertex 65535 is the last 16-bit index.
    ASSERT_TRUE(atlas->resizeCapacity(kGNTextureAtlasMaxQuads));
    const gnV3F_C4B_T2F_Quad red = quadAt(10, 10, 60, 60, 0, 0.5f);
    // Writing the last slot alone lifts the total to the full 16384, with the slots before it
    // still empty.
    atlas->updateQuad(&red, kGNTextureAtlasMaxQuads - 1);
    EXPECT_EQ(atlas->getTotalQuads(), kGNTextureAtlasMaxQuads);
    // Draws one quad starting at quad 16383, whose vertices are 16383 * 4 = 65532 to 65535. An
    // index that wrapped would fetch an empty quad and leave the pixel blue.
    const auto pixels = drawn([&] { atlas->drawNumberOfQuads(1, kGNTextureAtlasMaxQuads - 1); });
    expectNear(windowPixel(pixels, 35, 35), kRed, 2, "last quad");
}

TEST_F(GNTextureAtlasTest, TwoQuadsDrawInOneCall) {
    GNTextureAtlas* atlas = GNTextureAtlas::createWithTexture(mTexture, 4);
    ASSERT_NE(atlas, nullptr);
    // The first quad takes the red half of the texture and the second the green half. Columns 60
    // to 100 stay free between them, and x = 80 is sampled there.
    const gnV3F_C4B_T2F_Quad quads[] = {quadAt(10, 10, 60, 60, 0, 0.5f), quadAt(100, 10, 150, 60, 0.5f, 1)};
    atlas->insertQuads(quads, 0, 2);
    // The counter is global and keeps running between tests, so only its difference is meaningful.
    const uint32_t drawsBefore = g_uNumberOfDraws;
    const auto pixels = drawn([&] { atlas->drawQuads(); });
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1);
    expectNear(windowPixel(pixels, 35, 35), kRed, 2, "first quad");
    expectNear(windowPixel(pixels, 125, 35), kGreen, 2, "second quad");
    expectNear(windowPixel(pixels, 80, 35), kBlue, 0, "between");
    expectNear(windowPixel(pixels, 200, 35), kBlue, 0, "the unused quads draw nothing");
    kmtest::GLTestContext::saveForInspection("texture-atlas-two-quads", pixels, 480, 320);

    // Starts at -1 so that a query that wrote nothing cannot pass for an unbound buffer.
    GLint arrayBuffer = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    EXPECT_EQ(arrayBuffer, 0) << "buffers are unbound after the draw";
}

TEST_F(GNTextureAtlasTest, OnlyTheDrawnRangeIsUploaded) {
    GNTextureAtlas* atlas = GNTextureAtlas::createWithTexture(mTexture, 2);
    const gnV3F_C4B_T2F_Quad quads[] = {quadAt(10, 10, 60, 60, 0, 0.5f), quadAt(100, 10, 150, 60, 0.5f, 1)};
    atlas->insertQuads(quads, 0, 2);
    // This draw uploads both quads and spends the mark left by the insertion, so from here on the
    // GPU holds red and green.
    drawn([&] { atlas->drawQuads(); });

    // The second quad turns red in client memory, then only the first quad is drawn.
    gnV3F_C4B_T2F_Quad* client = atlas->getQuads();
    client[1] = quadAt(100, 10, 150, 60, 0, 0.5f);
    // getQuads set the mark again, but this draw uploads only quad 0 and clears it. The next draw
    // then finds nothing to upload and shows the old green of quad 1.
    drawn([&] { atlas->drawNumberOfQuads(1, 0); });
    auto pixels = drawn([&] { atlas->drawNumberOfQuads(1, 1); });
    expectNear(windowPixel(pixels, 125, 35), kGreen, 2, "the change outside the drawn range stayed behind");

    // Changes that leave the dirty mark alone are not uploaded either.
    atlas->fillWithEmptyQuadsFromIndex(0, 1);
    pixels = drawn([&] { atlas->drawNumberOfQuads(1, 0); });
    expectNear(windowPixel(pixels, 35, 35), kRed, 2, "filled without a dirty mark");

    // Called for its side effect alone: handing out the array marks it for upload. The draw of
    // both quads that follows sends the emptied quad 0 and the red quad 1 together.
    atlas->getQuads();
    pixels = drawn([&] { atlas->drawQuads(); });
    expectNear(windowPixel(pixels, 35, 35), kBlue, 0, "uploaded once marked");
    expectNear(windowPixel(pixels, 125, 35), kRed, 2, "uploaded once drawn");
}

TEST_F(GNTextureAtlasTest, ResizeToTheSameCapacityUploadsNothing) {
    GNTextureAtlas* atlas = GNTextureAtlas::createWithTexture(mTexture, 2);
    const gnV3F_C4B_T2F_Quad red = quadAt(10, 10, 60, 60, 0, 0.5f);
    atlas->updateQuad(&red, 0);
    // Fetched before the draw on purpose. The draw spends the mark this call sets, and the kept
    // pointer allows a later write that sets none.
    gnV3F_C4B_T2F_Quad* client = atlas->getQuads();
    drawn([&] { atlas->drawQuads(); });

    // Changed behind the atlas's back: only an upload would show it.
    client[0] = quadAt(10, 10, 60, 60, 0.5f, 1);
    EXPECT_TRUE(atlas->resizeCapacity(2));
    auto pixels = drawn([&] { atlas->drawQuads(); });
    expectNear(windowPixel(pixels, 35, 35), kRed, 2, "same capacity");

    // Growing carries the changed quad over and marks the array, so green appears at last. The
    // array may have moved, so client must not be used after this call.
    EXPECT_TRUE(atlas->resizeCapacity(3));
    pixels = drawn([&] { atlas->drawQuads(); });
    expectNear(windowPixel(pixels, 35, 35), kGreen, 2, "a real resize uploads");
}

TEST_F(GNTextureAtlasTest, DrawingNoQuadsTouchesNothing) {
    GNTextureAtlas* atlas = atlasWith("AB", 2);
    GLuint other = 0;
    glGenTextures(1, &other);
    // A texture other than the atlas's is bound, so that a draw which bound its own texture before
    // noticing the count of 0 would be caught by the query below.
    gnGLBindTexture2D(other);
    const uint32_t drawsBefore = g_uNumberOfDraws;
    atlas->drawNumberOfQuads(0, 0);
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), other);
    gnGLDeleteTexture(other);
}

TEST_F(GNTextureAtlasTest, CreateFromFileAndDescription) {
    writePng("sheet.png", 4, 4);
    GNTextureAtlas* atlas = GNTextureAtlas::create("sheet.png", 3);
    ASSERT_NE(atlas, nullptr);
    // Loading by file name goes through the shared texture cache, so the atlas must hold the very
    // object the cache has under that name.
    EXPECT_EQ(atlas->getTexture(), GNTextureCache::sharedTextureCache()->textureForKey("sheet.png"));
    EXPECT_EQ(atlas->getCapacity(), 3u);
    const gnV3F_C4B_T2F_Quad quad = tagged('A');
    atlas->insertQuad(&quad, 0);
    // The second insertion at 0 pushes the first quad up, which gives the 2 in the description.
    atlas->insertQuad(&quad, 0);
    EXPECT_STREQ(atlas->description(), "<GNTextureAtlas | totalQuads = 2>");

    kmtest::LogCapture capture;
    EXPECT_EQ(GNTextureAtlas::create("missing.png", 3), nullptr);
    EXPECT_THAT(capture.take(), HasSubstr("Error: gannet: Could not open file: missing.png"));
}

TEST_F(GNTextureAtlasTest, SetTextureRetainsTheNewOne) {
    GNTextureAtlas* atlas = GNTextureAtlas::createWithTexture(mTexture, 1);
    // One reference belongs to the fixture and one to the atlas.
    EXPECT_EQ(mTexture->retainCount(), 2u);
    auto* other = new GNTexture2D();
    atlas->setTexture(other);
    EXPECT_EQ(mTexture->retainCount(), 1u);
    EXPECT_EQ(other->retainCount(), 2u);
    EXPECT_EQ(atlas->getTexture(), other);
    // Gives up only the test's reference; the atlas keeps the texture until it goes itself.
    other->release();
}
