/*
 * Checks the geometry grid effects produce, by comparing vertices or tile corners at chosen
 * progress values with numbers worked out by hand. The fixture's node covers 480 x 320 points, and
 * the expected positions follow from dividing that by the grid size. Effects on shared vertices
 * are read through grid3D(), those on separate tiles through tiles(). Where a test needs a second
 * effect it uses another node, so that the effect does not meet the grid of the first.
 */
#include "gannet/actions/GNFadeOutBLTiles.h"
#include "gannet/actions/GNFadeOutTRTiles.h"
#include "gannet/actions/GNFadeOutUpTiles.h"
#include "gannet/actions/GNFlipX3D.h"
#include "gannet/actions/GNFlipY3D.h"
#include "gannet/actions/GNJumpTiles3D.h"
#include "gannet/actions/GNLens3D.h"
#include "gannet/actions/GNLiquid.h"
#include "gannet/actions/GNPageTurn3D.h"
#include "gannet/actions/GNRipple3D.h"
#include "gannet/actions/GNShaky3D.h"
#include "gannet/actions/GNShakyTiles3D.h"
#include "gannet/actions/GNShatteredTiles3D.h"
#include "gannet/actions/GNShuffleTiles.h"
#include "gannet/actions/GNSplitRows.h"
#include "gannet/actions/GNTurnOffTiles.h"
#include "gannet/actions/GNWaves3D.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/layers_scenes/LayerDrawFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace gannet;

namespace {

class GNGridEffectsTest : public kmtest::LayerDrawFixture {
protected:
    void SetUp() override {
        LayerDrawFixture::SetUp();
        node = GNNode::create();
    }

    // Starts the action on the node and applies it at each time, as the action manager would.
    template <typename Action> Action* startAt(Action* action, std::initializer_list<float> times) {
        // The action is left running, without stop(), so a test can go on calling update() and
        // reading vertices from the returned pointer.
        action->startWithTarget(node);
        for (float t : times) {
            action->update(t);
        }
        return action;
    }

    GNGrid3D* grid3D() const { return dynamic_cast<GNGrid3D*>(node->getGrid()); }
    // Null for a grid with shared vertices, just as grid3D() is null for a tiled one.
    GNTiledGrid3D* tiles() const { return dynamic_cast<GNTiledGrid3D*>(node->getGrid()); }

    // A hidden tile has all its corners collapsed to zero. The comparison is by bytes, so a corner
    // of -0.0f would count as visible.
    static bool isOff(const gnQuad3& quad) {
        const gnQuad3 zero{};
        return std::memcmp(&quad, &zero, sizeof(gnQuad3)) == 0;
    }

    GNNode* node = nullptr;
};

} // namespace

TEST_F(GNGridEffectsTest, Waves3DLiftsEachVertexByItsPhase) {
    // 480 x 320 over a 48 x 32 grid: vertex (5, 5) stands at (50, 50).
    GNWaves3D* waves = startAt(GNWaves3D::create(1.0f, GNSize(48, 32), 1, 10.0f), {0.25f});
    // 0.5403 is cos(1), the same as sin(pi/2 + 1): a quarter of one wave from the time and one
    // radian from the position, scaled by the amplitude of 10.
    EXPECT_NEAR(waves->vertex(GNPoint(5, 5)).z, 0.5403f * 10.0f, 1e-4f);
    waves->update(0.0f);
    // Time and position both add nothing to the phase here, and sin(0) is 0.
    EXPECT_FLOAT_EQ(waves->vertex(GNPoint(0, 0)).z, 0.0f);
}

TEST_F(GNGridEffectsTest, RippleReachesOnlyInsideItsRadius) {
    GNRipple3D* ripple =
        startAt(GNRipple3D::create(1.0f, GNSize(48, 32), GNPoint(0, 0), 100.0f, 2, 8.0f), {0.3f});
    // Vertex (3, 4) stands at distance 50, vertex (10, 0) at 100.
    const float phase = ((0.3f * 3.1415927f) * 2.0f) * 2.0f;
    // At distance 50 of a radius of 100 the strength is (50 / 100)^2 = 0.25, and the height comes
    // to about 1.22. The two distances to centre and rim are equal here, so this vertex cannot
    // tell them apart.
    EXPECT_NEAR(ripple->vertex(GNPoint(3, 4)).z, 0.25f * std::sin(5.0f + phase) * 8.0f, 1e-4f);
    // A vertex exactly on the rim is not lifted.
    EXPECT_FLOAT_EQ(ripple->vertex(GNPoint(10, 0)).z, 0.0f);
}

TEST_F(GNGridEffectsTest, LensIsComputedOnceUntilItMoves) {
    GNLens3D* lens = startAt(GNLens3D::create(1.0f, GNSize(48, 32), GNPoint(100, 100), 60.0f), {0.1f});
    // Vertices stand 10 points apart, so (10, 10) is the lens centre at (100, 100) and (11, 10)
    // lies 10 points to its right, inside the radius of 60.
    const gnVertex3F bulged = lens->vertex(GNPoint(11, 10));
    EXPECT_GT(bulged.z, 0.0f);
    EXPECT_FLOAT_EQ(lens->vertex(GNPoint(10, 10)).z, 0.0f) << "the centre itself is not moved";
    // Flattening a bulged vertex by hand leaves a mark: any recomputation would raise it again.
    lens->setVertex(GNPoint(11, 10), gnVertex3F{0, 0, 0});
    lens->update(0.9f);
    EXPECT_FLOAT_EQ(lens->vertex(GNPoint(11, 10)).z, 0.0f) << "not recomputed";
    lens->setPosition(GNPoint(100, 100));
    lens->update(0.9f);
    EXPECT_FLOAT_EQ(lens->vertex(GNPoint(11, 10)).z, 0.0f) << "the same point is no move";
    lens->setPosition(GNPoint(110, 100));
    lens->update(0.9f);
    // This vertex is now the centre and would be flat in either case. The proof of a recomputation
    // is the old centre, which rises in the next check.
    EXPECT_FLOAT_EQ(lens->vertex(GNPoint(11, 10)).z, 0.0f) << "the new centre";
    EXPECT_GT(lens->vertex(GNPoint(10, 10)).z, 0.0f);
}

TEST_F(GNGridEffectsTest, FlipsMirrorThePictureAtTheEnd) {
    // The grid is one cell, so its four vertices are the corners of the picture. At the end the
    // left and right edges have changed places.
    GNFlipX3D* flipX = startAt(GNFlipX3D::create(1.0f), {0.0f});
    EXPECT_FLOAT_EQ(flipX->vertex(GNPoint(0, 0)).x, 0.0f);
    flipX->update(1.0f);
    EXPECT_NEAR(flipX->vertex(GNPoint(0, 0)).x, 480.0f, 1e-3f);
    EXPECT_NEAR(flipX->vertex(GNPoint(0, 1)).x, 480.0f, 1e-3f);
    EXPECT_NEAR(flipX->vertex(GNPoint(1, 0)).x, 0.0f, 1e-3f);
    EXPECT_NEAR(flipX->vertex(GNPoint(1, 1)).x, 0.0f, 1e-3f);

    GNNode* other = GNNode::create();
    // The same swap for top and bottom, with the height of 320 in place of the width.
    GNFlipY3D* flipY = GNFlipY3D::create(1.0f);
    flipY->startWithTarget(other);
    flipY->update(1.0f);
    EXPECT_NEAR(flipY->vertex(GNPoint(0, 0)).y, 320.0f, 1e-3f);
    EXPECT_NEAR(flipY->vertex(GNPoint(1, 1)).y, 0.0f, 1e-3f);
}

TEST_F(GNGridEffectsTest, PageTurnAtTheStartKeepsThePageAboveTheOneUnderIt) {
    startAt(GNPageTurn3D::create(1.0f, GNSize(16, 12)), {0.0f});
    for (const gnVertex3F& v : grid3D()->getVertices()) {
        // The lower bound holds for each vertex, including those not yet turned, so the page does
        // not share a depth with what lies under it at z = 0.
        EXPECT_GE(v.z, 0.5f);
    }
    // The left edge is the axis the page turns on, so it stays at x = 0.
    EXPECT_FLOAT_EQ(grid3D()->vertex(GNPoint(0, 6)).x, 0.0f);
}

TEST_F(GNGridEffectsTest, PageTurnAtTheEndLeavesTheTurnedPageOnItsAxis) {
    // At t = 1 the cone is closed: every point lies on the axis at its distance from the apex.
    startAt(GNPageTurn3D::create(1.0f, GNSize(16, 12)), {1.0f});
    // This comes to -381.25. The corner at (0, 0) is 381.25 away from it and ends at y = 0, while
    // the corner at (480, 0) is about 612.99 away and ends near y = 231.74.
    const float apex = -500.0f * 0.75f * 0.75f - 100.0f;
    const std::vector<gnVertex3F>& turned = grid3D()->getVertices();
    const std::vector<gnVertex3F>& flat = grid3D()->getOriginalVertices();
    ASSERT_EQ(turned.size(), flat.size());
    for (size_t i = 0; i < turned.size(); ++i) {
        const float distance = std::sqrt(flat[i].x * flat[i].x + (flat[i].y - apex) * (flat[i].y - apex));
        // x and z are compared exactly, while y goes through a square root and needs a tolerance.
        EXPECT_EQ(turned[i].x, 0.0f) << i;
        EXPECT_NEAR(turned[i].y, distance + apex, 1e-3f) << i;
        EXPECT_EQ(turned[i].z, 0.5f) << i;
    }
}

TEST_F(GNGridEffectsTest, ShakingStaysWithinItsRangeAndNoRangeShakesNothing) {
    // A fixed seed makes std::rand() give the same sequence on each run with the same library.
    std::srand(7);
    startAt(GNShaky3D::create(1.0f, GNSize(10, 10), 4, true), {0.5f});
    const std::vector<gnVertex3F>& moved = grid3D()->getVertices();
    const std::vector<gnVertex3F>& original = grid3D()->getOriginalVertices();
    float lowest = 0.0f;
    float highest = 0.0f;
    for (size_t i = 0; i < moved.size(); ++i) {
        for (float offset :
             {moved[i].x - original[i].x, moved[i].y - original[i].y, moved[i].z - original[i].z}) {
            // Offsets are whole numbers. The vertices stand at multiples of 48 and 32, which
            // floats hold exactly, so the subtraction adds no rounding error.
            EXPECT_EQ(offset, std::floor(offset));
            lowest = std::fmin(lowest, offset);
            highest = std::fmax(highest, offset);
        }
    }
    EXPECT_EQ(lowest, -4.0f);
    // A range of 4 covers the eight values from -4 to 3, so the upper end is one short of the
    // range. With 11 * 11 vertices and three offsets each there are 363 draws to reach both ends.
    EXPECT_EQ(highest, 3.0f);

    // Neither a range of 0 nor a negative one leaves values to draw from, and both must leave the
    // grid byte for byte as it was.
    for (int range : {0, -3}) {
        GNNode* still = GNNode::create();
        GNShaky3D* shaky = GNShaky3D::create(1.0f, GNSize(2, 2), range, true);
        shaky->startWithTarget(still);
        shaky->update(0.5f);
        auto* grid = static_cast<GNGrid3D*>(still->getGrid());
        EXPECT_EQ(0, std::memcmp(grid->getVertices().data(), grid->getOriginalVertices().data(),
                                 grid->getVertices().size() * sizeof(gnVertex3F)))
            << range;
    }
}

// A single cell has four vertices, all on the outer edge, and none inside.
TEST_F(GNGridEffectsTest, LiquidOnASingleCellChangesNothing) {
    startAt(GNLiquid::create(1.0f, GNSize(1, 1), 3, 50.0f), {0.3f});
    EXPECT_EQ(0, std::memcmp(grid3D()->getVertices().data(), grid3D()->getOriginalVertices().data(),
                             4 * sizeof(gnVertex3F)));
}

TEST_F(GNGridEffectsTest, TurnOffTilesHidesTheFirstOfItsOrderTheSameOnEveryRun) {
    std::vector<uint32_t> orders[2];
    for (std::vector<uint32_t>& order : orders) {
        // Each run has its own node and action, so equal orders cannot come from shared state.
        GNNode* target = GNNode::create();
        GNTurnOffTiles* turnOff = GNTurnOffTiles::create(1.0f, GNSize(2, 2));
        turnOff->startWithTarget(target);
        turnOff->update(0.5f);
        order = turnOff->getTileOrder();
        ASSERT_EQ(order.size(), 4u);
        for (size_t i = 0; i < order.size(); ++i) {
            // Tiles are numbered column by column: index = x * height + y. With a height of 2,
            // index 3 is tile (1, 1) and index 2 is tile (1, 0).
            const GNPoint tile(static_cast<float>(order[i] / 2), static_cast<float>(order[i] % 2));
            // At half time 0.5 * 4 = 2 tiles are hidden, the first two of the shuffled order.
            EXPECT_EQ(isOff(turnOff->tile(tile)), i < 2) << i;
        }
        turnOff->update(1.0f);
        for (const gnQuad3& quad : static_cast<GNTiledGrid3D*>(target->getGrid())->getVertices()) {
            EXPECT_TRUE(isOff(quad));
        }
    }
    // No seed was passed to create(), so the order is repeatable by default.
    EXPECT_EQ(orders[0], orders[1]);
}

TEST_F(GNGridEffectsTest, ShuffledTilesEndInTheirDestinationCells) {
    GNShuffleTiles* shuffle = startAt(GNShuffleTiles::create(1.0f, GNSize(4, 3), 25), {0.0f});
    // At progress 0 no tile has left its cell, whatever its destination.
    EXPECT_EQ(0, std::memcmp(tiles()->getVertices().data(), tiles()->getOriginalVertices().data(),
                             12 * sizeof(gnQuad3)));
    shuffle->update(1.0f);
    const std::vector<uint32_t>& order = shuffle->getTileOrder();
    for (uint32_t n = 0; n < 12; ++n) {
        // Numbering runs column by column with three rows, so tile 7 is in column 2, row 1.
        const GNPoint own(static_cast<float>(n / 3), static_cast<float>(n % 3));
        const GNPoint destination(static_cast<float>(order[n] / 3), static_cast<float>(order[n] % 3));
        // Moved from its own cell by the offset to the destination, in whole points.
        const float stepY = 320.0f / 3.0f;
        EXPECT_FLOAT_EQ(shuffle->tile(own).bl.x, destination.x * 120.0f) << n;
        // Rows are 106.67 points high, and the offset is cut to whole points: a tile going from
        // row 0 to row 1 ends at 106, not at 106.67. Columns are 120 wide, so their offsets are
        // whole already.
        EXPECT_FLOAT_EQ(shuffle->tile(own).bl.y, own.y * stepY + std::trunc((destination.y - own.y) * stepY))
            << n;
    }
}

TEST_F(GNGridEffectsTest, SplitRowsMovesEvenRowsLeftAndOddRowsRight) {
    GNSplitRows* split = startAt(GNSplitRows::create(1.0f, 3), {1.0f});
    EXPECT_FLOAT_EQ(split->tile(GNPoint(0, 0)).bl.x, -480.0f);
    EXPECT_FLOAT_EQ(split->tile(GNPoint(0, 1)).bl.x, 480.0f);
    // Row 2 is even and moves left by the full width, so its right edge goes from 480 to 0 and the
    // row is just outside the picture.
    EXPECT_FLOAT_EQ(split->tile(GNPoint(0, 2)).tr.x, 0.0f);
}

TEST_F(GNGridEffectsTest, TileFadesSweepAcrossTheGrid) {
    GNFadeOutTRTiles* towardsTopRight = startAt(GNFadeOutTRTiles::create(1.0f, GNSize(4, 4)), {0.0f});
    for (const gnQuad3& quad : tiles()->getVertices()) {
        EXPECT_FALSE(isOff(quad));
    }
    towardsTopRight->update(0.1f);
    // The sweep towards the top right begins at the bottom-left tile, which is the first to go.
    EXPECT_TRUE(isOff(towardsTopRight->tile(GNPoint(0, 0))));

    GNNode* other = GNNode::create();
    GNFadeOutBLTiles* towardsBottomLeft = GNFadeOutBLTiles::create(1.0f, GNSize(4, 4));
    towardsBottomLeft->startWithTarget(other);
    towardsBottomLeft->update(1.0f);
    // The tile where the sweep ends is still shown at t = 1, while its neighbour is already
    // hidden.
    EXPECT_FALSE(isOff(towardsBottomLeft->tile(GNPoint(0, 0))));
    EXPECT_TRUE(isOff(towardsBottomLeft->tile(GNPoint(1, 0))));

    GNNode* third = GNNode::create();
    GNFadeOutUpTiles* up = GNFadeOutUpTiles::create(1.0f, GNSize(2, 2));
    up->startWithTarget(third);
    // Called directly, without update(), so that the remaining size is exactly one half. The tile
    // is 160 high and shrinks to 80 around its middle, from 0..160 to 40..120, while x stays as it
    // was.
    up->transformTile(GNPoint(0, 0), 0.5f);
    const gnQuad3 squeezed = up->tile(GNPoint(0, 0));
    EXPECT_FLOAT_EQ(squeezed.bl.y, 40.0f);
    EXPECT_FLOAT_EQ(squeezed.tl.y, 120.0f);
    EXPECT_FLOAT_EQ(squeezed.bl.x, 0.0f);
}

TEST_F(GNGridEffectsTest, ShakyAndShatteredTilesMoveByWholeOffsets) {
    std::srand(3);
    startAt(GNShakyTiles3D::create(1.0f, GNSize(5, 5), 1, false), {0.5f});
    for (size_t i = 0; i < tiles()->getVertices().size(); ++i) {
        const float offset = tiles()->getVertices()[i].tr.x - tiles()->getOriginalVertices()[i].tr.x;
        // A range of 1 leaves two values, -1 and 0.
        EXPECT_TRUE(offset == -1.0f || offset == 0.0f) << offset;
    }
    GNNode* other = GNNode::create();
    GNShatteredTiles3D* shattered = GNShatteredTiles3D::create(1.0f, GNSize(3, 3), 5, true);
    shattered->startWithTarget(other);
    shattered->update(0.1f);
    // Copied before the second update, which would otherwise change both sides of the comparison.
    const std::vector<gnQuad3> once = static_cast<GNTiledGrid3D*>(other->getGrid())->getVertices();
    shattered->update(0.9f);
    // The pieces are displaced once, so progress after the first update must not draw new offsets.
    EXPECT_EQ(0, std::memcmp(once.data(), static_cast<GNTiledGrid3D*>(other->getGrid())->getVertices().data(),
                             once.size() * sizeof(gnQuad3)));
}

TEST_F(GNGridEffectsTest, JumpingTilesStayFlatAtTheStart) {
    startAt(GNJumpTiles3D::create(1.0f, GNSize(3, 3), 2, 30.0f), {0.0f});
    for (const gnQuad3& quad : tiles()->getVertices()) {
        // Neighbouring tiles may jump in different phases, but at the start they all have to lie
        // flat, or the picture would jump on its first frame.
        EXPECT_NEAR(quad.bl.z, 0.0f, 1e-4f);
    }
}
