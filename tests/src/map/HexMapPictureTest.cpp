#include "src/map/HexMap.h"

#include "gannet/base/GNArray.h"
#include "src/BackgroundMap/HexTileMesh.h"
#include "src/map/FogOfWarLayer.h"
#include "src/map/HexTile.h"
#include "support/MapFixture.h"
#include "support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

class HexMapPictureTest : public kmtest::MapFixture {};

TEST_F(HexMapPictureTest, AMapWithMarkersAMeshAndItsBorderLooksAsStored) {
    // Grass with a lake; the ground layer draws Grass1 and Water1 frames.
    const std::vector<std::string> tiles = {
        "0 0 0 0 0 0 0 0 0 0", "0 0 0 1 1 0 0 0 0 0", "0 0 1 1 1 1 0 0 0 0", "0 0 0 1 1 0 0 0 0 0",
        "0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0"};
    loadLevels({{1, tiles}}, groundLayer(tiles), kGroundSheets);
    kmtest::TestPlayer* me = kmtest::TestPlayer::create(0);
    setPlayers({me});
    makeMap();

    // A planned path to a goal inside a selection area, a target, a supply, the controller cursor, an
    // arrow and a radar mark; a unit on its tile shows the occupied sprite.
    for (const auto& [column, row] :
         std::vector<std::pair<int, int>>{{6, 1}, {7, 1}, {6, 2}, {7, 2}, {8, 2}}) {
        map->getTileAt(column, row)->addMarker(1);
    }
    map->getTileAt(6, 1)->addMarker(0);
    map->getTileAt(7, 2)->addMarker(0);
    map->getTileAt(8, 2)->setCostNumber(3);
    map->getTileAt(8, 2)->addMarker(3);
    map->getTileAt(1, 6)->addMarker(11);
    map->getTileAt(8, 6)->addMarker(13);
    map->getTileAt(5, 5)->addMarker(42);
    map->getTileAt(1, 1)->addMarker(29);
    map->getTileAt(8, 4)->addMarker(41);
    placeUnit(kTank, me, 6, 1);
    runFor(0.35f);

    // The detection range of a unit on (4, 5): a band around the tile and its neighbours.
    gannet::GNArray* range = gannet::GNArray::create();
    for (kestrelmoor::HexTile* tile : map->getTilesInRange(map->getTileAt(4, 5), 1, true)) {
        tile->addMarker(9);
        range->addObject(tile);
    }
    kestrelmoor::HexTileMesh* mesh =
        kestrelmoor::HexTileMesh::createOutline(range, 0x960019ffu, 0x00ffffffu, 15);
    ASSERT_NE(mesh, nullptr);
    map->addChild(mesh, map->getZOrderAtMapPosition(0, 0, 15));

    // What lies under the fog; the fog has a picture of its own.
    map->getFogLayer()->setVisible(false);
    map->setScale(0.55f);
    map->setPosition(95, 70);
    const std::vector<uint8_t> pixels = drawn(scene);
    EXPECT_TRUE(kmtest::matchesReference("hex_map", pixels, 480, 320, 2));
}

} // namespace
