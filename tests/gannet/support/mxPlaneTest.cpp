/*
 * Pins the plane functions to results worked out by hand, with a plane stored as a, b, c, d and a
 * point lying on it when ax + by + cz + d = 0. Dot products, constructions and point
 * classification are checked in turn. Points given counter-clockwise yield a normal facing the
 * viewer, and reversing the order flips it.
 */
#include "gannet/support/mxPlane.h"
#include "gannet/support/mxVec3.h"
#include "gannet/support/mxVec4.h"
#include "support/MathExpect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gannet;
using kmtest::expectFloatsNear;

TEST(mxPlaneTest, DotProductsMatchHandComputedResults) {
    const mxPlane p = {1, 2, 3, 4};
    const mxVec4 v4 = {1, 1, 1, 2};
    const mxVec3 v3 = {1, 1, 1};
    // The full dot product weights d by w: 1 + 2 + 3 + 4 x 2 = 14. The coordinate form takes w as
    // 1, giving 10, and the normal form drops d, giving 6.
    EXPECT_EQ(mxPlaneDot(&p, &v4), 14.0f);
    EXPECT_EQ(mxPlaneDotCoord(&p, &v3), 10.0f);
    EXPECT_EQ(mxPlaneDotNormal(&p, &v3), 6.0f);
}

TEST(mxPlaneTest, ConstructionsMatchHandComputedPlanes) {
    const mxVec3 origin = {0, 0, 0}, x = {1, 0, 0}, y = {0, 1, 0};
    const mxVec3 raisedOrigin = {0, 0, 2}, raisedX = {1, 0, 2}, raisedY = {0, 1, 2};
    const mxVec3 point = {0, 0, 5}, up = {0, 0, 1};
    struct Case {
        const char* name;
        mxPlane actual;
        mxPlane expected;
    } cases[] = {
        {"point and normal",
         [&] {
             mxPlane p;
             // d is minus the dot product of normal and point: -(0 x 0 + 0 x 0 + 1 x 5) = -5.
             return *mxPlaneFromPointNormal(&p, &point, &up);
         }(),
         {0, 0, 1, -5}},
        {"counter-clockwise points",
         [&] {
             mxPlane p;
             return *mxPlaneFromPoints(&p, &origin, &x, &y);
         }(),
         {0, 0, 1, 0}},
        {"clockwise points face the other way",
         [&] {
             mxPlane p;
             return *mxPlaneFromPoints(&p, &origin, &y, &x);
         }(),
         {0, 0, -1, 0}},
        {"raised points",
         [&] {
             mxPlane p;
             return *mxPlaneFromPoints(&p, &raisedOrigin, &raisedX, &raisedY);
         }(),
         {0, 0, 1, -2}},
        {"normalize",
         [] {
             // The normal's length, 2, divides d as well, so 4 becomes 2 and the plane stays where
             // it was.
             const mxPlane in = {0, 0, 2, 4};
             mxPlane p;
             return *mxPlaneNormalize(&p, &in);
         }(),
         {0, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        expectFloatsNear(&c.actual.a, &c.expected.a, 4, 0.0f, c.name);
    }
}

TEST(mxPlaneTest, PlaneThroughCollinearPointsIsNotFinite) {
    const mxVec3 a = {0, 0, 0}, b = {1, 1, 1}, c = {2, 2, 2};
    mxPlane p;
    // The edges (1, 1, 1) and (2, 2, 2) have a zero cross product, so there is no normal to scale
    // to unit length.
    mxPlaneFromPoints(&p, &a, &b, &c);
    EXPECT_FALSE(std::isfinite(p.a));
    EXPECT_FALSE(std::isfinite(p.d));
}

TEST(mxPlaneTest, ClassifyPointUsesAThousandthAsTolerance) {
    const mxPlane ground = {0, 0, 1, 0};
    struct Case {
        float z;
        mxPointPlaneClass expected;
    } cases[] = {
        {1.0f, POINT_INFRONT_OF_PLANE}, {0.002f, POINT_INFRONT_OF_PLANE}, {0.0005f, POINT_ON_PLANE},
        {0.0f, POINT_ON_PLANE},         {-0.0005f, POINT_ON_PLANE},       {-0.002f, POINT_BEHIND_PLANE},
        {-1.0f, POINT_BEHIND_PLANE},
    };
    for (const Case& c : cases) {
        // The ground normal is the z axis and d is 0, so the signed distance equals z whatever x
        // and y are.
        const mxVec3 point = {5, -7, c.z};
        EXPECT_EQ(mxPlaneClassifyPoint(&ground, &point), c.expected) << "z " << c.z;
    }
}
