/*
 * Checks how grid actions install, reuse, stop and refuse grids on a node, and how amplitude
 * wrappers, reverse and copy treat the effects. Starting an action puts a grid on its target, and
 * that grid outlives the action, so the state shared between actions is the node's grid with its
 * active flag and reuse count. GNReuseGrid raises the count, and the next matching effect uses it
 * up by taking the grid over with its present shape. Most checks therefore read the grid after the
 * action has been stopped.
 */
#include "gannet/actions/GNAccelAmplitude.h"
#include "gannet/actions/GNAccelDeccelAmplitude.h"
#include "gannet/actions/GNDeccelAmplitude.h"
#include "gannet/actions/GNFlipX3D.h"
#include "gannet/actions/GNGrid3DAction.h"
#include "gannet/actions/GNLiquid.h"
#include "gannet/actions/GNMoveBy.h"
#include "gannet/actions/GNReuseGrid.h"
#include "gannet/actions/GNReverseTime.h"
#include "gannet/actions/GNRipple3D.h"
#include "gannet/actions/GNShakyTiles3D.h"
#include "gannet/actions/GNShuffleTiles.h"
#include "gannet/actions/GNSplitCols.h"
#include "gannet/actions/GNSplitRows.h"
#include "gannet/actions/GNStopGrid.h"
#include "gannet/actions/GNTurnOffTiles.h"
#include "gannet/actions/GNTwirl.h"
#include "gannet/actions/GNWaves.h"
#include "gannet/actions/GNWaves3D.h"
#include "gannet/actions/GNWavesTiles3D.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/layers_scenes/LayerDrawFixture.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

using namespace gannet;
using testing::HasSubstr;

namespace {

class GNGridActionTest : public kmtest::LayerDrawFixture {
protected:
    void SetUp() override {
        // The base fixture is set up first, before any node is made.
        LayerDrawFixture::SetUp();
        node = GNNode::create();
    }

    // Starts the action on the node and applies it at time t, as the action manager would.
    static void runAt(GNGridAction* action, GNNode* target, float t) {
        action->startWithTarget(target);
        action->update(t);
        // Stopping the action leaves the grid on the target, which lets the tests examine it after
        // this returns.
        action->stop();
    }

    // Null when the node has no grid or one of another kind, so tests check it before first use.
    GNGrid3D* grid3D() const { return dynamic_cast<GNGrid3D*>(node->getGrid()); }

    GNNode* node = nullptr;
};

} // namespace

TEST_F(GNGridActionTest, StartingInstallsAnActiveGridThatStaysUntilStopGrid) {
    GNWaves3D* waves = GNWaves3D::create(1.0f, GNSize(4, 3), 2, 10.0f);
    ASSERT_NE(waves, nullptr);
    runAt(waves, node, 1.0f);
    ASSERT_NE(grid3D(), nullptr);
    EXPECT_TRUE(grid3D()->isActive());
    EXPECT_FLOAT_EQ(grid3D()->getGridSize().width, 4.0f);

    // Starting is enough, as the stop takes effect in startWithTarget() without any update. The
    // grid object stays attached to the node and only becomes inactive.
    GNStopGrid::create()->startWithTarget(node);
    EXPECT_FALSE(node->getGrid()->isActive());
    // Nothing to stop: only the target is set.
    GNNode* plain = GNNode::create();
    GNStopGrid* stop = GNStopGrid::create();
    stop->startWithTarget(plain);
    EXPECT_EQ(stop->getTarget(), plain);
    EXPECT_EQ(plain->getGrid(), nullptr);
}

TEST_F(GNGridActionTest, ReusedGridCarriesTheFirstEffectIntoTheSecond) {
    GNWaves3D* first = GNWaves3D::create(1.0f, GNSize(4, 4), 1, 20.0f);
    runAt(first, node, 0.25f);
    GNGridBase* firstGrid = node->getGrid();
    // A copy, not a reference: starting the second effect rewrites the grid's arrays.
    const std::vector<gnVertex3F> deformed = grid3D()->getVertices();

    // The count goes from 0 to 1 here and back to 0 when the second effect starts.
    GNReuseGrid::create(1)->startWithTarget(node);
    EXPECT_EQ(firstGrid->getReuseGrid(), 1);
    GNWaves3D* second = GNWaves3D::create(1.0f, GNSize(4, 4), 1, 20.0f);
    second->startWithTarget(node);
    // The same pointer shows that the grid was taken over and not replaced by an equal one.
    EXPECT_EQ(node->getGrid(), firstGrid);
    EXPECT_EQ(firstGrid->getReuseGrid(), 0);
    // The shape the first effect left behind becomes the undeformed shape of the second, so the
    // second deforms what it finds and not a flat grid. The size check guards the indexing below.
    ASSERT_EQ(grid3D()->getOriginalVertices().size(), deformed.size());
    for (size_t i = 0; i < deformed.size(); ++i) {
        EXPECT_FLOAT_EQ(grid3D()->getOriginalVertices()[i].z, deformed[i].z) << i;
    }
}

TEST_F(GNGridActionTest, AGridOfAnotherSizeOrKindIsNeverTakenOver) {
    struct Case {
        const char* name;
        GNGridAction* second;
    } const cases[] = {
        {"other size", GNWaves3D::create(1.0f, GNSize(5, 4), 1, 20.0f)},
        {"tiled kind", GNShakyTiles3D::create(1.0f, GNSize(4, 4), 2, false)},
    };
    for (const Case& c : cases) {
        GNNode* target = GNNode::create();
        runAt(GNWaves3D::create(1.0f, GNSize(4, 4), 1, 20.0f), target, 0.25f);
        GNGridBase* firstGrid = target->getGrid();
        GNReuseGrid::create(1)->startWithTarget(target);
        // The second effect fails to match by size, 5 x 4 against 4 x 4, or by kind, tiles against
        // shared vertices. The old grid must stay in place with its count of 1 unspent, even after
        // an update.
        c.second->startWithTarget(target);
        c.second->update(0.5f);
        EXPECT_EQ(target->getGrid(), firstGrid) << c.name;
        EXPECT_EQ(firstGrid->getReuseGrid(), 1) << c.name;
    }
}

TEST_F(GNGridActionTest, ReuseGridOnAnInactiveGridChangesNothing) {
    runAt(GNWaves3D::create(1.0f, GNSize(2, 2), 1, 5.0f), node, 0.5f);
    GNStopGrid::create()->startWithTarget(node);
    // The count stays 0 because a stopped grid accepts no reuse.
    GNReuseGrid::create(3)->startWithTarget(node);
    EXPECT_EQ(node->getGrid()->getReuseGrid(), 0);

    // Counts from scripts saturate.
    node->getGrid()->setActive(true);
    GNReuseGrid::create(INT_MAX)->startWithTarget(node);
    // The count already stands at INT_MAX, so a plain addition would overflow a signed int. It has
    // to stay at the limit instead.
    GNReuseGrid::create(INT_MAX)->startWithTarget(node);
    EXPECT_EQ(node->getGrid()->getReuseGrid(), INT_MAX);
}

TEST_F(GNGridActionTest, APlainGridActionHasNoGridAndIsReported) {
    GNGridAction* plain = GNGridAction::create(1.0f, GNSize(2, 2));
    ASSERT_NE(plain, nullptr);
    kmtest::LogCapture capture;
    // The base class supplies no grid of its own, so start, update and stop all have to cope with
    // its absence.
    runAt(plain, node, 0.5f);
    EXPECT_THAT(capture.take(), HasSubstr("no grid to draw with"));
    EXPECT_EQ(node->getGrid(), nullptr);
}

TEST_F(GNGridActionTest, AccelDeccelAmplitudePeaksAtHalfTime) {
    struct Case {
        float t;
        float accelDeccel;
        float accel;
        float deccel;
    } const cases[] = {{0.0f, 0.0f, 0.0f, 1.0f}, {0.5f, 1.0f, 0.5f, 0.5f}, {1.0f, 0.0f, 1.0f, 0.0f}};
    // Each wrapper sets the amplitude rate of the effect inside it, so the results are read from
    // the ripple, the liquid and the twirl, not from the wrappers. Only these rates are compared,
    // which lets the three share one node.
    GNRipple3D* ripple = GNRipple3D::create(1.0f, GNSize(2, 2), GNPoint(0, 0), 100.0f, 1, 10.0f);
    GNAccelDeccelAmplitude* accelDeccel = GNAccelDeccelAmplitude::create(ripple, 1.0f);
    GNLiquid* liquid = GNLiquid::create(1.0f, GNSize(2, 2), 1, 10.0f);
    GNAccelAmplitude* accel = GNAccelAmplitude::create(liquid, 1.0f);
    GNTwirl* twirl = GNTwirl::create(1.0f, GNSize(2, 2), GNPoint(0, 0), 1, 10.0f);
    GNDeccelAmplitude* deccel = GNDeccelAmplitude::create(twirl, 1.0f);
    accelDeccel->startWithTarget(node);
    accel->startWithTarget(node);
    deccel->startWithTarget(node);
    for (const Case& c : cases) {
        accelDeccel->update(c.t);
        accel->update(c.t);
        deccel->update(c.t);
        // With the wrappers' initial rate the three curves are straight lines: acceleration gives
        // t, deceleration gives 1 - t, and the combined one climbs to 1 at t = 0.5 and falls back
        // to 0.
        EXPECT_FLOAT_EQ(ripple->getAmplitudeRate(), c.accelDeccel) << c.t;
        EXPECT_FLOAT_EQ(liquid->getAmplitudeRate(), c.accel) << c.t;
        EXPECT_FLOAT_EQ(twirl->getAmplitudeRate(), c.deccel) << c.t;
    }
    // Reverse and copy keep the class and the rate; a wrapper needs an action.
    accelDeccel->setRate(2.0f);
    auto* reversed = dynamic_cast<GNAccelDeccelAmplitude*>(accelDeccel->reverse());
    ASSERT_NE(reversed, nullptr);
    // copy() returns an owned reference, which autorelease() hands to the pool.
    auto* copy = static_cast<GNAccelDeccelAmplitude*>(accelDeccel->copy()->autorelease());
    EXPECT_FLOAT_EQ(copy->getRate(), 2.0f);
    EXPECT_EQ(GNAccelAmplitude::create(nullptr, 1.0f), nullptr);
}

TEST_F(GNGridActionTest, ReverseOfAGridEffectPlaysItBackwards) {
    GNWaves3D* waves = GNWaves3D::create(1.0f, GNSize(2, 2), 1, 5.0f);
    // The effect is wrapped in a time reversal instead of being rebuilt with other parameters.
    EXPECT_NE(dynamic_cast<GNReverseTime*>(waves->reverse()), nullptr);
}

TEST_F(GNGridActionTest, CopiesKeepTheirParametersAndStartFresh) {
    GNWaves* waves = GNWaves::create(2.0f, GNSize(3, 2), 4, 6.0f, true, false);
    // The amplitude rate is running state set by a wrapper, not a creation parameter, so the copy
    // must come back to 1 and not take over 0.25.
    waves->setAmplitudeRate(0.25f);
    auto* copy = static_cast<GNWaves*>(waves->copy()->autorelease());
    EXPECT_FLOAT_EQ(copy->getDuration(), 2.0f);
    EXPECT_FLOAT_EQ(copy->getGridSize().width, 3.0f);
    EXPECT_FLOAT_EQ(copy->getAmplitude(), 6.0f);
    EXPECT_FLOAT_EQ(copy->getAmplitudeRate(), 1.0f);
    auto* split = static_cast<GNSplitRows*>(GNSplitRows::create(1.0f, 3)->copy()->autorelease());
    // The row count lives on as the grid's height, so a copy that lost it would show here.
    EXPECT_FLOAT_EQ(split->getGridSize().height, 3.0f);
    auto* flip = static_cast<GNFlipX3D*>(GNFlipX3D::create(1.0f)->copy()->autorelease());
    EXPECT_FLOAT_EQ(flip->getGridSize().width, 1.0f);
}

TEST_F(GNGridActionTest, BadParametersFromScriptsAreRefusedOrHarmless) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = std::numeric_limits<float>::max();
    kmtest::LogCapture capture;
    // Grid sizes no grid can have give no action.
    EXPECT_EQ(GNWaves3D::create(1.0f, GNSize(nan, 2), 1, 1.0f), nullptr);
    EXPECT_EQ(GNWaves3D::create(1.0f, GNSize(-1, 2), 1, 1.0f), nullptr);
    // 300 x 300 cells would need 301 * 301 = 90601 shared vertices. Tiles share none, so the 200 x
    // 200 case below needs 200 * 200 * 4 = 160000.
    EXPECT_EQ(GNWaves3D::create(1.0f, GNSize(300, 300), 1, 1.0f), nullptr);
    EXPECT_EQ(GNShuffleTiles::create(1.0f, GNSize(200, 200), 3), nullptr);
    EXPECT_EQ(GNTurnOffTiles::create(1.0f, GNSize(huge, 1)), nullptr);
    EXPECT_EQ(GNSplitRows::create(1.0f, 0), nullptr);
    EXPECT_EQ(GNSplitCols::create(1.0f, 100000), nullptr);
    EXPECT_EQ(GNFlipX3D::create(1.0f) != nullptr, true);
    GNFlipX3D flip;
    // This flip works on a single cell, and another size is refused by init itself, not only by
    // create().
    EXPECT_FALSE(flip.initWithSize(GNSize(2, 1), 1.0f));
    EXPECT_THAT(capture.take(), HasSubstr("Grid size must be (1,1)"));

    // Odd but valid parameters run over their grids without touching anything else.
    struct Case {
        const char* name;
        // The two largest grids reach the same vertex count: 256 * 256 = 65536 shared vertices and
        // 128 * 128 * 4 = 65536 tile corners.
        GNGridAction* action;
    } const cases[] = {
        {"largest shared grid", GNWaves3D::create(1.0f, GNSize(255, 255), UINT32_MAX, huge)},
        {"largest tiled grid", GNWavesTiles3D::create(1.0f, GNSize(128, 128), UINT32_MAX, nan)},
        {"ripple with a negative radius",
         GNRipple3D::create(1.0f, GNSize(3, 3), GNPoint(nan, 1), -5.0f, 2, 1.0f)},
        {"shuffle of one tile", GNShuffleTiles::create(1.0f, GNSize(1, 1), -1)},
        {"turn-off of many tiles", GNTurnOffTiles::create(1.0f, GNSize(128, 128), INT_MIN)},
        {"shaking with the largest range", GNShakyTiles3D::create(1.0f, GNSize(3, 3), INT_MAX, true)},
        {"shaking with a negative range", GNShakyTiles3D::create(1.0f, GNSize(3, 3), INT_MIN, true)},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.action, nullptr) << c.name;
        GNNode* target = GNNode::create();
        for (float t : {0.0f, 0.5f, 1.0f}) {
            // The same action is started, updated and stopped three times on one target, so
            // restarting with extreme parameters is covered as well.
            runAt(c.action, target, t);
        }
        EXPECT_NE(target->getGrid(), nullptr) << c.name;
    }
}
