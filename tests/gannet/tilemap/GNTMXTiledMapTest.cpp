/*
 * Builds GNTMXTiledMap nodes from generated TMX texts and files and checks the resulting child
 * layers, lookups and drawn pixels. TileMapFixture supplies the text builders, mapOf to create a
 * map from them, and drawn to render it and hand back the pixels. The first tests inspect the node
 * tree and its properties, and the later ones sample single pixels or compare a whole picture with
 * a stored reference.
 */
#include "gannet/tilemap/GNTMXTiledMap.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNString.h"
#include "gannet/textures/GNTextureAtlas.h"
#include "gannet/tilemap/GNTMXFormat.h"
#include "gannet/tilemap/GNTMXLayer.h"
#include "gannet/tilemap/GNTMXObjectGroup.h"
#include "gannet/tilemap/GNTMXTilesetInfo.h"
#include "gannet/tilemap/TileMapFixture.h"
#include "support/LogCapture.h"
#include "support/ReferenceImage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gannet;
using kmtest::tmxMap;
using testing::HasSubstr;

namespace {

using Gids = std::vector<uint32_t>;

// Short names for the flip flags, which are or-ed into a gid in the tile lists: 1 | H is tile 1
// with the horizontal flag.
constexpr uint32_t H = kGNTMXTileHorizontalFlag;
constexpr uint32_t V = kGNTMXTileVerticalFlag;
constexpr uint32_t D = kGNTMXTileDiagonalFlag;

class GNTMXTiledMapTest : public kmtest::TileMapFixture {};

} // namespace

TEST_F(GNTMXTiledMapTest, VisibleLayersBecomeChildrenInFileOrder) {
    // The hidden layer gets no child and uses up no number, so land has tag and z order 1 although
    // it is third in the text. The content size takes each side from a different layer: 6 * 32 =
    // 192 from sea and 5 * 32 = 160 from land.
    GNTMXTiledMap* map = mapOf(tmxMap("orthogonal", 6, 4, 32, 32,
                                      tilesetElement() + layerElement("sea", 6, 4, Gids(24, 1)) +
                                          layerElement("hidden", 6, 4, Gids(24, 2), " visible=\"0\"") +
                                          layerElement("land", 3, 5, Gids(15, 3)) +
                                          layerElement("land", 2, 2, Gids(4, 4))));
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getChildrenCount(), 3u);
    GNTMXLayer* sea = map->layerNamed("sea");
    GNTMXLayer* land = map->layerNamed("land");
    ASSERT_NE(land, nullptr);
    EXPECT_EQ(sea->getTag(), 0);
    EXPECT_EQ(sea->getZOrder(), 0);
    EXPECT_EQ(land->getTag(), 1);
    EXPECT_EQ(land->getZOrder(), 1);
    EXPECT_TRUE(land->getLayerSize().equals(GNSize(3, 5))) << "the first layer of a name";
    EXPECT_EQ(map->layerNamed("hidden"), nullptr);
    EXPECT_TRUE(map->getContentSize().equals(GNSize(192, 160))) << "the widest and the highest layer";
    EXPECT_TRUE(map->getMapSize().equals(GNSize(6, 4)));
    EXPECT_TRUE(map->getTileSize().equals(GNSize(32, 32)));
    EXPECT_EQ(map->getMapOrientation(), GNTMXOrientationOrtho);

    // Empty and null names log an assertion and return null rather than stopping, unlike an
    // unknown name such as "hidden" above, which is an ordinary miss.
    kmtest::LogCapture log;
    EXPECT_EQ(map->layerNamed(""), nullptr);
    EXPECT_EQ(map->layerNamed(nullptr), nullptr);
    EXPECT_EQ(map->objectGroupNamed(""), nullptr);
    const std::string logged = log.take();
    EXPECT_THAT(logged, HasSubstr("Assert failed: Invalid layer name!"));
    EXPECT_THAT(logged, HasSubstr("Assert failed: Invalid group name!"));
}

TEST_F(GNTMXTiledMapTest, EachLayerDrawsFromTheTilesetOfItsTiles) {
    kmtest::LogCapture log;
    // A layer belongs to the tileset with the highest first gid that its tiles reach: 3 lies below
    // 101 and goes to the first, 150 to the second. Empty cells in front are passed over, and a
    // flip flag does not change the choice. A layer of zeros still becomes a child, but without a
    // tileset and without quads, so callers have to check getTileSet for null.
    GNTMXTiledMap* map = mapOf(tmxMap("orthogonal", 2, 1, 32, 32,
                                      tilesetElement(1) + tilesetElement(101) +
                                          layerElement("low", 2, 1, {3, 0}) + layerElement("high", 2, 1, {0, 150}) +
                                          layerElement("flipped", 2, 1, {0, 101 | H}) +
                                          layerElement("empty", 2, 1, {0, 0})));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->layerNamed("low")->getTileSet()->mFirstGid, 1u);
    EXPECT_EQ(map->layerNamed("high")->getTileSet()->mFirstGid, 101u);
    EXPECT_EQ(map->layerNamed("flipped")->getTileSet()->mFirstGid, 101u);
    GNTMXLayer* empty = map->layerNamed("empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTileSet(), nullptr);
    EXPECT_EQ(empty->getTextureAtlas()->getTotalQuads(), 0u);
    EXPECT_THAT(log.take(), HasSubstr("Warning: gannet: Warning: TMX Layer 'empty' has no tiles"));
}

TEST_F(GNTMXTiledMapTest, KeepsObjectGroupsPropertiesAndTileProperties) {
    GNTMXTiledMap* map = mapOf(tmxMap(
        "orthogonal", 2, 1, 32, 32,
        "<properties><property name=\"name\" value=\"strait\"/></properties>"
        "<tileset firstgid=\"1\" tilewidth=\"32\" tileheight=\"32\"><image source=\"tiles.png\"/>"
        "<tile id=\"2\"><properties><property name=\"terrain\" value=\"reef\"/></properties></tile></tileset>" +
            layerElement("sea", 2, 1, {1, 3}) +
            "<objectgroup name=\"ports\"><object name=\"north\" x=\"3\" y=\"4\"/></objectgroup>"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->propertyNamed("name")->compare("strait"), 0);
    EXPECT_EQ(map->propertyNamed("missing"), nullptr);
    // Lookups use the gid, not the id in the file: first gid 1 plus id 2 gives 3. A tile without
    // properties gives null rather than an empty dictionary.
    GNDictionary* reef = map->propertiesForGID(3);
    ASSERT_NE(reef, nullptr);
    EXPECT_EQ(reef->valueForKey("terrain")->compare("reef"), 0);
    EXPECT_EQ(map->propertiesForGID(1), nullptr);
    GNTMXObjectGroup* ports = map->objectGroupNamed("ports");
    ASSERT_NE(ports, nullptr);
    EXPECT_NE(ports->objectNamed("north"), nullptr);
    EXPECT_EQ(map->objectGroupNamed("harbours"), nullptr);
    EXPECT_EQ(map->getObjectGroups()->count(), 1u);
}

TEST_F(GNTMXTiledMapTest, MapsThatCannotBeReadGiveNothingOrAnEmptyMap) {
    kmtest::LogCapture log;
    // Broken text still gives a map, one with no children and no size, while a missing file or a
    // null name gives null. Callers of createWithXML therefore cannot detect bad text by testing
    // the pointer.
    GNTMXTiledMap* empty = GNTMXTiledMap::createWithXML("<map><layer></map>", "");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    EXPECT_TRUE(empty->getContentSize().equals(GNSizeZero));
    EXPECT_EQ(GNTMXTiledMap::create("missing.tmx"), nullptr);
    EXPECT_EQ(GNTMXTiledMap::create(nullptr), nullptr);
    GNTMXTiledMap* noTileset = mapOf(tmxMap("orthogonal", 1, 1, 32, 32, ""));
    ASSERT_NE(noTileset, nullptr);
    const std::string logged = log.take();
    EXPECT_THAT(logged, HasSubstr("Assert failed: TMXTiledMap: tmx file should not bi NULL"));
    EXPECT_THAT(logged, HasSubstr("Assert failed: TMXTiledMap: Map not found. Please check the filename."));
}

TEST_F(GNTMXTiledMapTest, MapFileFindsItsTilesetFileAndImageBesideIt) {
    // The image, the tileset file and the map share one folder and name each other without it, so
    // both lookups must start from the folder of maps/two.tmx.
    writeTileImage("maps/art.png", 2, 1, 16);
    folders.addResource("maps/art.tsx", "<tileset name=\"art\" tilewidth=\"16\" tileheight=\"16\">"
                                        "<image source=\"art.png\"/></tileset>");
    folders.addResource("maps/two.tmx", tmxMap("orthogonal", 2, 1, 16, 16,
                                               "<tileset firstgid=\"1\" source=\"art.tsx\"/>" +
                                                   layerElement("l", 2, 1, {2, 1 | V}, "")));
    GNTMXTiledMap* map = GNTMXTiledMap::create("maps/two.tmx");
    ASSERT_NE(map, nullptr);
    // Cells are 16 pixels wide, so x 12 lies in the first and x 20 and 28 in the second, with y
    // counted up from the bottom. tileColour counts from 0, so tile 2 has colour 1. The colour
    // samples stay clear of the white marker, which sits in one corner of a tile.
    const auto pixels = drawn(map);
    // Tile 2 (green) in the first cell; tile 1 (red) mirrored top to bottom in the second, its marker below.
    expectNear(windowPixel(pixels, 12, 4), tileColour(1), 2, "first cell");
    expectNear(windowPixel(pixels, 28, 12), tileColour(0), 2, "second cell, top");
    expectNear(windowPixel(pixels, 20, 4), {255, 255, 255, 255}, 2, "second cell, marker at the bottom left");
}

TEST_F(GNTMXTiledMapTest, OrthogonalMapDrawsLikeTheStoredPicture) {
    // Every flag combination once, an empty cell, and a gid of each tile.
    const Gids gids = {1, 2, 3, 4, 5, 6,                      //
                       7, 8, 0, 1 | H, 1 | V, 1 | H | V,      //
                       1 | D, 1 | D | H, 1 | D | V, 1 | D | H | V, 2 | D, 3 | H,
                       8, 7, 6, 5, 4, 3};
    // The second layer covers only 2 by 2 cells at half opacity, so its two tiles blend with the
    // board and its two empty cells leave the board as it is.
    GNTMXTiledMap* map = mapOf(tmxMap("orthogonal", 6, 4, 32, 32,
                                      tilesetElement() + layerElement("board", 6, 4, gids) +
                                          layerElement("half", 2, 2, {0, 4, 2, 0}, " opacity=\"0.5\"")));
    ASSERT_NE(map, nullptr);
    map->setPosition(GNPoint(40, 40));
    // Scaled, the map measures 6 * 32 * 1.5 = 288 by 4 * 32 * 1.5 = 192 pixels, small enough for
    // the whole of it to show in the 480 by 320 picture.
    map->setScale(1.5f);
    const auto pixels = drawn(map);
    EXPECT_TRUE(kmtest::matchesReference("tilemap_orthogonal", pixels, 480, 320, 2));
}

TEST_F(GNTMXTiledMapTest, HexagonalMapDrawsLikeTheStoredPicture) {
    Gids gids;
    for (uint32_t i = 0; i < 7 * 5; ++i) {
        // Cells 8, 17 and 26 stay empty, and the others run through tiles 1 to 8 by their index.
        // In rows of 7 the gaps fall in columns 1, 3 and 5, so a shifted column or a swapped row
        // changes the picture.
        gids.push_back(i % 9 == 8 ? 0 : i % 8 + 1);
    }
    GNTMXTiledMap* map = mapOf(tmxMap("hexagonal", 7, 5, 32, 32, tilesetElement() + layerElement("hex", 7, 5, gids)));
    ASSERT_NE(map, nullptr);
    map->setPosition(GNPoint(60, 40));
    map->setScale(1.5f);
    const auto pixels = drawn(map);
    EXPECT_TRUE(kmtest::matchesReference("tilemap_hexagonal", pixels, 480, 320, 2));
}
