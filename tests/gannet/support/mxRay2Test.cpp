/*
 * Checks 2D ray intersection with a segment and with a triangle. A ray here is finite: it runs
 * from start to start + dir, so the length of dir limits its reach. The triangle test tries the
 * edges and keeps the nearest hit along with that edge's normal. Outputs are preset to -9 so that
 * a miss can be shown to leave them untouched.
 */
#include "gannet/support/mxRay2.h"
#include "support/MathExpect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gannet;
using kmtest::expectFloatsNear;

namespace {

// Takes the start point first, then the direction with its full length.
mxRay2 ray(float px, float py, float vx, float vy) {
    mxRay2 r;
    return *mxRay2Fill(&r, px, py, vx, vy);
}

} // namespace

TEST(mxRay2Test, FillSetsStartAndDirection) {
    mxRay2 r = ray(1, 2, 3, 4);
    expectFloatsNear(&r.start.x, {1, 2}, 0.0f, "start");
    expectFloatsNear(&r.dir.x, {3, 4}, 0.0f, "dir");
}

TEST(mxRay2Test, IntersectLineSegmentMatchesHandComputedCases) {
    // The ray's segment runs from (0, 0) to (10, 0).
    const mxRay2 r = ray(0, 0, 10, 0);
    struct Case {
        const char* name;
        // The slanted segment from (2, -2) to (6, 2) crosses y = 0 at its midpoint, x = 4. A gap
        // of 0.01 before the ray still counts as touching and one of 0.1 does not. Parallel
        // segments miss even when they lie on the ray.
        mxVec2 p1, p2;
        bool hit;
        mxVec2 point;
    } cases[] = {
        {"crossing", {5, -1}, {5, 1}, true, {5, 0}},
        {"slanted crossing", {2, -2}, {6, 2}, true, {4, 0}},
        {"touching the start", {0, -1}, {0, 1}, true, {0, 0}},
        {"segment ends just short, within epsilon", {5, 0.01f}, {5, 1}, true, {5, 0}},
        {"segment ends short", {5, 0.1f}, {5, 1}, false, {}},
        {"beyond the ray's end", {15, -1}, {15, 1}, false, {}},
        {"behind the start", {-3, -1}, {-3, 1}, false, {}},
        {"parallel", {0, 1}, {10, 1}, false, {}},
        {"collinear", {2, 0}, {8, 0}, false, {}},
    };
    for (const Case& c : cases) {
        mxVec2 out = {-9, -9};
        EXPECT_EQ(mxRay2IntersectLineSegment(&r, &c.p1, &c.p2, &out), c.hit) << c.name;
        if (c.hit) {
            expectFloatsNear(&out.x, &c.point.x, 2, 1e-6f, c.name);
        } else {
            expectFloatsNear(&out.x, {-9, -9}, 0.0f, std::string(c.name) + " leaves out");
        }
    }
}

TEST(mxRay2Test, IntersectTriangleKeepsTheNearestEdge) {
    const mxRay2 r = ray(0, 0, 10, 0);
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* name;
        mxVec2 p1, p2, p3;
        mxVec2 point;
        // The normal is the edge direction turned a quarter counter-clockwise and scaled to unit
        // length. Edge (2, -1) to (4, 1) has direction (2, 2), which becomes (-2, 2) and then (-h,
        // h).
        mxVec2 normal;
    } cases[] = {
        // Edges p1-p2 (hit at 3), p2-p3 (hit at 4), p3-p1 (parallel): the first edge is nearest.
        {"nearest edge first", {2, -1}, {4, 1}, {4, -1}, {3, 0}, {-h, h}},
        // The same triangle listed from another corner: the nearer hit comes last and still wins.
        {"nearest edge last", {4, 1}, {4, -1}, {2, -1}, {3, 0}, {-h, h}},
        {"vertical edge only near", {5, -1}, {5, 1}, {20, 0}, {5, 0}, {-1, 0}},
    };
    for (const Case& c : cases) {
        mxVec2 out = {-9, -9}, normal = {-9, -9};
        EXPECT_TRUE(mxRay2IntersectTriangle(&r, &c.p1, &c.p2, &c.p3, &out, &normal)) << c.name;
        expectFloatsNear(&out.x, &c.point.x, 2, 1e-6f, c.name);
        expectFloatsNear(&normal.x, &c.normal.x, 2, 1e-6f, std::string(c.name) + " normal");
    }
}

TEST(mxRay2Test, IntersectTriangleWithoutNormalOutputStillGivesThePoint) {
    const mxRay2 r = ray(0, 0, 10, 0);
    const mxVec2 p1 = {2, -1}, p2 = {4, 1}, p3 = {4, -1};
    mxVec2 out;
    // The normal output is optional, so passing null must not prevent the hit from being reported.
    EXPECT_TRUE(mxRay2IntersectTriangle(&r, &p1, &p2, &p3, &out, nullptr));
    expectFloatsNear(&out.x, {3, 0}, 1e-6f);
}

TEST(mxRay2Test, IntersectTriangleMissWritesNothing) {
    struct Case {
        const char* name;
        mxRay2 r;
        mxVec2 p1, p2, p3;
    } cases[] = {
        {"triangle above the ray", ray(0, 0, 10, 0), {2, 1}, {4, 3}, {6, 1}},
        {"triangle past the ray's end", ray(0, 0, 10, 0), {12, -1}, {14, 1}, {14, -1}},
        // Hits 10000 or more away do not count; reporting one would give a point that is not on the triangle.
        {"hits too far away", ray(0, 0, 20000, 0), {15000, -1}, {15000, 1}, {16000, 0}},
    };
    for (const Case& c : cases) {
        mxVec2 out = {-9, -9}, normal = {-9, -9};
        EXPECT_FALSE(mxRay2IntersectTriangle(&c.r, &c.p1, &c.p2, &c.p3, &out, &normal)) << c.name;
        expectFloatsNear(&out.x, {-9, -9}, 0.0f, c.name);
        expectFloatsNear(&normal.x, {-9, -9}, 0.0f, std::string(c.name) + " normal");
    }
}
