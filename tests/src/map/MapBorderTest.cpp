/*
 * Checks the border geometry a map builds for itself: four opaque black areas outside the map's
 * frame and four shaded bands along its inside. The map tests load a level of uniform rows, make
 * the map and read the border back through getMapBorder, so the expected sizes follow from columns
 * and rows alone. Creating a border without a map is checked separately.
 */
#include "src/map/MapBorder.h"

#include "gannet/base/GNArray.h"
#include "gannet/layers_scenes/GNLayerColor.h"
#include "src/map/HexMap.h"
#include "support/MapFixture.h"

#include <gtest/gtest.h>

namespace {

using kestrelmoor::MapBorder;

class MapBorderTest : public kmtest::MapFixture {};

TEST_F(MapBorderTest, FramesTheMapsRectangleAndShadesFortyPointsIn) {
    loadLevels({{1, uniformRows(10, 8)}});
    makeMap();
    MapBorder* border = map->getMapBorder();
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->getMapPixelWidth(), 589);
    EXPECT_EQ(border->getMapPixelHeight(), 368);

    // The black areas, added right, top, left, bottom, cover everything beyond the frame (0, -16) to
    // (589, 352).
    struct Area {
        float x, y, width, height;
    };
    const Area areas[] = {
        {589, -56, 200, 768}, {-200, 352, 989, 200}, {-200, -216, 200, 768}, {-200, -216, 989, 200}};
    // Exactly four children: the bands are reached through getBand and are not counted here. The
    // assert also keeps objectAtIndex in the loop within range.
    ASSERT_EQ(border->getChildrenCount(), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        auto* black = dynamic_cast<gannet::GNLayerColor*>(border->getChildren()->objectAtIndex(i));
        ASSERT_NE(black, nullptr);
        EXPECT_EQ(black->getPositionX(), areas[i].x) << i;
        EXPECT_EQ(black->getPositionY(), areas[i].y) << i;
        EXPECT_EQ(black->getContentSize().width, areas[i].width) << i;
        EXPECT_EQ(black->getContentSize().height, areas[i].height) << i;
        EXPECT_EQ(black->getZOrder(), 1107) << i;
        EXPECT_EQ(black->getOpacity(), 255) << i;
    }

    // Dark on the frame's edge, clear at the inner edge, 40 points in.
    const MapBorder::BandVertices& bottom = border->getBand(MapBorder::Bottom);
    // The frame's lower edge is y = -16, so 40 points in is -16 + 40 = 24. Likewise the top band's
    // inner edge is 352 - 40 = 312 and the right one's 589 - 40 = 549.
    EXPECT_EQ(bottom[0].position.y, 24) << "the bottom band's inner edge";
    EXPECT_EQ(bottom[0].color.a, 0);
    EXPECT_EQ(bottom[2].position.y, -16);
    EXPECT_EQ(bottom[2].color.a, 205);
    EXPECT_EQ(bottom[5].position.x, 589);
    const MapBorder::BandVertices& top = border->getBand(MapBorder::Top);
    EXPECT_EQ(top[1].position.y, 352);
    EXPECT_EQ(top[0].position.y, 312);
    const MapBorder::BandVertices& right = border->getBand(MapBorder::Right);
    EXPECT_EQ(right[2].position.x, 549);
    EXPECT_EQ(right[0].color.a, 205);
}

TEST_F(MapBorderTest, AOneColumnMapsBandsMeetInCrossingCorners) {
    loadLevels({{1, uniformRows(1, 3)}});
    makeMap();
    MapBorder* border = map->getMapBorder();
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->getMapPixelWidth(), 31);
    const MapBorder::BandVertices& bottom = border->getBand(MapBorder::Bottom);
    // The inset is not clamped to the map's width: one corner sits at 0 + 40 = 40, the other at 31
    // - 40 = -9.
    EXPECT_EQ(bottom[0].position.x, 40);
    EXPECT_EQ(bottom[1].position.x, -9) << "the inner corners cross";
}

TEST_F(MapBorderTest, NeedsACurrentMap) {
    EXPECT_EQ(MapBorder::create(nullptr), nullptr);
}

} // namespace
