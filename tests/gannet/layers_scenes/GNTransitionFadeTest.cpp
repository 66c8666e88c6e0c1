/*
 * Checks the fade through a solid colour: a layer goes from transparent to opaque over the out
 * scene, the scenes change places beneath it at half time, and it then clears to reveal the in
 * scene. Pixel reads and visibility flags test the picture, the log tests the life-cycle calls,
 * and the dispatcher tests that touches are blocked. The layer is a child of the transition and is
 * found by tag, so a test that looks for it after the switch must hold the transition itself.
 */
#include "gannet/layers_scenes/GNTransitionFade.h"

#include "gannet/layers_scenes/GNLayerColor.h"
#include "gannet/layers_scenes/TransitionFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace gannet;
using kmtest::ProbeScene;

namespace {

class GNTransitionFadeTest : public kmtest::TransitionFixture {
protected:
    // Returns null once the layer is gone, because a static_cast of a null pointer stays null; the
    // tests rely on that to see the removal.
    static GNLayerColor* fadeLayer(GNTransitionFade* transition) {
        return static_cast<GNLayerColor*>(transition->getChildByTag(kGNTransitionFadeLayerTag));
    }
};

} // namespace

TEST_F(GNTransitionFadeTest, FadesThroughTheGivenColourAndSwapsScenesUnderItAtHalfTime) {
    struct Case {
        const char* name;
        bool withColour;
        gnColor3B colour;
        kmtest::Rgba expectedAtHalf;
    } const cases[] = {
        {"two arguments fade through black", false, {0, 0, 0}, {0, 0, 0, 255}},
        {"a colour", true, {0, 0, 255}, {0, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        restartDirector();
        ProbeScene* a = scene("A", {255, 0, 0, 255});
        // Replacing A ends the director's hold on it, yet its visibility is still read after the
        // switch.
        a->retain();
        ProbeScene* b = nullptr;
        GNTransitionFade* transition = start(a, [&] {
            b = scene("B", {0, 255, 0, 255});
            return c.withColour ? GNTransitionFade::create(2.0f, b, c.colour)
                                : GNTransitionFade::create(2.0f, b);
        });
        ASSERT_NE(transition, nullptr) << c.name;
        transition->retain(); // looked at after the switch has let it go

        GNLayerColor* layer = fadeLayer(transition);
        ASSERT_NE(layer, nullptr) << c.name;
        EXPECT_EQ(layer->getZOrder(), 2) << c.name;
        EXPECT_EQ(layer->getOpacity(), 0) << c.name << ": the layer starts transparent";
        EXPECT_EQ(layer->getColor().r, c.colour.r) << c.name;
        EXPECT_EQ(layer->getColor().b, c.colour.b) << c.name;
        EXPECT_FALSE(b->isVisible()) << c.name << ": the in scene is hidden at first";
        expectNear(centrePixel("fade_start"), {255, 0, 0, 255}, 2, c.name);

        // The fade's first step is at time 0, its fifth at half of two seconds.
        stepper.step(4);
        // Four steps put the fade at 0, 0.25, 0.5 and 0.75 seconds, so it is still in its first
        // half. The next step lands on 1.0, where the layer must be opaque and the scenes swapped.
        EXPECT_FALSE(b->isVisible()) << c.name << ": not yet swapped a frame before the middle";
        EXPECT_TRUE(a->isVisible()) << c.name;
        stepper.step();
        EXPECT_EQ(layer->getOpacity(), 255) << c.name;
        EXPECT_TRUE(b->isVisible()) << c.name;
        EXPECT_FALSE(a->isVisible()) << c.name;
        expectNear(centrePixel("fade_half"), c.expectedAtHalf, 2, c.name);

        stepUntilRunning(b);
        EXPECT_EQ(director()->getRunningScene(), b) << c.name;
        EXPECT_EQ(transition->getChildByTag(kGNTransitionFadeLayerTag), nullptr)
            << c.name << ": the layer leaves with the transition";
        expectNear(centrePixel("fade_end"), {0, 255, 0, 255}, 2, c.name);
        // The swap at half time hid A. It has to be visible again afterwards, or a scene kept for
        // reuse would come back blank.
        EXPECT_TRUE(a->isVisible()) << c.name;
        transition->release();
        a->release();
    }
}

TEST_F(GNTransitionFadeTest, TouchesAreOffDuringTheFadeAndOnlyReplaceCleansUpTheOutScene) {
    struct Case {
        bool pushed;
        bool outSceneCleanedUp;
    } const cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        restartDirector();
        director()->runWithScene(scene("A"));
        stepper.step();
        ProbeScene* b = scene("B");
        GNTransitionFade* transition = GNTransitionFade::create(1.0f, b);
        // A pushed transition leaves A on the scene stack for a later return, so A exits without
        // cleanup. A replaced A is gone for good and is cleaned up.
        if (c.pushed) {
            director()->pushScene(transition);
        } else {
            director()->replaceScene(transition);
        }
        stepper.step();
        int frames = 0;
        // The cap of 20 frames makes a switch that never comes fail at the expectation below
        // instead of hanging the test. A one-second fade at a quarter second per step needs far
        // fewer.
        while (frames < 20 && director()->getRunningScene() != b) {
            EXPECT_FALSE(touchesDispatched()) << "pushed " << c.pushed << " frame " << frames;
            stepper.step();
            ++frames;
        }
        EXPECT_EQ(director()->getRunningScene(), b) << "pushed " << c.pushed;
        EXPECT_TRUE(logged("A:exit")) << "pushed " << c.pushed;
        EXPECT_TRUE(logged("B:enterDone")) << "pushed " << c.pushed;
        EXPECT_TRUE(touchesDispatched()) << "pushed " << c.pushed;
        EXPECT_EQ(logged("A:cleanup"), c.outSceneCleanedUp) << "pushed " << c.pushed;
    }
}

TEST_F(GNTransitionFadeTest, ReplacedBeforeItEndsItGivesTouchesBackAndDropsItsLayer) {
    GNTransitionFade* transition =
        start(scene("A"), [&] { return GNTransitionFade::create(2.0f, scene("B")); });
    transition->retain();
    // Two steps bring the fade to 0.25 of 2 seconds, so its action is still running on the
    // transition when C takes over.
    stepper.step(2);
    director()->replaceScene(scene("C"));
    stepper.step();
    EXPECT_TRUE(touchesDispatched());
    EXPECT_EQ(fadeLayer(transition), nullptr);
    EXPECT_EQ(transition->retainCount(), 1u) << "its unfinished fade holds it no longer";
    transition->release();
}

TEST_F(GNTransitionFadeTest, WithoutAnInSceneThereIsNoTransition) {
    kmtest::LogCapture capture;
    EXPECT_EQ(GNTransitionFade::create(1.0f, nullptr), nullptr);
    EXPECT_EQ(GNTransitionFade::create(1.0f, nullptr, gnColor3B{255, 255, 255}), nullptr);
    const std::string report = "Gannet: Error: Assert failed: Argument scene must be non-nil\n";
    // Both overloads turn down the null scene with one report apiece, so the captured text is the
    // same line twice.
    EXPECT_EQ(capture.take(), report + report);
}
