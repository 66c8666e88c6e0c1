// The quad renderer: one rotated, coloured square per live particle in the system's own buffers.

#include "gannet/particle_nodes/GNParticleSystemQuad.h"

#include "gannet/base/GNDirector.h"
#include "gannet/particle_nodes/ParticleFixture.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "support/DrawnOnBlack.h"
#include "support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace gannet;
using kmtest::QuadProbe;
using testing::HasSubstr;

namespace {

using Corner = std::array<float, 2>;

// Compares x and y with a small tolerance, because the sine and cosine of a rotation leave
// rounding errors. z is left to the caller.
void expectCorner(const gnV3F_C4B_T2F& vertex, Corner expected, const std::string& what) {
    EXPECT_NEAR(vertex.vertices.x, expected[0], 1e-4f) << what;
    EXPECT_NEAR(vertex.vertices.y, expected[1], 1e-4f) << what;
}

// Asks GL how many bytes the buffer holds, so the tests see what was really allocated. The query
// works on the bound buffer, so it is bound first, and the target ends up with no buffer bound.
GLint bufferSize(GLenum target, GLuint buffer) {
    GLint size = 0;
    glBindBuffer(target, buffer);
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    glBindBuffer(target, 0);
    return size;
}

using GNParticleSystemQuadTest = kmtest::ParticleFixture;

} // namespace

// A size of 10 around (50, 50) puts the sides at 45 and 55. Positive rotation turns clockwise with
// y pointing up, so a quarter turn carries the top left corner from (45, 55) to (55, 55). Record 2
// of 4 is used so that a quad written at the wrong index would show.
TEST_F(GNParticleSystemQuadTest, QuadCornersFollowSizePositionAndRotation) {
    struct Case {
        const char* name;
        float rotation;
        Corner topLeft, bottomLeft, topRight, bottomRight;
    } const cases[] = {
        {"upright", 0, {45, 55}, {45, 45}, {55, 55}, {55, 45}},
        {"a quarter turn clockwise", 90, {55, 55}, {45, 55}, {55, 45}, {45, 45}},
        {"half a turn", 180, {55, 45}, {55, 55}, {45, 45}, {45, 55}},
    };
    for (const Case& c : cases) {
        QuadProbe* system = QuadProbe::make(4);
        tGNParticle& particle = system->record(2);
        particle.size = 10;
        particle.rotation = c.rotation;
        system->writeQuad(2, GNPoint(50, 50));
        const gnV3F_C4B_T2F_Quad& quad = system->getQuads()[2];
        expectCorner(quad.tl, c.topLeft, std::string(c.name) + " top left");
        expectCorner(quad.bl, c.bottomLeft, std::string(c.name) + " bottom left");
        expectCorner(quad.tr, c.topRight, std::string(c.name) + " top right");
        expectCorner(quad.br, c.bottomRight, std::string(c.name) + " bottom right");
        EXPECT_EQ(quad.tl.vertices.z, 0.0f);
    }
}

TEST_F(GNParticleSystemQuadTest, QuadColourIsPremultipliedOnlyWhenAsked) {
    struct Case {
        const char* name;
        gnColor4F color;
        bool opacityModifyRGB;
        std::array<int, 4> expected;
    } const cases[] = {
        {"premultiplied", {1, 0.5f, 0, 0.5f}, true, {127, 63, 0, 127}},
        {"straight", {1, 0.5f, 0, 0.5f}, false, {255, 127, 0, 127}},
        {"drifted past the ends", {1.2f, -0.1f, 0.5f, 1}, false, {255, 0, 127, 255}},
    };
    for (const Case& c : cases) {
        QuadProbe* system = QuadProbe::make(1);
        system->setOpacityModifyRGB(c.opacityModifyRGB);
        system->record(0).color = c.color;
        system->writeQuad(0, GNPoint(0, 0));
        const gnV3F_C4B_T2F_Quad& quad = system->getQuads()[0];
        for (const gnV3F_C4B_T2F* corner : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
            const std::array<int, 4> color = {corner->colors.r, corner->colors.g, corner->colors.b,
                                              corner->colors.a};
            EXPECT_EQ(color, c.expected) << c.name;
        }
    }
}

TEST_F(GNParticleSystemQuadTest, DrawsTheLiveParticlesAndUploadsEveryQuad) {
    QuadProbe* system = QuadProbe::make(150);
    system->setTexture(plainTexture());
    // A quad takes 96 bytes: four vertices of three floats, four colour bytes and two floats. Its
    // two triangles take six 16-bit indices, 12 bytes. Both buffers have room for the full
    // capacity before any particle lives.
    EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER, system->getBuffers()[0]), 150 * 96);
    EXPECT_EQ(bufferSize(GL_ELEMENT_ARRAY_BUFFER, system->getBuffers()[1]), 150 * 12);
    // Live quads along the bottom, stale ones along the top: only the live ones may show.
    for (unsigned int i = 0; i < 150; ++i) {
        tGNParticle& particle = system->record(i);
        particle.size = 2;
        particle.color = {1, 1, 1, 1};
        // Index 0 lands at x 20 and 99 at 416; the stale 100 and 149 land at 20 and 216. Squares
        // of side 2 stand 4 apart, so a checked pixel belongs to one particle.
        const float x = static_cast<float>((i % 100) * 4 + 20);
        system->writeQuad(i, GNPoint(x, i < 100 ? 40.0f : 280.0f));
    }
    // All 150 quads are already white and visible when the live count is set, so black pixels at y
    // 280 can come only from the draw stopping after 100 quads.
    system->setLive(100);
    system->postStep();

    // The draw counter is global, so the test compares it with its earlier value. One more draw
    // means that the hundred particles went out in a single call.
    const uint32_t drawsBefore = g_uNumberOfDraws;
    const std::vector<uint8_t> pixels = kmtest::drawnOnBlack([system] { system->draw(); });
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1);
    EXPECT_EQ(redAt(pixels, 20, 40), 255) << "the first live particle";
    EXPECT_EQ(redAt(pixels, 416, 40), 255) << "the last live particle";
    EXPECT_EQ(redAt(pixels, 20, 280), 0) << "a stale quad past the live ones";
    EXPECT_EQ(redAt(pixels, 216, 280), 0) << "the last stale quad";
}

TEST_F(GNParticleSystemQuadTest, NothingIsDrawnWithoutATexture) {
    QuadProbe* system = QuadProbe::make(4);
    // Four live particles rule out an empty system as the reason for not drawing. The missing
    // texture is skipped silently, without a log line.
    system->setLive(4);
    const uint32_t drawsBefore = g_uNumberOfDraws;
    kmtest::LogCapture capture;
    system->draw();
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore);
    EXPECT_EQ(capture.take(), "");
}

TEST_F(GNParticleSystemQuadTest, TextureCoordinatesMapTheRectInPixels) {
    // Coordinates are the rect in pixels divided by the texture's pixel size. At scale 2 a rect of
    // 64 by 32 points covers all 128 by 64 pixels. The middle quarter runs from 16/64 = 0.25 to
    // (16 + 32)/64 = 0.75 across, and from 8/32 to 24/32 down.
    struct Case {
        const char* name;
        float contentScale;
        unsigned int pixelsWide, pixelsHigh;
        bool wholeTexture;
        GNRect rect;
        std::array<float, 4> expected; // left, top, right, bottom
    } const cases[] = {
        {"whole texture", 1, 64, 32, true, GNRect(), {0, 0, 1, 1}},
        {"whole texture at content scale 2", 2, 128, 64, false, GNRect(0, 0, 64, 32), {0, 0, 1, 1}},
        {"middle quarter", 1, 64, 32, false, GNRect(16, 8, 32, 16), {0.25f, 0.25f, 0.75f, 0.75f}},
    };
    for (const Case& c : cases) {
        GNDirector::sharedDirector()->setContentScaleFactor(c.contentScale);
        const std::vector<unsigned char> pixels(static_cast<size_t>(c.pixelsWide) * c.pixelsHigh * 4, 255);
        auto* texture = new GNTexture2D();
        ASSERT_TRUE(texture->initWithData(pixels.data(), kGNTexture2DPixelFormat_RGBA8888, c.pixelsWide,
                                          c.pixelsHigh,
                                          GNSize(static_cast<float>(c.pixelsWide), static_cast<float>(c.pixelsHigh))));
        textures.push_back(texture);
        QuadProbe* system = QuadProbe::make(3);
        if (c.wholeTexture) {
            system->setTexture(texture);
        } else {
            system->setTextureWithRect(texture, c.rect);
        }
        // No particle has been emitted, yet all three quads must carry the coordinates: they are
        // written for the whole capacity when the texture is set.
        for (unsigned int i = 0; i < 3; ++i) {
            const gnV3F_C4B_T2F_Quad& quad = system->getQuads()[i];
            const std::array<float, 4> mapped = {quad.tl.texCoords.u, quad.tl.texCoords.v, quad.br.texCoords.u,
                                                 quad.br.texCoords.v};
            EXPECT_EQ(mapped, c.expected) << c.name;
            EXPECT_EQ(quad.bl.texCoords.v, c.expected[3]) << c.name << ": the top of the image has the smaller v";
            EXPECT_EQ(quad.tr.texCoords.u, c.expected[2]) << c.name;
        }
    }
    // The director is shared, so the scale goes back to 1 for the tests that run later.
    GNDirector::sharedDirector()->setContentScaleFactor(1);
}

TEST_F(GNParticleSystemQuadTest, CapacityChangesKillTheLiveParticles) {
    struct Case {
        const char* name;
        unsigned int requested;
        unsigned int total;
        unsigned int allocated;
        bool buffersRebuilt;
        const char* logged;
    } const cases[] = {
        {"smaller keeps the buffers", 10, 10, 20, false, ""},
        {"larger grows and rebuilds", 40, 40, 40, true, ""},
        {"beyond 16-bit indices is refused", 16385, 20, 20, false, "more than 16-bit indices can draw"},
    };
    for (const Case& c : cases) {
        QuadProbe* system = QuadProbe::make(20);
        system->setTexture(plainTexture());
        // At this rate about 166 particles fall due in one frame, so a single update fills all 20
        // places, and the long life keeps them there.
        system->setEmissionRate(10000);
        system->setLife(100);
        system->update(1.0f / 60);
        ASSERT_EQ(system->getParticleCount(), 20u) << c.name;
        const GLuint vertexBuffer = system->getBuffers()[0];
        kmtest::LogCapture capture;
        system->setTotalParticles(c.requested);
        EXPECT_THAT(capture.take(), HasSubstr(c.logged)) << c.name;
        EXPECT_EQ(system->getTotalParticles(), c.total) << c.name;
        EXPECT_EQ(system->getAllocatedParticles(), c.allocated) << c.name;
        EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER, system->getBuffers()[0]), static_cast<GLint>(c.allocated * 96))
            << c.name;
        // After a rebuild GL may hand out the same name again, so a changed name is not demanded;
        // the buffer size above shows the growth.
        if (!c.buffersRebuilt) {
            EXPECT_EQ(system->getBuffers()[0], vertexBuffer) << c.name;
        }
        // With no emission, the update without time removes the particles the change killed and
        // adds none. A refused request, marked by its log text, must leave all 20 alive. 16385
        // quads would need 65540 vertices, more than the 65536 a 16-bit index can tell apart.
        system->setEmissionRate(0);
        system->updateWithNoTime();
        EXPECT_EQ(system->getParticleCount(), c.logged[0] ? 20u : 0u) << c.name;
    }
}

TEST_F(GNParticleSystemQuadTest, DisplayFrameGivesItsWholeTextureAndRefusesOffsets) {
    GNTexture2D* texture = plainTexture(8);
    QuadProbe* system = QuadProbe::make(2);
    system->setDisplayFrame(GNSpriteFrame::createWithTexture(texture, GNRect(0, 0, 4, 4)));
    EXPECT_EQ(system->getTexture(), texture);
    // The rect covers less than the texture, so a right edge at 1.0 proves that the whole texture
    // was mapped.
    EXPECT_EQ(system->getQuads()[1].br.texCoords.u, 1.0f) << "the frame's rect is not used";

    kmtest::LogCapture capture;
    // The offset of (1, 0) breaks the rule for frames. A failed assert is written to the log and
    // the program runs on, which is why the test can read it.
    system->setDisplayFrame(GNSpriteFrame::createWithTexture(texture, GNRect(0, 0, 4, 4), false, GNPoint(1, 0),
                                                             GNSize(4, 4)));
    EXPECT_THAT(capture.take(), HasSubstr("Assert failed: QuadParticle only supports SpriteFrames with no offsets"));
}
