/*
 * Checks the geometry that widens a line of points into a ribbon, and the line intersection that
 * goes with it. gnVertexLineToPolygon turns point i into vertices 2i and 2i + 1, each half a
 * stroke from the point, and takes an offset so that a growing line can be extended. The corner
 * test uses gnVertexLineIntersect as its measuring tool, so a failure there can come from either
 * function.
 */
#include "gannet/support/GNVertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace gannet;

TEST(GNVertexTest, LineIntersectGivesTheFractionAlongTheFirstLine) {
    struct Case {
        const char* what;
        gnVertex2F a, b, c, d;
        bool crosses;
        // The fraction runs from 0 at A to 1 at B and may lie outside that range, since both lines
        // count as endless. With A at (0, 0), B at (2, 0) and a crossing at x = 4, it is 4 / 2 =
        // 2. Where crosses is false this value is not compared.
        float s;
    } const cases[] = {
        {"crossing in the middle", {0, 0}, {2, 0}, {1, -1}, {1, 1}, true, 0.5f},
        {"crossing beyond B", {0, 0}, {2, 0}, {4, -1}, {4, 1}, true, 2.0f},
        {"crossing before A", {0, 0}, {2, 0}, {-1, 3}, {-1, 5}, true, -0.5f},
        {"a turned first line", {1, 1}, {3, 3}, {1, 3}, {3, 1}, true, 0.5f},
        {"A equal to B", {1, 1}, {1, 1}, {0, 0}, {2, 2}, false, 0.0f},
        {"C equal to D", {0, 0}, {2, 0}, {1, 1}, {1, 1}, false, 0.0f},
        {"parallel lines", {0, 0}, {2, 0}, {0, 1}, {5, 1}, false, 0.0f},
    };
    for (const Case& c : cases) {
        float s = -99.0f;
        EXPECT_EQ(gnVertexLineIntersect(c.a, c.b, c.c, c.d, &s), c.crosses) << c.what;
        if (c.crosses) {
            EXPECT_NEAR(s, c.s, 1e-5f) << c.what;
        }
    }
}

TEST(GNVertexTest, StraightLineGetsAnEdgeEachSideAtHalfTheStroke) {
    const GNPoint points[] = {{0, 0}, {10, 0}};
    gnVertex2F vertices[4] = {};
    gnVertexLineToPolygon(points, 2.0f, vertices, 0, 2);
    const gnVertex2F expected[] = {{0, -1}, {0, 1}, {10, -1}, {10, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(vertices[i].x, expected[i].x, 1e-6f) << "vertex " << i;
        EXPECT_NEAR(vertices[i].y, expected[i].y, 1e-6f) << "vertex " << i;
    }
}

TEST(GNVertexTest, FewerThanTwoPointsWriteNothing) {
    const GNPoint points[] = {{5, 5}, {10, 0}};
    // The sevens are marks: a vertex that no longer holds (7, 7) was written to.
    gnVertex2F vertices[4] = {{7, 7}, {7, 7}, {7, 7}, {7, 7}};
    gnVertexLineToPolygon(points, 2.0f, vertices, 0, 1);
    gnVertexLineToPolygon(points, 2.0f, vertices, 0, 0);
    for (const gnVertex2F& vertex : vertices) {
        EXPECT_EQ(vertex.x, 7.0f);
        EXPECT_EQ(vertex.y, 7.0f);
    }
}

TEST(GNVertexTest, CornersKeepEachEdgeOnItsOwnSide) {
    // A left turn, a right turn and a hairpin: wherever the ribbon goes, the even vertices must stay on one
    // side of the line and the odd ones on the other, or the strip would twist.
    struct Case {
        const char* what;
        std::vector<GNPoint> points;
    } const cases[] = {
        {"left turn", {{0, 0}, {10, 0}, {10, 10}}},
        {"right turn", {{0, 0}, {10, 0}, {10, -10}}},
        {"sharp turn", {{0, 0}, {10, 0}, {0, 2}}},
        {"zig-zag", {{0, 0}, {10, 0}, {20, 10}, {30, 0}, {40, 10}}},
    };
    for (const Case& c : cases) {
        const auto n = static_cast<uint32_t>(c.points.size());
        std::vector<gnVertex2F> vertices(n * 2);
        gnVertexLineToPolygon(c.points.data(), 2.0f, vertices.data(), 0, n);
        for (uint32_t i = 0; i + 1 < n; ++i) {
            float s = 0.0f;
            // These two lines are the diagonals of the segment's four-sided piece. They cross
            // inside it, with s between 0 and 1, only while even and odd vertices keep their
            // sides. If one pair were swapped, the diagonals would become the long edges, which do
            // not meet within the piece.
            ASSERT_TRUE(gnVertexLineIntersect(vertices[2 * i], vertices[2 * i + 3], vertices[2 * i + 1],
                                              vertices[2 * i + 2], &s))
                << c.what << " segment " << i;
            EXPECT_GE(s, 0.0f) << c.what << " segment " << i;
            EXPECT_LE(s, 1.0f) << c.what << " segment " << i;
        }
        for (uint32_t i = 0; i < n; ++i) {
            const float width = std::hypot(vertices[2 * i].x - vertices[2 * i + 1].x,
                                           vertices[2 * i].y - vertices[2 * i + 1].y);
            EXPECT_NEAR(width, 2.0f, 1e-4f) << c.what << " point " << i;
        }
    }
}

TEST(GNVertexTest, RightAngleCornerLiesOnTheBisector) {
    const GNPoint points[] = {{0, 0}, {10, 0}, {10, 10}};
    gnVertex2F vertices[6] = {};
    gnVertexLineToPolygon(points, 2.0f, vertices, 0, 3);
    // The corner at (10, 0) is moved one unit, half the stroke, along the diagonal, so x and y
    // each change by the square root of 0.5, about 0.707. The pair is thus (10.707, -0.707) and
    // (9.293, 0.707).
    const float half = std::sqrt(0.5f);
    // The outer corner follows the first edge's side, (0, -1), after the untwisting.
    EXPECT_NEAR(vertices[2].x, 10 + half, 1e-5f);
    EXPECT_NEAR(vertices[2].y, -half, 1e-5f);
    EXPECT_NEAR(vertices[3].x, 10 - half, 1e-5f);
    EXPECT_NEAR(vertices[3].y, half, 1e-5f);
}

TEST(GNVertexTest, OffsetComputesOnlyTheNewPointsAndTheirJoint) {
    const GNPoint points[] = {{0, 0}, {10, 0}, {20, 0}};
    gnVertex2F vertices[6] = {{0, -1}, {0, 1}, {10, -1}, {10, 1}, {99, 99}, {99, 99}};
    // The last argument counts new points only: offset 2 and count 1 write vertices 4 and 5. The
    // points lie on a straight line, so the joint at point 1 keeps the vertices it was given
    // above.
    gnVertexLineToPolygon(points, 2.0f, vertices, 2, 1);
    EXPECT_NEAR(vertices[4].x, 20.0f, 1e-6f);
    EXPECT_NEAR(vertices[4].y, -1.0f, 1e-6f);
    EXPECT_NEAR(vertices[5].y, 1.0f, 1e-6f);
    EXPECT_EQ(vertices[2].x, 10.0f) << "earlier points stay as they were";
    EXPECT_EQ(vertices[2].y, -1.0f);
}
