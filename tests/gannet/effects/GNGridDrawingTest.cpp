// Frames of grid effects and wipes drawn by the real context, compared with stored pictures.

#include "gannet/actions/GNRipple3D.h"
#include "gannet/layers_scenes/GNLayerGradient.h"
#include "gannet/layers_scenes/GNTransitionPageTurn.h"
#include "gannet/layers_scenes/GNTransitionProgressRadialCCW.h"
#include "gannet/layers_scenes/GNTransitionSplitRows.h"
#include "gannet/layers_scenes/TransitionFixture.h"
#include "support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <functional>

using namespace gannet;

namespace {

// Builds two pictures that are easy to tell apart and compares a rendered frame with a stored one.
// The stepper moves the effect forward; frameMatches then draws the running scene as it stands, so
// the number of steps decides which moment is compared.
class GNGridDrawingTest : public kmtest::TransitionFixture {
protected:
    // A diagonal gradient with a square in the middle, so that deformations show.
    GNScene* picture(const gnColor4B& from, const gnColor4B& to, const gnColor4B& square) {
        // The local variable hides the inherited method of the same name, so the call needs
        // this->.
        GNScene* scene = this->scene("picture");
        scene->addChild(GNLayerGradient::create(from, to, GNPoint(1, 1)));
        GNLayerColor* middle = GNLayerColor::create(square, 160, 120);
        // Centres the square in the 480 by 320 window: (480 - 160)/2 = 160 and (320 - 120)/2 =
        // 100.
        middle->setPosition(GNPoint(160, 100));
        scene->addChild(middle);
        return scene;
    }

    GNScene* first() { return picture({255, 40, 40, 255}, {40, 40, 255, 255}, {255, 255, 255, 255}); }
    // Shares no colour with first(), so a stored transition frame shows which parts belong to the
    // incoming scene.
    GNScene* second() { return picture({40, 200, 40, 255}, {240, 240, 40, 255}, {20, 20, 20, 255}); }

    // The running scene drawn through the director's 3-D projection, compared with the stored picture.
    static ::testing::AssertionResult frameMatches(const char* name) {
        director()->setProjection(kGNDirectorProjection3D);
        // An active scissor box would limit the clear below and leave old pixels in the frame that
        // is compared.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        director()->getRunningScene()->visit();
        glFinish();
        const std::vector<uint8_t> pixels = kmtest::GLTestContext::current().readPixels();
        return kmtest::matchesReference(name, pixels, 480, 320, 3);
    }
};

} // namespace

TEST_F(GNGridDrawingTest, RippleFrame) {
    GNScene* scene = first();
    director()->runWithScene(scene);
    // One step with the plain scene comes before the action is started; the three steps after it
    // move the ripple on. Changing either count can change the frame that is compared.
    stepper.step();
    scene->runAction(GNRipple3D::create(2.0f, GNSize(32, 24), GNPoint(240, 160), 240.0f, 3, 120.0f));
    stepper.step(3);
    EXPECT_TRUE(frameMatches("grid_ripple"));
}

TEST_F(GNGridDrawingTest, TransitionFrames) {
    struct Case {
        const char* name;
        std::function<GNTransitionScene*(GNScene*)> make;
        int frames;
    } const cases[] = {
        {"grid_page_turn", [](GNScene* in) { return GNTransitionPageTurn::create(2.0f, in, false); }, 4},
        {"grid_split_rows", [](GNScene* in) { return GNTransitionSplitRows::create(2.0f, in); }, 3},
        {"grid_radial_wipe", [](GNScene* in) { return GNTransitionProgressRadialCCW::create(2.0f, in); }, 4},
    };
    for (const Case& c : cases) {
        // Gives each case a fresh director, so the transition of the previous case cannot show in
        // the frame.
        restartDirector();
        // The incoming scene and the transition are created inside the callback, so they do not
        // exist until start() asks for them.
        GNTransitionScene* transition = start(first(), [&] { return c.make(second()); });
        ASSERT_NE(transition, nullptr) << c.name;
        stepper.step(c.frames);
        EXPECT_TRUE(frameMatches(c.name)) << c.name;
    }
}
