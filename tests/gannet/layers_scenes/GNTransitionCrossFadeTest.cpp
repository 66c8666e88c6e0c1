/*
 * Runs a two-second cross-fade between probe scenes frame by frame and judges it from outside, by
 * the colour of the centre pixel and by the entries in the shared log. The tests hand the out
 * scene and a callback that builds the transition to start(), then step time by hand. A transition
 * inspected after the switch is retained first, because the director's release could otherwise
 * free it. The last test also changes the window, so it has to put the fixture's own view,
 * projection and viewport back.
 */
#include "gannet/layers_scenes/GNTransitionCrossFade.h"

#include "gannet/layers_scenes/TransitionFixture.h"
#include "support/LogCapture.h"
#include "support/TestGLView.h"

#include <GLES2/gl2.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace gannet;
using kmtest::ProbeScene;
using testing::HasSubstr;

namespace {

class GNTransitionCrossFadeTest : public kmtest::TransitionFixture {
protected:
    // The caller passes the log size it noted earlier, so older draws are ignored. With nothing
    // logged since, the loop does not run and the answer is false.
    bool drawnSince(size_t entry) const {
        for (size_t i = entry; i < log.size(); ++i) {
            if (log[i].find(":draw") != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

} // namespace

TEST_F(GNTransitionCrossFadeTest, MidTimeShowsABlendOfBothSnapshots) {
    ProbeScene* b = nullptr;
    GNTransitionCrossFade* transition = start(scene("A", {255, 0, 0, 255}), [&] {
        b = scene("B", {0, 255, 0, 255});
        return GNTransitionCrossFade::create(2.0f, b);
    });
    ASSERT_NE(transition, nullptr);
    transition->retain(); // looked at after the switch has let it go
    ASSERT_NE(transition->getChildByTag(kGNTransitionFadeLayerTag), nullptr);
    expectNear(centrePixel("crossfade_start"), {255, 0, 0, 255}, 2, "start");

    // The fade's first step is at time 0, its fifth at half of two seconds.
    stepper.step(5);
    // Steps fall a quarter second apart, so the fifth is at 1.0 of 2.0 seconds: half of 255 red
    // plus half of 255 green gives about 128 of each.
    const kmtest::Rgba half = centrePixel("crossfade_half");
    expectNear(half, {128, 128, 0, 255}, 3, "half");

    stepUntilRunning(b);
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_EQ(transition->getChildByTag(kGNTransitionFadeLayerTag), nullptr);
    EXPECT_TRUE(touchesDispatched());
    expectNear(centrePixel("crossfade_end"), {0, 255, 0, 255}, 2, "end");
    transition->release();
}

TEST_F(GNTransitionCrossFadeTest, ChangesToTheScenesAreNotSeenUntilItEnds) {
    ProbeScene* b = nullptr;
    start(scene("A", {255, 0, 0, 255}), [&] {
        b = scene("B", {0, 255, 0, 255});
        return GNTransitionCrossFade::create(2.0f, b);
    });
    const size_t entriesAtStart = log.size();
    // B turns blue after the snapshots were taken. A live B would put blue into the half-time mix,
    // but the expected value still holds the old green; blue shows once the fade is over.
    fillOf(b)->setColor(gnColor3B{0, 0, 255});
    stepper.step(5);
    expectNear(centrePixel("crossfade_changed_half"), {128, 128, 0, 255}, 3, "half");
    EXPECT_FALSE(drawnSince(entriesAtStart)) << "only the snapshots are drawn";

    stepUntilRunning(b);
    expectNear(centrePixel("crossfade_changed_end"), {0, 0, 255, 255}, 2, "end");
}

TEST_F(GNTransitionCrossFadeTest, CutShortItGivesTouchesBackAndLetsGo) {
    GNTransitionCrossFade* transition =
        start(scene("A"), [&] { return GNTransitionCrossFade::create(2.0f, scene("B")); });
    transition->retain();
    stepper.step(2);
    director()->replaceScene(scene("C"));
    stepper.step();
    EXPECT_TRUE(touchesDispatched());
    EXPECT_EQ(transition->getChildByTag(kGNTransitionFadeLayerTag), nullptr);
    // The one count left is this test's own retain.
    EXPECT_EQ(transition->retainCount(), 1u) << "its unfinished fade holds it no longer";
    transition->release();
}

TEST_F(GNTransitionCrossFadeTest, WithoutSnapshotsItStillFinishesAndGivesTouchesBack) {
    struct Case {
        const char* name;
        float windowWidth; // 0: no window at all
    } const cases[] = {
        {"no window", 0.0f},
        {"window wider than any texture", 100000.0f},
    };
    for (const Case& c : cases) {
        restartDirector(false);
        // Declared outside the capture block so that the view outlives the director using it: it
        // is destroyed at the end of the pass, after shutDownDirector.
        std::unique_ptr<kmtest::TestGLView> wide;
        if (c.windowWidth > 0.0f) {
            wide = std::make_unique<kmtest::TestGLView>(c.windowWidth, 4.0f);
            director()->setOpenGLView(wide.get());
        }
        ProbeScene* b = nullptr;
        {
            kmtest::LogCapture capture;
            start(scene("A"), [&] {
                b = scene("B");
                return GNTransitionCrossFade::create(2.0f, b);
            });
            stepUntilRunning(b);
            EXPECT_THAT(capture.take(), HasSubstr("Could not attach texture to framebuffer")) << c.name;
        }
        EXPECT_EQ(director()->getRunningScene(), b) << c.name;
        EXPECT_TRUE(b->isVisible()) << c.name;
        EXPECT_TRUE(touchesDispatched()) << c.name;
        kmtest::FrameStepper::shutDownDirector();
        // glGetError gives back one recorded error per call, so this loops until none is left and
        // later checks do not inherit the failed framebuffer's errors.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    director()->setOpenGLView(view);
    useOnePixelProjection();
    glViewport(0, 0, 480, 320);
}
