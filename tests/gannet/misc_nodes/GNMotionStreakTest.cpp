/*
 * Feeds a motion streak positions and time steps and checks the ribbon it builds: when a point is
 * added, how it fades and is dropped, and which vertices, colours and texture coordinates result.
 * Point i owns vertices 2i and 2i + 1. Most checks set the head and call update() by hand, so time
 * passes only as the test decides. An update first ages the existing points and then may add the
 * head as a fresh one. Drawing is checked by draw counts and pixels.
 */
#include "gannet/misc_nodes/GNMotionStreak.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/TextureCacheFixture.h"
#include "support/FrameStepper.h"
#include "support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace gannet;
using kmtest::Rgba;
using testing::HasSubstr;

namespace {

// Opens the streak's arrays to the tests.
class StreakProbe : public GNMotionStreak {
public:
    // create() returns the base class, so a probe has to be constructed here; the caller gets no
    // reference of its own.
    static StreakProbe* make(float fade, float minSegment, float stroke, const gnColor3B& color,
                             GNTexture2D* texture) {
        auto* streak = new StreakProbe();
        streak->initWithFade(fade, minSegment, stroke, color, texture);
        streak->autorelease();
        return streak;
    }

    uint32_t capacity() const { return mMaxPoints; }
    uint32_t pointCount() const { return mPointCount; }
    // The field holds the squared distance, whatever its name says: a minimum segment of 3 is kept
    // as 9.
    float minSegmentSquared() const { return mMinSegment; }
    // The part of a point's life lost per second, 1 / fade: 0.5 s gives 2.
    float fadeDelta() const { return mFadeDelta; }
    const GNPoint& point(uint32_t i) const { return mPoints[i]; }
    float state(uint32_t i) const { return mPointStates[i]; }
    const gnVertex2F& vertex(uint32_t i) const { return mVertices[i]; }
    const gnTex2F& texCoord(uint32_t i) const { return mTexCoords[i]; }
    // Vertex 0 or 1 of the point.
    Rgba colour(uint32_t i, int vertex) const {
        // Each point has eight colour bytes, RGBA for two vertices: vertex 1 of point 3 starts at
        // 3 * 8 + 4 = 28.
        const uint8_t* c = &mColors[i * 8 + static_cast<uint32_t>(vertex) * 4];
        return {c[0], c[1], c[2], c[3]};
    }
};

class GNMotionStreakTest : public kmtest::TextureCacheFixture {
protected:
    void TearDown() override {
        // The scheduler holds every streak through its per-frame update.
        kmtest::FrameStepper::shutDownDirector();
        // Each texture came from new in whiteTexture() and is owed one release, after the streaks
        // are let go.
        for (GNTexture2D* texture : mTextures) {
            texture->release();
        }
        TextureCacheFixture::TearDown();
    }

    GNTexture2D* whiteTexture() {
        const std::vector<unsigned char> pixels(4 * 4 * 4, 255);
        auto* texture = new GNTexture2D();
        // EXPECT and not ASSERT: ASSERT returns without a value, which does not compile in a
        // function that returns a pointer.
        EXPECT_TRUE(
            texture->initWithData(pixels.data(), kGNTexture2DPixelFormat_RGBA8888, 4, 4, GNSize(4, 4)));
        mTextures.push_back(texture);
        return texture;
    }

    StreakProbe* streak(float fade, float minSegment, float stroke,
                        const gnColor3B& color = {255, 255, 255}) {
        return StreakProbe::make(fade, minSegment, stroke, color, whiteTexture());
    }

    // Moves the head to each point in turn, one update of dt each.
    static void trace(GNMotionStreak* streak, const std::vector<GNPoint>& points, float dt = 0.001f) {
        // The position comes first, as the update is what turns the head into a point. The default
        // step of 0.001 s adds points with hardly any fading; tests about age pass a larger dt.
        for (const GNPoint& p : points) {
            streak->setPosition(p);
            streak->update(dt);
        }
    }

    static std::vector<uint8_t> drawn(GNNode* node) {
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        node->draw();
        return kmtest::GLTestContext::current().readPixels();
    }

    std::vector<GNTexture2D*> mTextures;
};

} // namespace

// The expected capacity is 60 points per second of fade time plus 2: 0.5 gives 32, 0.25 gives 17.
// A minimum segment of -1 selects a default, here 2 for a stroke of 10, stored as 4, while zero
// stays zero.
TEST_F(GNMotionStreakTest, InitialisationSizesTheArraysFromTheFadeTime) {
    struct Case {
        float fade, minSegment, stroke;
        uint32_t capacity;
        float minSegmentSquared, fadeDelta;
    } const cases[] = {
        {0.5f, 3.0f, 10.0f, 32, 9.0f, 2.0f},
        {1.0f, 3.0f, 10.0f, 62, 9.0f, 1.0f},
        {1.0f, -1.0f, 10.0f, 62, 4.0f, 1.0f},
        {0.25f, 0.0f, 4.0f, 17, 0.0f, 4.0f},
    };
    for (const Case& c : cases) {
        StreakProbe* s = streak(c.fade, c.minSegment, c.stroke);
        EXPECT_EQ(s->capacity(), c.capacity) << "fade " << c.fade;
        EXPECT_FLOAT_EQ(s->minSegmentSquared(), c.minSegmentSquared) << "minimum segment " << c.minSegment;
        EXPECT_FLOAT_EQ(s->fadeDelta(), c.fadeDelta) << "fade " << c.fade;
        EXPECT_EQ(s->pointCount(), 0u);
        EXPECT_TRUE(s->isFastMode());
        EXPECT_FALSE(s->isStartingPositionInitialized());
        EXPECT_EQ(s->getAnchorPoint().x, 0.0f);
        EXPECT_TRUE(s->isIgnoreAnchorPointForPosition());
        EXPECT_EQ(s->getBlendFunc().src, static_cast<uint32_t>(GL_SRC_ALPHA));
        EXPECT_EQ(s->getBlendFunc().dst, static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA));
        EXPECT_EQ(s->getShaderProgram(),
                  GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTextureColor));
    }
}

// A null path only logs a failed assert: create still returns a streak, but one without a texture.
// The cast makes the null pointer a path.
TEST_F(GNMotionStreakTest, CreateFromImagePathUsesTheCachedTexture) {
    const std::string path = writePng("streak.png", 8, 8);
    GNMotionStreak* s = GNMotionStreak::create(1.0f, 2.0f, 8.0f, {255, 0, 0}, path.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTexture(), GNTextureCache::sharedTextureCache()->addImage(path.c_str()));
    EXPECT_EQ(s->getColor().r, 255);
    EXPECT_EQ(s->getColor().g, 0);

    kmtest::LogCapture log;
    GNMotionStreak* withoutPath =
        GNMotionStreak::create(1.0f, 2.0f, 8.0f, {255, 0, 0}, static_cast<const char*>(nullptr));
    EXPECT_THAT(log.take(), HasSubstr("Gannet: Error: Assert failed: Invalid filename"));
    ASSERT_NE(withoutPath, nullptr);
    EXPECT_EQ(withoutPath->getTexture(), nullptr);

    // A streak without a texture adds points but draws nothing.
    trace(withoutPath, {{10, 10}, {100, 10}});
    const uint32_t drawsBefore = g_uNumberOfDraws;
    withoutPath->draw();
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore);
}

// Both forms of setPosition store the head and leave the node at the origin. No update runs
// between the two calls, so (30, 40) is replaced before it can become a point.
TEST_F(GNMotionStreakTest, SetPositionMovesTheHeadNotTheNode) {
    StreakProbe* s = streak(1.0f, 0.0f, 4.0f);
    s->setPosition(GNPoint(30, 40));
    EXPECT_TRUE(s->isStartingPositionInitialized());
    EXPECT_EQ(s->getPosition().x, 0.0f);
    EXPECT_EQ(s->getPosition().y, 0.0f);
    s->setPosition(50.0f, 60.0f);
    EXPECT_EQ(s->getPosition().x, 0.0f);
    s->update(0.01f);
    ASSERT_EQ(s->pointCount(), 1u);
    EXPECT_EQ(s->point(0).x, 50.0f);
    EXPECT_EQ(s->point(0).y, 60.0f);
}

// Without a head there is nothing to record, so passing time must not put a point at (0, 0).
TEST_F(GNMotionStreakTest, NothingHappensBeforeTheFirstPosition) {
    StreakProbe* s = streak(1.0f, 0.0f, 4.0f);
    s->update(0.1f);
    s->update(0.1f);
    EXPECT_EQ(s->pointCount(), 0u);
    const uint32_t drawsBefore = g_uNumberOfDraws;
    s->draw();
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore);
}

// The streak is registered with the scheduler from the start but paused, so the first tick does
// not reach it; onEnter() resumes it, and onExit() pairs with that.
TEST_F(GNMotionStreakTest, SchedulerDrivesTheUpdate) {
    StreakProbe* s = streak(1.0f, 0.0f, 4.0f);
    s->setPosition(GNPoint(5, 5));
    GNScheduler* scheduler = GNDirector::sharedDirector()->getScheduler();
    scheduler->update(0.01f);
    EXPECT_EQ(s->pointCount(), 0u) << "paused until the node runs";
    s->onEnter();
    scheduler->update(0.01f);
    EXPECT_EQ(s->pointCount(), 1u);
    s->onExit();
}

// A head is added if its squared distance is at least 25 from the last point and at least 50 from
// the one before. (4, 0) has 16 and fails; (10, 0) has 25 and 100 and passes. The fade time of 10
// s keeps points from dropping out meanwhile.
TEST_F(GNMotionStreakTest, PointsNeedTheMinimumDistanceFromTheLastTwo) {
    StreakProbe* s = streak(10.0f, 5.0f, 4.0f);
    trace(s, {{0, 0}, {0, 0}, {0, 0}});
    EXPECT_EQ(s->pointCount(), 1u) << "a head that stays still adds one point";
    trace(s, {{4, 0}});
    EXPECT_EQ(s->pointCount(), 1u) << "closer than the minimum segment";
    trace(s, {{5, 0}});
    EXPECT_EQ(s->pointCount(), 2u) << "exactly the minimum segment";
    // Far enough from the last point, but only 5.5 (squared 30.25, below 2 x 25) from the one before it.
    trace(s, {{0, 5.5f}});
    EXPECT_EQ(s->pointCount(), 2u);
    trace(s, {{10, 0}});
    EXPECT_EQ(s->pointCount(), 3u);
}

// Twelve updates take 0.012 s, too little for a slot to free up, so the heads from 80 to 110 are
// not recorded. The last update lowers each state by 0.2 * 10 = 2, which empties the arrays before
// the same call adds the head at 500.
TEST_F(GNMotionStreakTest, FullArraysTakeNoMorePointsUntilOldOnesFade) {
    StreakProbe* s = streak(0.1f, 0.0f, 4.0f); // capacity 8
    ASSERT_EQ(s->capacity(), 8u);
    for (int i = 0; i < 12; ++i) {
        trace(s, {{static_cast<float>(i * 10), 0}}, 0.001f);
    }
    EXPECT_EQ(s->pointCount(), 8u);
    EXPECT_EQ(s->point(7).x, 70.0f);
    // Enough time for all eight to fade; the head then starts a fresh ribbon.
    trace(s, {{500, 0}}, 0.2f);
    EXPECT_EQ(s->pointCount(), 1u);
    EXPECT_EQ(s->point(0).x, 500.0f);
}

// Each update takes 0.125 * 2 = 0.25 off the state, and alpha is state * 255 cut to a whole
// number: 191.25 gives 191. These steps are exact in binary, so the fourth lands on 0 precisely.
// The minimum segment of 1 stops the still head from adding a second point before then.
TEST_F(GNMotionStreakTest, PointFadesLinearlyAndGoesAfterTheFadeTime) {
    StreakProbe* s = streak(0.5f, 1.0f, 4.0f, {10, 20, 30});
    trace(s, {{7, 7}}, 0.125f);
    ASSERT_EQ(s->pointCount(), 1u);
    EXPECT_EQ(s->colour(0, 0), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(s->colour(0, 1), (Rgba{10, 20, 30, 255}));

    const struct {
        float state;
        int alpha;
    } ages[] = {{0.75f, 191}, {0.5f, 127}, {0.25f, 63}};
    for (const auto& age : ages) {
        s->update(0.125f);
        ASSERT_EQ(s->pointCount(), 1u);
        EXPECT_FLOAT_EQ(s->state(0), age.state);
        EXPECT_EQ(s->colour(0, 0), (Rgba{10, 20, 30, age.alpha}));
        EXPECT_EQ(s->colour(0, 1), (Rgba{10, 20, 30, age.alpha}));
    }
    // Half a second after it came, the point is gone; the still head puts a fresh one in its place.
    s->update(0.125f);
    ASSERT_EQ(s->pointCount(), 1u);
    EXPECT_FLOAT_EQ(s->state(0), 1.0f);
    EXPECT_EQ(s->colour(0, 0)[3], 255);
}

// Points, states, vertices and colours have to move down together, or a point would end up with
// its neighbour's values. With a stroke of 2 along x, the two vertices of a point lie at y = -1
// and y = 1.
TEST_F(GNMotionStreakTest, FadedPointsAreDroppedAndTheRestMoveDown) {
    StreakProbe* s = streak(1.0f, 0.0f, 2.0f, {200, 100, 50});
    trace(s, {{0, 0}, {10, 0}}, 0.25f);
    s->tintWithColor({1, 2, 3});
    trace(s, {{20, 0}, {30, 0}}, 0.25f);
    // Ages now: 0.25, 0.5, 0.75, 1. One more quarter second drops the oldest.
    trace(s, {{40, 0}}, 0.25f);
    ASSERT_EQ(s->pointCount(), 4u);
    const float xs[] = {10, 20, 30, 40};
    const float states[] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s->point(i).x, xs[i]) << "point " << i;
        EXPECT_FLOAT_EQ(s->state(i), states[i]) << "point " << i;
        EXPECT_NEAR(s->vertex(2 * i).x, xs[i], 1e-5f) << "vertices move with their point " << i;
        EXPECT_NEAR(s->vertex(2 * i).y, -1.0f, 1e-5f) << "point " << i;
        EXPECT_NEAR(s->vertex(2 * i + 1).y, 1.0f, 1e-5f) << "point " << i;
    }
    EXPECT_EQ(s->colour(0, 0), (Rgba{1, 2, 3, 63})) << "the tinted point kept its tint while moving down";
    EXPECT_EQ(s->colour(0, 1), (Rgba{1, 2, 3, 63}));
    EXPECT_EQ(s->colour(1, 0)[0], 1) << "points added after the tint take the node's new colour";
    EXPECT_EQ(s->colour(3, 1), (Rgba{1, 2, 3, 255}));
}

// The first point has aged by 0.25, and 0.75 * 255 gives alpha 191; the second is fresh. Tinting
// rewrites the RGB bytes of both vertices and leaves alpha to the fading.
TEST_F(GNMotionStreakTest, TintChangesTheColourButKeepsEachAlpha) {
    StreakProbe* s = streak(1.0f, 0.0f, 2.0f, {200, 100, 50});
    trace(s, {{0, 0}, {10, 0}}, 0.25f);
    s->tintWithColor({9, 8, 7});
    EXPECT_EQ(s->getColor().r, 9);
    EXPECT_EQ(s->colour(0, 0), (Rgba{9, 8, 7, 191}));
    EXPECT_EQ(s->colour(0, 1), (Rgba{9, 8, 7, 191}));
    EXPECT_EQ(s->colour(1, 0), (Rgba{9, 8, 7, 255}));
}

// u runs across the stroke, and v is the point's index divided by the point count. With four
// points the head is at 0.75, and 1 is not reached. An added point therefore changes v for the
// older ones as well.
TEST_F(GNMotionStreakTest, TextureCoordinatesRunAlongTheRibbon) {
    StreakProbe* s = streak(1.0f, 0.0f, 2.0f);
    trace(s, {{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    ASSERT_EQ(s->pointCount(), 4u);
    const float vs[] = {0.0f, 0.25f, 0.5f, 0.75f};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(s->texCoord(2 * i).u, 0.0f);
        EXPECT_FLOAT_EQ(s->texCoord(2 * i).v, vs[i]) << "point " << i;
        EXPECT_FLOAT_EQ(s->texCoord(2 * i + 1).u, 1.0f);
        EXPECT_FLOAT_EQ(s->texCoord(2 * i + 1).v, vs[i]) << "point " << i;
    }
}

// As head of the first segment, the middle point gets vertex 2 straight below it at (10, -1). Only
// the full recomputation sees the turn and puts it on the diagonal, sqrt(0.5) right and down,
// which is still half the stroke, 1, from the point.
TEST_F(GNMotionStreakTest, WithoutFastModeEveryFrameRecomputesTheCorners) {
    StreakProbe* fast = streak(1.0f, 0.0f, 2.0f);
    StreakProbe* full = streak(1.0f, 0.0f, 2.0f);
    full->setFastMode(false);
    const std::vector<GNPoint> turn = {{0, 0}, {10, 0}, {10, 10}};
    trace(fast, turn);
    trace(full, turn);
    // The fast streak keeps the middle point as it was when it was the head; the full one mitres it.
    EXPECT_NEAR(fast->vertex(2).x, 10.0f, 1e-5f);
    EXPECT_NEAR(fast->vertex(2).y, -1.0f, 1e-5f);
    EXPECT_NEAR(full->vertex(2).x, 10.0f + std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(full->vertex(2).y, -std::sqrt(0.5f), 1e-5f);
}

// Three points would have been drawn, so the unchanged draw count comes from the reset.
TEST_F(GNMotionStreakTest, ResetDropsEveryPoint) {
    StreakProbe* s = streak(1.0f, 0.0f, 2.0f);
    trace(s, {{0, 0}, {10, 0}, {20, 0}});
    s->reset();
    EXPECT_EQ(s->pointCount(), 0u);
    const uint32_t drawsBefore = g_uNumberOfDraws;
    s->draw();
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore);
}

// Setter and getter each log a failed assert and carry on. The getter returns 0 although the
// opacity is still 255, so the real value is read through getDisplayedOpacity().
TEST_F(GNMotionStreakTest, OpacityIsNotSupported) {
    StreakProbe* s = streak(1.0f, 0.0f, 2.0f);
    kmtest::LogCapture log;
    s->setOpacity(10);
    EXPECT_EQ(s->getOpacity(), 0);
    const std::string text = log.take();
    EXPECT_THAT(text, HasSubstr("Assert failed: Set opacity no supported"));
    EXPECT_THAT(text, HasSubstr("Assert failed: Opacity no supported"));
    EXPECT_EQ(s->getDisplayedOpacity(), 255) << "setOpacity changed nothing";
    s->setOpacityModifyRGB(true);
    EXPECT_FALSE(s->isOpacityModifyRGB());
}

// Setting the same texture again must not add a second reference. The fixture keeps its own, so
// other is still valid when its count is read at the end.
TEST_F(GNMotionStreakTest, TextureSetterRetainsOnce) {
    StreakProbe* s = streak(1.0f, 0.0f, 2.0f);
    GNTexture2D* other = whiteTexture();
    const unsigned before = other->retainCount();
    s->setTexture(other);
    s->setTexture(other);
    EXPECT_EQ(other->retainCount(), before + 1);
    s->setTexture(nullptr);
    EXPECT_EQ(other->retainCount(), before);
    s->setBlendFunc({GL_ONE, GL_ONE});
    EXPECT_EQ(s->getBlendFunc().dst, static_cast<uint32_t>(GL_ONE));
}

// A stroke of 20 reaches 10 to either side, so at x = 150 row 108 is inside and 114 outside. At x
// = 250 the rising segment is half way from 100 to 160, at 130. The long fade time keeps alpha
// within one step of 255.
TEST_F(GNMotionStreakTest, DrawsTheRibbonAsOneStripInTheStreakColour) {
    StreakProbe* s = streak(10.0f, 0.0f, 20.0f, {255, 0, 0});
    trace(s, {{100, 100}, {200, 100}, {300, 160}});

    const uint32_t drawsBefore = g_uNumberOfDraws;
    const std::vector<uint8_t> pixels = drawn(s);
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1);
    kmtest::GLTestContext::saveForInspection("motion-streak-red-ribbon", pixels, 480, 320);

    const struct {
        int x, y;
        Rgba colour;
        const char* where;
    } probes[] = {
        {150, 100, {255, 0, 0, 255}, "on the first segment"},
        {150, 108, {255, 0, 0, 255}, "inside the stroke"},
        {150, 114, {0, 0, 255, 255}, "beyond half the stroke"},
        {250, 130, {255, 0, 0, 255}, "on the rising segment"},
        {250, 100, {0, 0, 255, 255}, "below the rising segment"},
        {90, 100, {0, 0, 255, 255}, "before the tail"},
        {310, 160, {0, 0, 255, 255}, "past the head"},
    };
    for (const auto& probe : probes) {
        expectNear(windowPixel(pixels, probe.x, probe.y), probe.colour, 2, probe.where, 3);
    }
}

// White at alpha a over blue leaves a red channel of about a, so red shows the interpolated alpha.
// Column 105 is 5 / 200 along the ribbon, giving 127 + 128 * 0.025, about 130; column 295 is at
// 0.975 and gives about 252.
TEST_F(GNMotionStreakTest, FadedPointsDrawMoreTransparently) {
    StreakProbe* s = streak(1.0f, 0.0f, 20.0f, {255, 255, 255});
    trace(s, {{100, 100}}, 0.5f);
    trace(s, {{300, 100}}, 0.5f);
    // The tail is at alpha 127, the head at 255: white over blue fades in along the ribbon.
    const std::vector<uint8_t> pixels = drawn(s);
    const Rgba tail = windowPixel(pixels, 105, 100);
    const Rgba head = windowPixel(pixels, 295, 100);
    EXPECT_LT(tail[0], head[0]);
    EXPECT_NEAR(tail[0], 131, 4);
    EXPECT_NEAR(head[0], 252, 4);
}
