/*
 * Checks an ordered list of 2D points that spline actions use: lookup, editing, copying, reversing
 * and replacing the whole list. Each test builds a small array through make() and compares the x
 * values read back by xs(), so y matters little. Arrays from create() are left to the pool opened
 * in SetUp and purged in TearDown, while a copy() result is released by the test.
 */
#include "gannet/actions/GNPointArray.h"

#include "gannet/base/GNPoolManager.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

using namespace gannet;
using testing::HasSubstr;

namespace {

class GNPointArrayTest : public testing::Test {
protected:
    void SetUp() override { GNPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { GNPoolManager::purgePoolManager(); }

    static GNPointArray* make(std::initializer_list<GNPoint> points) {
        // The 8 adds no points: three points added to such an array give a count of 3.
        GNPointArray* array = GNPointArray::create(8);
        for (const GNPoint& point : points) {
            array->addControlPoint(point);
        }
        return array;
    }

    static std::vector<float> xs(const GNPointArray* array) {
        std::vector<float> values;
        for (uint32_t i = 0; i < array->count(); ++i) {
            values.push_back(array->getControlPointAtIndex(i).x);
        }
        return values;
    }
};

TEST_F(GNPointArrayTest, LookupClampsToTheLastPoint) {
    const GNPointArray* array = make({{1, 10}, {2, 20}, {3, 30}});
    struct Case {
        uint32_t index;
        float x;
    };
    // Valid indices are 0 to 2. Index 3 and beyond, up to UINT32_MAX, give the last point, x = 3,
    // instead of throwing.
    const Case cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 3}, {1000, 3}, {UINT32_MAX, 3}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(array->getControlPointAtIndex(c.index).x, c.x) << c.index;
    }
    EXPECT_EQ(array->count(), 3u);
}

TEST_F(GNPointArrayTest, EditingOperationsKeepTheOrder) {
    GNPointArray* array = make({{1, 0}, {2, 0}, {3, 0}});
    array->insertControlPoint({9, 0}, 1);
    // An index equal to the count is allowed and appends, so 8 lands after 3.
    array->insertControlPoint({8, 0}, array->count());
    EXPECT_EQ(xs(array), (std::vector<float>{1, 9, 2, 3, 8}));
    array->replaceControlPoint({7, 0}, 0);
    array->removeControlPointAtIndex(1);
    EXPECT_EQ(xs(array), (std::vector<float>{7, 2, 3, 8}));
    array->reverseInline();
    EXPECT_EQ(xs(array), (std::vector<float>{8, 3, 2, 7}));
    // reverse() returns a new array and must leave this one in its order, unlike reverseInline().
    EXPECT_EQ(xs(array->reverse()), (std::vector<float>{7, 2, 3, 8}));
    EXPECT_EQ(xs(array), (std::vector<float>{8, 3, 2, 7}));
}

TEST_F(GNPointArrayTest, CopyOwnsItsOwnPoints) {
    GNPointArray* array = make({{1, 0}, {2, 0}});
    auto* copied = static_cast<GNPointArray*>(array->copy());
    array->replaceControlPoint({5, 0}, 0);
    EXPECT_EQ(xs(copied), (std::vector<float>{1, 2}));
    EXPECT_EQ(copied->retainCount(), 1u);
    copied->release();
}

TEST_F(GNPointArrayTest, OutOfRangeAccessIsARangeErrorOrReported) {
    GNPointArray* empty = GNPointArray::create(0);
    // Clamping needs a last point to fall back on, so an empty array throws even for index 0.
    EXPECT_THROW(empty->getControlPointAtIndex(0), std::out_of_range);
    GNPointArray* array = make({{1, 0}});
    EXPECT_THROW(array->replaceControlPoint({2, 0}, 1), std::out_of_range);
    EXPECT_THROW(array->insertControlPoint({2, 0}, 5), std::out_of_range);

    kmtest::LogCapture log;
    // Removal differs from replace and insert: a bad index is logged and the array stays as it
    // was.
    array->removeControlPointAtIndex(1);
    EXPECT_THAT(log.take(), HasSubstr("GNPointArray: index out of range"));
    EXPECT_EQ(array->count(), 1u);
}

TEST_F(GNPointArrayTest, SetControlPointsTakesTheListAndNullEmptiesTheArray) {
    GNPointArray* array = make({{1, 0}});
    auto* list = new std::vector<GNPoint*>{new GNPoint(4, 0), new GNPoint(5, 0)};
    array->setControlPoints(list);
    EXPECT_EQ(array->getControlPoints(), list);
    EXPECT_EQ(xs(array), (std::vector<float>{4, 5}));
    // Passing the list the array already holds must not free it, or the next read would use
    // deleted points.
    array->setControlPoints(list);
    EXPECT_EQ(xs(array), (std::vector<float>{4, 5}));

    kmtest::LogCapture log;
    array->setControlPoints(nullptr);
    EXPECT_THAT(log.take(), HasSubstr("control points should not be NULL"));
    EXPECT_EQ(array->count(), 0u);
    // After null the array must still have a list to add to.
    array->addControlPoint({6, 0});
    EXPECT_EQ(xs(array), (std::vector<float>{6}));
}

} // namespace
