/*
 * Checks a progress timer on three levels: the state its setters store, the vertices it builds and
 * the pixels it draws. A probe subclass exposes the vertex array, and a four-coloured texture
 * tells which part of the sprite is visible. Geometry is built when setPercentage() receives a
 * value different from the stored one, so the tests set type, direction, midpoint and rate first
 * and the percentage last. Expected points are in alpha space, where (0, 0) is the sprite's bottom
 * left corner and (1, 1) its top right.
 */
#include "gannet/misc_nodes/GNProgressTimer.h"

#include "gannet/base/GNDirector.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/support/mxGLMatrix.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/TextureCacheFixture.h"
#include "support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace gannet;
using kmtest::Rgba;
using testing::HasSubstr;

namespace {

// A quadrant is 64 pixels wide, so the probes 32 and 96 pixels from the sprite's corner fall in
// the middle of one.
constexpr int kSide = 128;
constexpr float kPi = 3.14159265f;

// Opens the vertex data to the tests.
class TimerProbe : public GNProgressTimer {
public:
    // The caller gets an autoreleased timer and must not release it.
    static TimerProbe* make(GNSprite* sprite) {
        auto* timer = new TimerProbe();
        timer->initWithSprite(sprite);
        timer->autorelease();
        return timer;
    }

    int32_t count() const { return mVertexDataCount; }
    bool hasVertexData() const { return mVertexData != nullptr; }
    // Neither the pointer nor the index is checked: call this only while hasVertexData() holds and
    // with i below count().
    const gnV2F_C4B_T2F& entry(int32_t i) const { return mVertexData[i]; }
    // The entry's position in alpha space, for a sprite of kSide x kSide at the origin.
    GNPoint alphaPoint(int32_t i) const {
        return {mVertexData[i].vertices.x / kSide, mVertexData[i].vertices.y / kSide};
    }
    using GNProgressTimer::boundaryTexCoord;
};

// The count is asserted first so that the loop cannot read past the vertex array. A failed ASSERT
// leaves only this helper, and the calling test carries on.
void expectAlphaPoints(const TimerProbe* timer, const std::vector<GNPoint>& expected,
                       const std::string& what) {
    ASSERT_EQ(timer->count(), static_cast<int32_t>(expected.size())) << what;
    for (size_t i = 0; i < expected.size(); ++i) {
        const GNPoint actual = timer->alphaPoint(static_cast<int32_t>(i));
        EXPECT_NEAR(actual.x, expected[i].x, 1e-5f) << what << " entry " << i;
        EXPECT_NEAR(actual.y, expected[i].y, 1e-5f) << what << " entry " << i;
    }
}

class GNProgressTimerTest : public kmtest::TextureCacheFixture {
protected:
    void TearDown() override {
        // Each texture made with new leaves one reference with the fixture. It is given up here,
        // ahead of the base class's TearDown, so the textures stay valid for the whole test body.
        for (GNTexture2D* texture : mTextures) {
            texture->release();
        }
        TextureCacheFixture::TearDown();
    }

    // Quadrants as they appear on screen: top left green, top right red, bottom left white, bottom right
    // yellow. Row 0 of the data is the top of the picture.
    GNTexture2D* quadrantTexture() {
        std::vector<unsigned char> pixels;
        for (int row = 0; row < kSide; ++row) {
            for (int column = 0; column < kSide; ++column) {
                const bool top = row < kSide / 2;
                const bool right = column >= kSide / 2;
                std::array<unsigned char, 4> rgba =
                    top ? (right ? std::array<unsigned char, 4>{255, 0, 0, 255}
                                 : std::array<unsigned char, 4>{0, 255, 0, 255})
                        : (right ? std::array<unsigned char, 4>{255, 255, 0, 255}
                                 : std::array<unsigned char, 4>{255, 255, 255, 255});
                pixels.insert(pixels.end(), rgba.begin(), rgba.end());
            }
        }
        auto* texture = new GNTexture2D();
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
        EXPECT_TRUE(texture->initWithData(pixels.data(), kGNTexture2DPixelFormat_RGBA8888, kSide, kSide,
                                          GNSize(kSide, kSide)));
        mTextures.push_back(texture);
        return texture;
    }

    TimerProbe* timer() { return TimerProbe::make(GNSprite::createWithTexture(quadrantTexture())); }

    // Clears to blue and draws the timer with its bottom left corner at (100, 100).
    static std::vector<uint8_t> drawn(GNNode* node) {
        // draw() is called directly, so the translation below is what places the sprite: alpha
        // point (0, 0) lands on pixel (100, 100) and (1, 1) on (228, 228). Push and pop keep the
        // matrix unchanged for the next call.
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        mxGLPushMatrix();
        mxGLTranslatef(100, 100, 0);
        node->draw();
        mxGLPopMatrix();
        return kmtest::GLTestContext::current().readPixels();
    }

    std::vector<GNTexture2D*> mTextures;
};

// The clear colour, which does not occur in the texture, so a blue pixel means that the timer left
// that spot uncovered.
const Rgba kBlue = {0, 0, 255, 255};
const Rgba kGreen = {0, 255, 0, 255};
const Rgba kRed = {255, 0, 0, 255};
const Rgba kWhite = {255, 255, 255, 255};
const Rgba kYellow = {255, 255, 0, 255};

} // namespace

TEST_F(GNProgressTimerTest, NewTimerIsAnEmptyRadialOverTheWholeSprite) {
    GNSprite* sprite = GNSprite::createWithTexture(quadrantTexture());
    const unsigned before = sprite->retainCount();
    TimerProbe* t = TimerProbe::make(sprite);
    // The timer holds its own reference to the sprite.
    EXPECT_EQ(sprite->retainCount(), before + 1);
    EXPECT_EQ(t->getSprite(), sprite);
    EXPECT_EQ(t->getType(), kGNProgressTimerTypeRadial);
    EXPECT_EQ(t->getPercentage(), 0.0f);
    EXPECT_FALSE(t->isReverseDirection());
    EXPECT_EQ(t->getMidpoint().x, 0.5f);
    EXPECT_EQ(t->getMidpoint().y, 0.5f);
    EXPECT_EQ(t->getBarChangeRate().x, 1.0f);
    EXPECT_EQ(t->getBarChangeRate().y, 1.0f);
    EXPECT_EQ(t->getAnchorPoint().x, 0.5f);
    EXPECT_EQ(t->getAnchorPoint().y, 0.5f);
    EXPECT_EQ(t->getContentSize().width, static_cast<float>(kSide));
    EXPECT_EQ(t->getContentSize().height, static_cast<float>(kSide));
    EXPECT_EQ(t->getShaderProgram(),
              GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTextureColor));
    EXPECT_FALSE(t->hasVertexData());

    const uint32_t drawsBefore = g_uNumberOfDraws;
    // The percentage is already 0, so this call changes nothing and builds no vertices.
    t->setPercentage(0.0f);
    const std::vector<uint8_t> pixels = drawn(t);
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore) << "nothing is drawn before a percentage other than 0";
    // 164 is 100 + 128 / 2, the middle of the sprite on both axes.
    expectNear(windowPixel(pixels, 164, 164), kBlue, 0, "centre of the sprite");
}

TEST_F(GNProgressTimerTest, PercentageIsClampedToZeroToHundred) {
    const struct { float set, stored; } cases[] = {{150, 100}, {-5, 0}, {42.5f, 42.5f}, {100, 100}};
    TimerProbe* t = timer();
    for (const auto& c : cases) {
        t->setPercentage(c.set);
        EXPECT_EQ(t->getPercentage(), c.stored) << "set " << c.set;
    }
}

TEST_F(GNProgressTimerTest, RadialSweepEndsWhereTheRayLeavesTheSquare) {
    // A radial fan holds the midpoint, the top point straight above it, the corners passed so far
    // and the point where the ray meets the edge. That makes three entries plus one per corner.
    // Around the centre the corners lie at 12.5, 37.5, 62.5 and 87.5 percent, so 25 percent has
    // passed one and needs four entries.
    const GNPoint mid(0.5f, 0.5f);
    const GNPoint top(0.5f, 1.0f);
    const struct {
        const char* what;
        float percentage;
        bool reverse;
        std::vector<GNPoint> points;
    } cases[] = {
        {"quarter", 25, false, {mid, top, {1, 1}, {1, 0.5f}}},
        {"half", 50, false, {mid, top, {1, 1}, {1, 0}, {0.5f, 0}}},
        {"tenth, still on the top edge", 10, false, {mid, top, {0.5f + 0.5f * std::tan(0.2f * kPi), 1}}},
        {"full", 100, false, {mid, top, {1, 1}, {1, 0}, {0, 0}, {0, 1}, top}},
        {"reversed quarter", 25, true, {mid, top, {0, 1}, {0, 0.5f}}},
        {"reversed three quarters", 75, true, {mid, top, {0, 1}, {0, 0}, {1, 0}, {1, 0.5f}}},
    };
    for (const auto& c : cases) {
        TimerProbe* t = timer();
        t->setReverseDirection(c.reverse);
        t->setPercentage(c.percentage);
        expectAlphaPoints(t, c.points, c.what);
    }

    // Back to 0 after some progress: a fan of nothing at the top.
    TimerProbe* t = timer();
    // The detour over 30 is needed: going from 0 to 0 is no change and would build no vertices.
    t->setPercentage(30);
    t->setPercentage(0);
    expectAlphaPoints(t, {mid, top, top}, "back to zero");
}

TEST_F(GNProgressTimerTest, RadialGrowsItsVerticesOnlyWhenACornerIsPassed) {
    TimerProbe* t = timer();
    // 20 percent is 72 degrees and 24 percent is 86.4, both on the right edge between the first
    // two corners, so the count stays at 4.
    t->setPercentage(20);
    EXPECT_EQ(t->count(), 4);
    t->setPercentage(24);
    EXPECT_EQ(t->count(), 4);
    // Entry 3 is passed as its own expected value because its height depends on the angle; its x,
    // fixed by the right edge, is checked separately.
    expectAlphaPoints(t, {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, t->alphaPoint(3)}, "within the right edge");
    EXPECT_NEAR(t->alphaPoint(3).x, 1.0f, 1e-5f);
    // 144 degrees lies past the second corner at 135, which adds an entry. Going back to 10
    // percent drops both corners again.
    t->setPercentage(40);
    EXPECT_EQ(t->count(), 5);
    t->setPercentage(10);
    EXPECT_EQ(t->count(), 3);
}

TEST_F(GNProgressTimerTest, RadialAroundAnOffCentreMidpoint) {
    TimerProbe* t = timer();
    // The midpoint has to be set before the percentage, since a later change would not move
    // vertices that are already built.
    t->setMidpoint(GNPoint(0.25f, 0.25f));
    t->setPercentage(25);
    // Three o'clock from (0.25, 0.25) leaves through the right edge at its own height.
    expectAlphaPoints(t, {{0.25f, 0.25f}, {0.25f, 1}, {1, 1}, {1, 0.25f}}, "off centre");
}

TEST_F(GNProgressTimerTest, BarShowsThePartAroundTheMidpoint) {
    const struct {
        const char* what;
        GNPoint rate, midpoint;
        float percentage;
        float minX, minY, maxX, maxY;
    } cases[] = {
        {"left to right", {1, 0}, {0, 0.5f}, 30, 0, 0, 0.3f, 1},
        {"right to left", {1, 0}, {1, 0.5f}, 50, 0.5f, 0, 1, 1},
        {"bottom up", {0, 1}, {0.5f, 0}, 40, 0, 0, 1, 0.4f},
        {"both axes from the centre", {1, 1}, {0.5f, 0.5f}, 50, 0.25f, 0.25f, 0.75f, 0.75f},
        {"rate 0 is the full size", {0, 0}, {0.3f, 0.3f}, 10, 0, 0, 1, 1},
    };
    // On each axis the visible length is (1 - rate) + rate * percentage / 100, centred on the
    // midpoint and then shifted back inside 0 to 1. From left to right at 30 percent the length is
    // 0.3; around midpoint 0 that would be -0.15 to 0.15, and the shift makes it 0 to 0.3. A rate
    // of 0 gives length 1 whatever the percentage.
    for (const auto& c : cases) {
        TimerProbe* t = timer();
        t->setType(kGNProgressTimerTypeBar);
        t->setBarChangeRate(c.rate);
        t->setMidpoint(c.midpoint);
        t->setPercentage(c.percentage);
        // The entries run top left, bottom left, top right, bottom right, the order of a triangle
        // strip.
        expectAlphaPoints(t, {{c.minX, c.maxY}, {c.minX, c.minY}, {c.maxX, c.maxY}, {c.maxX, c.minY}},
                          c.what);
    }
}

TEST_F(GNProgressTimerTest, ReversedBarShowsTheTwoStripsOutsideThePart) {
    TimerProbe* t = timer();
    t->setType(kGNProgressTimerTypeBar);
    t->setReverseDirection(true);
    t->setBarChangeRate(GNPoint(1, 0));
    t->setMidpoint(GNPoint(0.5f, 0.5f));
    // A new timer already stands at 0, so a tiny step away from it is needed before setting 0
    // builds anything.
    t->setPercentage(0.001f);
    t->setPercentage(0);
    // Entries 0 to 3 are the strip left of the part and 4 to 7 the one right of it. At 0 the part
    // has no width and sits at x 0.5, so the strips meet there.
    expectAlphaPoints(t, {{0, 1}, {0, 0}, {0.5f, 1}, {0.5f, 0}, {0.5f, 1}, {0.5f, 0}, {1, 1}, {1, 0}},
                      "at 0 the strips cover everything");
    std::vector<uint8_t> pixels = drawn(t);
    expectNear(windowPixel(pixels, 132, 196), kGreen, 2, "left strip");
    expectNear(windowPixel(pixels, 196, 132), kYellow, 2, "right strip");

    t->setPercentage(100);
    // At 100 the part spans 0 to 1, which squeezes each strip to zero width against its own side.
    expectAlphaPoints(t, {{0, 1}, {0, 0}, {0, 1}, {0, 0}, {1, 1}, {1, 0}, {1, 1}, {1, 0}},
                      "at 100 both strips are empty");
    const uint32_t drawsBefore = g_uNumberOfDraws;
    pixels = drawn(t);
    // Both strips are still submitted, one draw call each, although they have no area and leave no
    // pixel.
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 2);
    for (const auto& at : {std::array<int, 2>{132, 196}, {196, 196}, {132, 132}, {196, 132}}) {
        expectNear(windowPixel(pixels, at[0], at[1]), kBlue, 0, "nothing shows");
    }
}

TEST_F(GNProgressTimerTest, ShapeChangesDiscardTheVerticesUntilTheNextPercentage) {
    const struct {
        const char* what;
        // A plain function pointer is enough here because the lambdas capture nothing; the sprite
        // argument matters only to the last case.
        void (*change)(GNProgressTimer*, GNSprite*);
    } cases[] = {
        {"type", [](GNProgressTimer* t, GNSprite*) { t->setType(kGNProgressTimerTypeBar); }},
        {"reverse direction", [](GNProgressTimer* t, GNSprite*) { t->setReverseDirection(true); }},
        {"reverse progress", [](GNProgressTimer* t, GNSprite*) { t->setReverseProgress(true); }},
        {"sprite", [](GNProgressTimer* t, GNSprite* other) { t->setSprite(other); }},
    };
    for (const auto& c : cases) {
        TimerProbe* t = timer();
        t->setPercentage(60);
        ASSERT_TRUE(t->hasVertexData()) << c.what;
        // Changing any of these drops the vertices and resets the count, but the stored percentage
        // stays at 60.
        c.change(t, GNSprite::createWithTexture(quadrantTexture()));
        EXPECT_FALSE(t->hasVertexData()) << c.what;
        EXPECT_EQ(t->count(), 0) << c.what;
        t->setPercentage(60);
        // Since 60 is still stored, setting it again counts as no change. A caller who alters the
        // shape must move to a different percentage to get geometry back.
        EXPECT_FALSE(t->hasVertexData()) << c.what << ": the same percentage does not rebuild";
        t->setPercentage(61);
        EXPECT_TRUE(t->hasVertexData()) << c.what;
    }

    // Setting what already holds keeps the vertices.
    TimerProbe* t = timer();
    t->setPercentage(60);
    t->setType(kGNProgressTimerTypeRadial);
    t->setReverseDirection(false);
    t->setSprite(t->getSprite());
    EXPECT_TRUE(t->hasVertexData());

    // A new midpoint shows only when the geometry is next rebuilt.
    t->setMidpoint(GNPoint(0.25f, 0.25f));
    EXPECT_NEAR(t->alphaPoint(0).x, 0.5f, 1e-6f);
    t->setPercentage(10);
    // From (0.25, 0.25) the top right corner still lies at 45 degrees, so 10 percent passes no
    // corner and gives three entries.
    ASSERT_EQ(t->count(), 3);
    EXPECT_NEAR(t->alphaPoint(0).x, 0.25f, 1e-6f);
    EXPECT_NEAR(t->alphaPoint(0).y, 0.25f, 1e-6f);
}

TEST_F(GNProgressTimerTest, MidpointIsClampedAndChangeRateStoredAsGiven) {
    TimerProbe* t = timer();
    // Each axis is limited to 0 to 1 on its own: 2 becomes 1 and -1 becomes 0. The bar change rate
    // below gets no such limit.
    t->setMidpoint(GNPoint(2, -1));
    EXPECT_EQ(t->getMidpoint().x, 1.0f);
    EXPECT_EQ(t->getMidpoint().y, 0.0f);
    t->setBarChangeRate(GNPoint(3, -2));
    EXPECT_EQ(t->getBarChangeRate().x, 3.0f);
    EXPECT_EQ(t->getBarChangeRate().y, -2.0f);
}

TEST_F(GNProgressTimerTest, ColourAndOpacityGoToTheSpriteAndRecolourEveryEntry) {
    TimerProbe* t = timer();
    // The vertices must exist before the colour changes, because the test is about recolouring
    // entries in place without a new percentage.
    t->setPercentage(100);
    t->setColor({10, 20, 30});
    EXPECT_EQ(t->getSprite()->getColor().r, 10);
    EXPECT_EQ(t->getColor().g, 20);
    t->setOpacity(99);
    EXPECT_EQ(t->getSprite()->getOpacity(), 99);
    EXPECT_EQ(t->getOpacity(), 99);
    // Comparing with the sprite's own quad instead of 10, 20, 30 keeps the check valid even if the
    // sprite adjusts its vertex colours for opacity.
    const gnColor4B corner = t->getSprite()->getQuad().tl.colors;
    // The full circle has all four corners plus midpoint, top point and end point.
    ASSERT_EQ(t->count(), 7);
    for (int32_t i = 0; i < t->count(); ++i) {
        const gnColor4B c = t->entry(i).colors;
        EXPECT_EQ(c.r, corner.r) << "entry " << i;
        EXPECT_EQ(c.g, corner.g) << "entry " << i;
        EXPECT_EQ(c.b, corner.b) << "entry " << i;
        EXPECT_EQ(c.a, 99) << "entry " << i;
    }
}

TEST_F(GNProgressTimerTest, TextureCoordinatesFollowTheSpriteRect) {
    // A sprite of the right half of the texture, then the same rect lying turned in the sheet.
    for (const bool rotated : {false, true}) {
        GNSprite* sprite = GNSprite::createWithTexture(quadrantTexture(), GNRect(64, 0, 64, 128));
        // The rect is set before the timer is built, so its texture coordinates are derived from
        // the final quad. Nothing is drawn here; only coordinates are compared.
        sprite->setTextureRect(GNRect(64, 0, 64, 128), rotated, GNSize(64, 128));
        TimerProbe* t = TimerProbe::make(sprite);
        t->setPercentage(25);
        ASSERT_EQ(t->count(), 4);
        // Expected values come from the quad because a turned sprite swaps the roles of u and v,
        // and averaging two of its corners holds in both cases.
        const gnV3F_C4B_T2F_Quad quad = sprite->getQuad();
        // Entry 3 is the alpha point (1, 0.5): halfway up the right edge, from br to tr.
        const gnTex2F expected = {(quad.br.texCoords.u + quad.tr.texCoords.u) / 2,
                                  (quad.br.texCoords.v + quad.tr.texCoords.v) / 2};
        EXPECT_NEAR(t->entry(3).texCoords.u, expected.u, 1e-5f) << "rotated " << rotated;
        EXPECT_NEAR(t->entry(3).texCoords.v, expected.v, 1e-5f) << "rotated " << rotated;
        // Entry 2 is the top right corner itself.
        EXPECT_NEAR(t->entry(2).texCoords.u, quad.tr.texCoords.u, 1e-5f) << "rotated " << rotated;
        EXPECT_NEAR(t->entry(2).texCoords.v, quad.tr.texCoords.v, 1e-5f) << "rotated " << rotated;
    }
}

TEST_F(GNProgressTimerTest, BoundaryCornersGoClockwiseOrBack) {
    TimerProbe* t = timer();
    // The order is that in which the sweep passes the corners from the top: top right first when
    // going forward, top left first when reversed. Index 4 lies past the last corner and yields
    // (0, 0) in both directions.
    const GNPoint forward[] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}, {0, 0}};
    const GNPoint reversed[] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 0}};
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(t->boundaryTexCoord(i).x, forward[i].x) << i;
        EXPECT_EQ(t->boundaryTexCoord(i).y, forward[i].y) << i;
    }
    t->setReverseDirection(true);
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(t->boundaryTexCoord(i).x, reversed[i].x) << i;
        EXPECT_EQ(t->boundaryTexCoord(i).y, reversed[i].y) << i;
    }
}

TEST_F(GNProgressTimerTest, DrawnPieAndBarShowTheirShareOfTheSprite) {
    // Probes at the centres of the sprite's quadrants, drawn with its bottom left at (100, 100).
    const int left = 132, right = 196, bottom = 132, top = 196;
    const struct {
        const char* what;
        GNProgressTimerType type;
        GNPoint rate, midpoint;
        float percentage;
        Rgba topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {"radial quarter", kGNProgressTimerTypeRadial, {1, 1}, {0.5f, 0.5f}, 25, kBlue, kRed, kBlue, kBlue},
        {"radial three quarters",
         kGNProgressTimerTypeRadial,
         {1, 1},
         {0.5f, 0.5f},
         75,
         kBlue,
         kRed,
         kWhite,
         kYellow},
        {"radial full", kGNProgressTimerTypeRadial, {1, 1}, {0.5f, 0.5f}, 100, kGreen, kRed, kWhite, kYellow},
        {"bar from the left", kGNProgressTimerTypeBar, {1, 0}, {0, 0.5f}, 30, kGreen, kBlue, kWhite, kBlue},
        {"bar from the top", kGNProgressTimerTypeBar, {0, 1}, {0.5f, 1}, 50, kGreen, kRed, kBlue, kBlue},
    };
    // A quarter turn covers only the top right probe, and three quarters leave out only the top
    // left. The bar from the left is 0.3 * 128 = 38.4 pixels wide, so it covers the probes 32
    // pixels in but not those at 96.
    for (const auto& c : cases) {
        TimerProbe* t = timer();
        t->setType(c.type);
        t->setBarChangeRate(c.rate);
        t->setMidpoint(c.midpoint);
        t->setPercentage(c.percentage);
        const uint32_t drawsBefore = g_uNumberOfDraws;
        const std::vector<uint8_t> pixels = drawn(t);
        // Every shape in this table goes out in a single draw call, unlike the reversed bar with
        // its two strips.
        EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1) << c.what;
        expectNear(windowPixel(pixels, left, top), c.topLeft, 2, std::string(c.what) + ", top left", 3);
        expectNear(windowPixel(pixels, right, top), c.topRight, 2, std::string(c.what) + ", top right", 3);
        expectNear(windowPixel(pixels, left, bottom), c.bottomLeft, 2, std::string(c.what) + ", bottom left",
                   3);
        expectNear(windowPixel(pixels, right, bottom), c.bottomRight, 2,
                   std::string(c.what) + ", bottom right", 3);
        if (c.type == kGNProgressTimerTypeRadial && c.percentage == 25) {
            kmtest::GLTestContext::saveForInspection("progress-timer-radial-quarter", pixels, 480, 320);
        }
    }

    // The bar from the left at 30 percent ends at x 0.3 of the sprite.
    TimerProbe* t = timer();
    t->setType(kGNProgressTimerTypeBar);
    t->setBarChangeRate(GNPoint(1, 0));
    t->setMidpoint(GNPoint(0, 0.5f));
    t->setPercentage(30);
    const std::vector<uint8_t> pixels = drawn(t);
    // The bar ends at 100 + 38.4 = 138.4, so pixel 136 is inside and 140 outside. Height 180 is 80
    // pixels up the sprite, in its upper half, hence green.
    expectNear(windowPixel(pixels, 100 + 36, 180), kGreen, 2, "inside the bar's end", 3);
    expectNear(windowPixel(pixels, 100 + 40, 180), kBlue, 2, "beyond the bar's end", 3);
}

TEST_F(GNProgressTimerTest, DrawWithoutProgramReports) {
    TimerProbe* t = timer();
    // The timer needs vertices here; without them an unchanged draw count would say nothing about
    // the missing program.
    t->setPercentage(50);
    t->setShaderProgram(nullptr);
    kmtest::LogCapture log;
    const uint32_t drawsBefore = g_uNumberOfDraws;
    // Drawing without a program must log the message and return before any draw call is issued.
    t->draw();
    EXPECT_THAT(log.take(), HasSubstr("No shader program set for this node"));
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore);
}
