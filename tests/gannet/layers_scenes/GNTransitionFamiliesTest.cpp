/*
 * Puts the move, slide, flip, zoom, tile, page and wipe transitions through the same path: scene A
 * runs, a Make callback builds the transition to scene B, and frames are stepped until B runs or a
 * chosen moment is reached. A table test checks the clean end state they share, and the others
 * check what sets a family apart, such as grid size, draw order, start position or camera side.
 * startWith() leaves the scenes in a and b and keeps references in retained, which looping tests
 * clear before the next director is set up. Tests that change the window restore it before they
 * end.
 */
#include "gannet/actions/GNGridAction.h"
#include "gannet/base/GNCamera.h"
#include "gannet/effects/GNGridBase.h"
#include "gannet/layers_scenes/GNTransitionFadeBL.h"
#include "gannet/layers_scenes/GNTransitionFadeDown.h"
#include "gannet/layers_scenes/GNTransitionFadeTR.h"
#include "gannet/layers_scenes/GNTransitionFadeUp.h"
#include "gannet/layers_scenes/GNTransitionFlipAngular.h"
#include "gannet/layers_scenes/GNTransitionFlipX.h"
#include "gannet/layers_scenes/GNTransitionFlipY.h"
#include "gannet/layers_scenes/GNTransitionJumpZoom.h"
#include "gannet/layers_scenes/GNTransitionMoveInB.h"
#include "gannet/layers_scenes/GNTransitionMoveInL.h"
#include "gannet/layers_scenes/GNTransitionMoveInR.h"
#include "gannet/layers_scenes/GNTransitionMoveInT.h"
#include "gannet/layers_scenes/GNTransitionPageTurn.h"
#include "gannet/layers_scenes/GNTransitionProgressHorizontal.h"
#include "gannet/layers_scenes/GNTransitionProgressInOut.h"
#include "gannet/layers_scenes/GNTransitionProgressOutIn.h"
#include "gannet/layers_scenes/GNTransitionProgressRadialCCW.h"
#include "gannet/layers_scenes/GNTransitionProgressRadialCW.h"
#include "gannet/layers_scenes/GNTransitionProgressVertical.h"
#include "gannet/layers_scenes/GNTransitionRotoZoom.h"
#include "gannet/layers_scenes/GNTransitionShrinkGrow.h"
#include "gannet/layers_scenes/GNTransitionSlideInB.h"
#include "gannet/layers_scenes/GNTransitionSlideInL.h"
#include "gannet/layers_scenes/GNTransitionSlideInR.h"
#include "gannet/layers_scenes/GNTransitionSlideInT.h"
#include "gannet/layers_scenes/GNTransitionSplitCols.h"
#include "gannet/layers_scenes/GNTransitionSplitRows.h"
#include "gannet/layers_scenes/GNTransitionTurnOffTiles.h"
#include "gannet/layers_scenes/GNTransitionZoomFlipAngular.h"
#include "gannet/layers_scenes/GNTransitionZoomFlipX.h"
#include "gannet/layers_scenes/GNTransitionZoomFlipY.h"
#include "gannet/layers_scenes/TransitionFixture.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace gannet;
using kmtest::ProbeScene;
using testing::HasSubstr;

namespace {

using Make = std::function<GNTransitionScene*(GNScene* in)>;

// Adds to the fixture a pair of scenes that stay alive past the switch, so their state can be read
// when the director no longer holds them.
class GNTransitionFamiliesTest : public kmtest::TransitionFixture {
protected:
    // Starts the transition over a running scene A; B is the in scene.
    GNTransitionScene* startWith(const Make& make) {
        // Red for A and green for B. Both pointers are overwritten on each call, so they refer to
        // the latest pair.
        a = scene("A", {255, 0, 0, 255});
        b = scene("B", {0, 255, 0, 255});
        a->retain();
        b->retain();
        // The deleter calls release() instead of delete, so clearing the vector gives back exactly
        // the reference taken above and leaves the object to its other owners.
        retained.emplace_back(a, [](GNScene* s) { s->release(); });
        retained.emplace_back(b, [](GNScene* s) { s->release(); });
        GNTransitionScene* transition = start(a, [&] { return make(b); });
        // A creator may return null; the caller then gets the null and nothing is stored for it.
        if (transition) {
            transition->retain();
            retained.emplace_back(transition, [](GNScene* s) { s->release(); });
        }
        return transition;
    }

    // Which of A and B the transition drew first in its last frame.
    std::string drawnFirst() const {
        // Searching from the back finds the newest scene draw, which is the upper scene of the
        // last frame; the other one was therefore drawn first. A log ending in A:draw, B:draw
        // gives "A". The result assumes that both scenes were drawn in that frame, and it is empty
        // if neither was ever drawn.
        for (auto entry = log.rbegin(); entry != log.rend(); ++entry) {
            if (*entry == "A:draw" || *entry == "B:draw") {
                // The last entry is the scene drawn second.
                return *entry == "A:draw" ? "B" : "A";
            }
        }
        return "";
    }

    // A node that never had a grid counts as inactive, so scenes can be passed in whatever effect
    // ran on them.
    static bool gridActive(GNNode* node) { return node->getGrid() && node->getGrid()->isActive(); }

    ProbeScene* a = nullptr;
    ProbeScene* b = nullptr;
    // Has to be emptied between the cases of a loop, or scenes of an earlier director would live
    // on into the next case.
    std::vector<std::unique_ptr<GNScene, void (*)(GNScene*)>> retained;
};

} // namespace

TEST_F(GNTransitionFamiliesTest, EveryFamilyEndsOnTheInSceneWithNothingLeftOnIt) {
    struct Case {
        const char* name;
        Make make;
    } const cases[] = {
        {"roto-zoom", [](GNScene* in) { return GNTransitionRotoZoom::create(2.0f, in); }},
        {"jump-zoom", [](GNScene* in) { return GNTransitionJumpZoom::create(2.0f, in); }},
        {"move in L", [](GNScene* in) { return GNTransitionMoveInL::create(2.0f, in); }},
        {"move in R", [](GNScene* in) { return GNTransitionMoveInR::create(2.0f, in); }},
        {"move in T", [](GNScene* in) { return GNTransitionMoveInT::create(2.0f, in); }},
        {"move in B", [](GNScene* in) { return GNTransitionMoveInB::create(2.0f, in); }},
        {"slide in L", [](GNScene* in) { return GNTransitionSlideInL::create(2.0f, in); }},
        {"slide in R", [](GNScene* in) { return GNTransitionSlideInR::create(2.0f, in); }},
        {"slide in T", [](GNScene* in) { return GNTransitionSlideInT::create(2.0f, in); }},
        {"slide in B", [](GNScene* in) { return GNTransitionSlideInB::create(2.0f, in); }},
        {"shrink-grow", [](GNScene* in) { return GNTransitionShrinkGrow::create(2.0f, in); }},
        {"flip X", [](GNScene* in) { return GNTransitionFlipX::create(2.0f, in); }},
        {"flip Y", [](GNScene* in) { return GNTransitionFlipY::create(2.0f, in); }},
        {"flip angular", [](GNScene* in) { return GNTransitionFlipAngular::create(2.0f, in); }},
        {"zoom flip X", [](GNScene* in) { return GNTransitionZoomFlipX::create(2.0f, in); }},
        {"zoom flip Y", [](GNScene* in) { return GNTransitionZoomFlipY::create(2.0f, in); }},
        {"zoom flip angular", [](GNScene* in) { return GNTransitionZoomFlipAngular::create(2.0f, in); }},
        {"turn off tiles", [](GNScene* in) { return GNTransitionTurnOffTiles::create(2.0f, in); }},
        {"split columns", [](GNScene* in) { return GNTransitionSplitCols::create(2.0f, in); }},
        {"split rows", [](GNScene* in) { return GNTransitionSplitRows::create(2.0f, in); }},
        {"fade TR", [](GNScene* in) { return GNTransitionFadeTR::create(2.0f, in); }},
        {"fade BL", [](GNScene* in) { return GNTransitionFadeBL::create(2.0f, in); }},
        {"fade up", [](GNScene* in) { return GNTransitionFadeUp::create(2.0f, in); }},
        {"fade down", [](GNScene* in) { return GNTransitionFadeDown::create(2.0f, in); }},
        {"page turn", [](GNScene* in) { return GNTransitionPageTurn::create(2.0f, in, false); }},
        {"page turn back", [](GNScene* in) { return GNTransitionPageTurn::create(2.0f, in, true); }},
        {"radial CCW", [](GNScene* in) { return GNTransitionProgressRadialCCW::create(2.0f, in); }},
        {"radial CW", [](GNScene* in) { return GNTransitionProgressRadialCW::create(2.0f, in); }},
        {"horizontal wipe", [](GNScene* in) { return GNTransitionProgressHorizontal::create(2.0f, in); }},
        {"vertical wipe", [](GNScene* in) { return GNTransitionProgressVertical::create(2.0f, in); }},
        {"in-out wipe", [](GNScene* in) { return GNTransitionProgressInOut::create(2.0f, in); }},
        {"out-in wipe", [](GNScene* in) { return GNTransitionProgressOutIn::create(2.0f, in); }},
    };
    for (const Case& c : cases) {
        // A fresh director for each row keeps leftovers of one transition, such as a grid or a
        // disabled dispatcher, from showing up under the name of the next.
        restartDirector();
        GNTransitionScene* transition = startWith(c.make);
        ASSERT_NE(transition, nullptr) << c.name;
        EXPECT_FALSE(touchesDispatched()) << c.name;
        const int frames = stepUntilRunning(b);
        EXPECT_EQ(director()->getRunningScene(), b) << c.name;
        // At a quarter second per step, the seventh step of an effect is 1.5 seconds in. The lower
        // bound catches a transition that switches early without tying the families to one exact
        // frame count.
        EXPECT_GE(frames, 7) << c.name << ": the switch waits for the effect";
        EXPECT_TRUE(touchesDispatched()) << c.name;
        EXPECT_TRUE(b->isVisible()) << c.name;
        // Scale, position, rotation and camera are what these effects animate on the scene. A
        // value left over here would distort B for as long as it runs, after the transition is
        // gone.
        EXPECT_FLOAT_EQ(b->getScale(), 1.0f) << c.name;
        EXPECT_FLOAT_EQ(b->getPosition().x, 0.0f) << c.name;
        EXPECT_FLOAT_EQ(b->getRotation(), 0.0f) << c.name;
        EXPECT_FALSE(b->getCamera()->isDirty()) << c.name;
        // A grid may sit on either scene or, as with the splits, on the transition itself, so all
        // three are checked. An active one would keep the node being drawn through the effect.
        EXPECT_FALSE(gridActive(a) || gridActive(b) || gridActive(transition)) << c.name;
        retained.clear();
    }
}

TEST_F(GNTransitionFamiliesTest, CreatorsGiveNullWithoutAnInScene) {
    // Keeps the expected assertion reports out of the test output and makes them available to the
    // final check.
    kmtest::LogCapture capture;
    EXPECT_EQ(GNTransitionFlipX::create(1.0f, nullptr, kGNTransitionOrientationLeftOver), nullptr);
    EXPECT_EQ(GNTransitionZoomFlipY::create(1.0f, nullptr), nullptr);
    EXPECT_EQ(GNTransitionSceneOriented::create(1.0f, nullptr, 0), nullptr);
    EXPECT_EQ(GNTransitionPageTurn::create(1.0f, nullptr, true), nullptr);
    EXPECT_EQ(GNTransitionSplitRows::create(1.0f, nullptr), nullptr);
    EXPECT_EQ(GNTransitionProgressInOut::create(1.0f, nullptr), nullptr);
    // A substring match is enough here, because six creators report into the same capture and the
    // null results are checked one by one above.
    EXPECT_THAT(capture.take(), HasSubstr("Argument scene must be non-nil"));
}

TEST_F(GNTransitionFamiliesTest, TileTransitionsCutTheWindowIntoTwelveRows) {
    startWith([](GNScene* in) { return GNTransitionTurnOffTiles::create(2.0f, in); });
    stepper.step();
    ASSERT_NE(a->getGrid(), nullptr);
    // Twelve rows are fixed and the columns follow the window's shape: 480 / 320 is 1.5, and 1.5
    // times 12 gives 18, so the tiles are square.
    EXPECT_FLOAT_EQ(a->getGrid()->getGridSize().width, 18.0f);
    EXPECT_FLOAT_EQ(a->getGrid()->getGridSize().height, 12.0f);
    EXPECT_EQ(drawnFirst(), "B") << "the in scene shows through the tiles";
}

TEST_F(GNTransitionFamiliesTest, PagesTurnOnALandscapeOrPortraitGrid) {
    struct Case {
        float width;
        float height;
        // Expected columns and rows. A window wider than it is high gets 16 by 12; the 320 by 320
        // row pins the boundary, where a square window counts as portrait and gets 12 by 16.
        GNSize grid;
    } const cases[] = {
        {480, 320, GNSize(16, 12)},
        {320, 320, GNSize(12, 16)},
        {320, 480, GNSize(12, 16)},
    };
    for (const Case& c : cases) {
        restartDirector(false);
        // Made after the old director is gone and destroyed at the end of the pass, after
        // shutDownDirector, so the director does not outlive the view it was given.
        auto window = std::make_unique<kmtest::TestGLView>(c.width, c.height);
        director()->setOpenGLView(window.get());
        GNTransitionScene* transition =
            startWith([](GNScene* in) { return GNTransitionPageTurn::create(2.0f, in, false); });
        ASSERT_NE(transition, nullptr);
        stepper.step();
        ASSERT_NE(a->getGrid(), nullptr) << c.width << " x " << c.height;
        EXPECT_FLOAT_EQ(a->getGrid()->getGridSize().width, c.grid.width) << c.width << " x " << c.height;
        EXPECT_FLOAT_EQ(a->getGrid()->getGridSize().height, c.grid.height) << c.width << " x " << c.height;
        EXPECT_EQ(drawnFirst(), "B") << "forwards the turning out scene is on top";
        // The scenes are released while their director still exists; the shutdown comes after.
        retained.clear();
        kmtest::FrameStepper::shutDownDirector();
    }
    director()->setOpenGLView(view);
    useOnePixelProjection();
    glViewport(0, 0, 480, 320);

    // Runs on the restored 480 by 320 window. Turning back reverses the roles: B carries the grid
    // and is drawn last, over a flat A.
    startWith([](GNScene* in) { return GNTransitionPageTurn::create(2.0f, in, true); });
    stepper.step();
    EXPECT_EQ(drawnFirst(), "A") << "backwards the in scene curls in on top";
    EXPECT_NE(b->getGrid(), nullptr);
}

TEST_F(GNTransitionFamiliesTest, SplitsSwapTheScenesAtHalfTime) {
    GNTransitionScene* transition =
        startWith([](GNScene* in) { return GNTransitionSplitCols::create(2.0f, in); });
    // The first step starts the split at time 0; the fifth reaches a second.
    stepper.step(4);
    // Four steps reach 0.75 seconds, when the columns still show A. The grid belongs to the
    // transition, so the scene inside it can be exchanged at 1.0 second without touching the grid.
    EXPECT_FALSE(b->isVisible());
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(gridActive(transition)) << "the transition itself carries the grid";
    stepper.step();
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(a->isVisible());
}

TEST_F(GNTransitionFamiliesTest, SlidesMoveBothScenesByTheWindowLessHalfAPoint) {
    struct Case {
        const char* name;
        Make make;
        // Where B stands as the transition enters: one window length away less half a point, so
        // 480 - 0.5 = 479.5 across and 320 - 0.5 = 319.5 up or down. The sign tells the side it
        // comes from.
        GNPoint inStart;
        const char* drawnFirst;
    } const cases[] = {
        {"L", [](GNScene* in) { return GNTransitionSlideInL::create(1.0f, in); }, GNPoint(-479.5f, 0), "B"},
        {"R", [](GNScene* in) { return GNTransitionSlideInR::create(1.0f, in); }, GNPoint(479.5f, 0), "A"},
        {"T", [](GNScene* in) { return GNTransitionSlideInT::create(1.0f, in); }, GNPoint(0, 319.5f), "B"},
        {"B", [](GNScene* in) { return GNTransitionSlideInB::create(1.0f, in); }, GNPoint(0, -319.5f), "A"},
    };
    for (const Case& c : cases) {
        restartDirector();
        startWith(c.make);
        EXPECT_FLOAT_EQ(b->getPosition().x, c.inStart.x) << c.name;
        EXPECT_FLOAT_EQ(b->getPosition().y, c.inStart.y) << c.name;
        // Two steps are needed to see movement, since the first one runs the actions at time 0.
        stepper.step(2);
        const GNPoint moved = a->getPosition();
        // Subtracting A's shift leaves the distance between the scenes, which must stay at its
        // starting value. From the left, if A has moved by 100, B is at -379.5, and the difference
        // is still -479.5. Any other result would open a gap or an overlap between them.
        EXPECT_FLOAT_EQ(b->getPosition().x - moved.x, c.inStart.x) << c.name << ": both move together";
        EXPECT_FLOAT_EQ(b->getPosition().y - moved.y, c.inStart.y) << c.name;
        EXPECT_EQ(drawnFirst(), c.drawnFirst) << c.name;
        retained.clear();
    }
}

TEST_F(GNTransitionFamiliesTest, TheWindowSizeIsReadWhenTheTransitionEnters) {
    startWith([](GNScene* in) {
        GNTransitionScene* transition = GNTransitionMoveInL::create(2.0f, in);
        // The window shrinks after the transition is created but before it enters. A width
        // remembered at creation would put B at -480; the expected -400 shows that it is read on
        // entering.
        director()->reshapeProjection(GNSize(400, 320));
        return transition;
    });
    EXPECT_FLOAT_EQ(b->getPosition().x, -400.0f);
    // Puts the usual projection back for whatever runs next.
    director()->reshapeProjection(GNSize(480, 320));
}

TEST_F(GNTransitionFamiliesTest, FlipOrientationsOutsideTheNamedOnesTurnLeftOverAndDownOver) {
    // The eye of the in scene half way through its turn, for one orientation.
    auto eyeAt = [this](const std::function<GNTransitionScene*(GNScene*, int)>& make, int orientation) {
        restartDirector();
        startWith([&](GNScene* in) { return make(in, orientation); });
        // The seventh step is at 1.5 seconds. The in scene turns during the second half of the two
        // seconds, from 1.0 to 2.0, so this is the middle of its turn, with the eye well off to
        // one side.
        stepper.step(7);
        float x = 0, y = 0, z = 0;
        b->getCamera()->getEyeXYZ(x, y, z);
        retained.clear();
        // The depth is dropped: the sideways or upward part alone tells which way the scene turns.
        return GNPoint(x, y);
    };
    auto flipX = [](GNScene* in, int o) { return GNTransitionFlipX::create(2.0f, in, o); };
    auto flipY = [](GNScene* in, int o) { return GNTransitionFlipY::create(2.0f, in, o); };
    const GNPoint leftOver = eyeAt(flipX, kGNTransitionOrientationLeftOver);
    const GNPoint rightOver = eyeAt(flipX, kGNTransitionOrientationRightOver);
    const GNPoint fifthX = eyeAt(flipX, 5);
    // The two named orientations must put the eye on opposite sides. Without this check, the
    // comparison with 5 below could pass even if the orientation were ignored.
    EXPECT_NE(leftOver.x > 0, rightOver.x > 0);
    EXPECT_FLOAT_EQ(fifthX.x, leftOver.x);
    const GNPoint downOver = eyeAt(flipY, kGNTransitionOrientationDownOver);
    const GNPoint upOver = eyeAt(flipY, kGNTransitionOrientationUpOver);
    const GNPoint fifthY = eyeAt(flipY, 5);
    EXPECT_NE(downOver.y > 0, upOver.y > 0);
    EXPECT_FLOAT_EQ(fifthY.y, downOver.y);
}

TEST_F(GNTransitionFamiliesTest, WipesWithoutASnapshotOrATimerEndAtOnce) {
    struct Case {
        const char* name;
        float windowWidth; // 0: the usual window
        Make make;
        const char* message;
    } const cases[] = {
        {"the abstract base", 0.0f, [](GNScene* in) { return GNTransitionProgress::create(2.0f, in); },
         "override me - abstract class"},
        {"no render texture", 100000.0f,
         [](GNScene* in) { return GNTransitionProgressRadialCW::create(2.0f, in); },
         "Could not attach texture to framebuffer"},
    };
    for (const Case& c : cases) {
        // The abstract base keeps the fixture's window; the other row starts without one and gets
        // the very wide view below, for which no snapshot can be made.
        restartDirector(c.windowWidth == 0.0f);
        std::unique_ptr<kmtest::TestGLView> wide;
        if (c.windowWidth > 0.0f) {
            wide = std::make_unique<kmtest::TestGLView>(c.windowWidth, 4.0f);
            director()->setOpenGLView(wide.get());
        }
        {
            kmtest::LogCapture capture;
            startWith(c.make);
            // The transition asks for two seconds, which would take about eight quarter-second
            // steps. At most two frames means that it finished on entering instead of waiting for
            // a wipe that cannot run.
            EXPECT_LE(stepUntilRunning(b), 2) << c.name;
            EXPECT_THAT(capture.take(), HasSubstr(c.message)) << c.name;
        }
        EXPECT_EQ(director()->getRunningScene(), b) << c.name;
        EXPECT_TRUE(touchesDispatched()) << c.name;
        retained.clear();
        kmtest::FrameStepper::shutDownDirector();
        // Reads out the errors left by the failed framebuffer, one per call, so they are not
        // blamed on a later test.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    director()->setOpenGLView(view);
    useOnePixelProjection();
    glViewport(0, 0, 480, 320);
}
