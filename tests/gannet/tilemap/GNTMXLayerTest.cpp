/*
 * Checks how a tile layer turns a grid of gids into quads of one texture atlas, and how later
 * edits keep the two in step. Only a filled cell has a quad, and quads stand in cell order, row by
 * row, so filling or emptying a cell shifts the atlas index of the cells after it. tileAt() puts a
 * sprite over a cell's quad, and that sprite has to follow such shifts. Refused operations report
 * to the log and return, so the tests open a capture before the call and read it afterwards. The
 * last two tests parse the map info and call create() and setupTiles() themselves; the others let
 * a whole map build its layers.
 */
#include "gannet/tilemap/GNTMXLayer.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNString.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/textures/GNTextureAtlas.h"
#include "gannet/tilemap/GNTMXFormat.h"
#include "gannet/tilemap/GNTMXLayerInfo.h"
#include "gannet/tilemap/GNTMXMapInfo.h"
#include "gannet/tilemap/GNTMXTilesetInfo.h"
#include "gannet/tilemap/TileMapFixture.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace gannet;
using kmtest::tmxMap;
using testing::HasSubstr;

namespace {

using Gids = std::vector<uint32_t>;

// Builds the layers under test from map text, so parsing, tile setup and drawing take part as they
// do for a real map. The static helpers read the state an edit must keep consistent: the gid array
// and the atlas quads.
class GNTMXLayerTest : public kmtest::TileMapFixture {
protected:
    // The first layer of a map of one layer "l" over the tileset from firstGid 1.
    GNTMXLayer* layerOf(const std::string& orientation, int width, int height, int tileWidth, int tileHeight,
                        const Gids& gids, const std::string& properties = "") {
        // The gids are written row by row, top row first, and have to match width times height
        // unless a test wants cells left over. Properties go in as raw XML elements, so the caller
        // supplies complete property tags.
        const std::string text =
            tmxMap(orientation, width, height, tileWidth, tileHeight,
                   tilesetElement() + "<layer name=\"l\" width=\"" + std::to_string(width) + "\" height=\"" +
                       std::to_string(height) + "\"><properties>" + properties + "</properties>" +
                       kmtest::tmxData(gids) + "</layer>");
        GNTMXTiledMap* map = mapOf(text);
        // Null comes back both when the map fails to load and when it has no layer "l", so callers
        // assert on the result before using it.
        return map ? map->layerNamed("l") : nullptr;
    }

    // A 4 x 3 orthogonal layer of 32-pixel tiles with the gids.
    GNTMXLayer* smallLayer(const Gids& gids) { return layerOf("orthogonal", 4, 3, 32, 32, gids); }

    // Column x and row y, with row 0 at the top. In the 4 x 3 layer, cell (0, 2) is entry 0 + 2 *
    // 4 = 8 of the gid list.
    static GNPoint cell(float x, float y) { return GNPoint(x, y); }

    // Equals the number of filled cells, not the size of the grid: three gids in a 4 x 3 layer
    // give 3.
    static uint32_t quadCount(GNTMXLayer* layer) { return layer->getTextureAtlas()->getTotalQuads(); }

    // Bottom-left corner of the quad at the atlas index.
    static GNPoint quadCorner(GNTMXLayer* layer, uint32_t index) {
        // The index counts filled cells, not grid cells, and must be below quadCount(). Flips and
        // quarter turns move the named corners around, so the smallest x and y are searched for;
        // three corners of an upright rectangle are enough to contain both.
        const gnV3F_C4B_T2F_Quad& quad = layer->getTextureAtlas()->getQuads()[index];
        return GNPoint(std::min({quad.bl.vertices.x, quad.tl.vertices.x, quad.br.vertices.x}),
                       std::min({quad.bl.vertices.y, quad.br.vertices.y, quad.tl.vertices.y}));
    }

    // Copies the gids, flag bits included, so that a later edit does not alter the result. The
    // layer must still have its tiles: getTiles() is null after releaseMap().
    static Gids cells(GNTMXLayer* layer) {
        return Gids(layer->getTiles(), layer->getTiles() + layer->getTileCount());
    }
};

} // namespace

TEST_F(GNTMXLayerTest, CellsArePlacedByOrientation) {
    // Row 0 is at the top while GL's y grows upwards, so orthogonal cell (0, 0) of ten rows lies
    // at y = (10 - 1 - 0) * 32 = 288. Isometric (9, 0) gives x = 32 * (10 + 9 - 0 - 1) = 576 and y
    // = 16 * (20 - 9 - 0 - 2) = 144. Hexagonal columns are three quarters of a tile apart, and odd
    // ones sit half a tile lower: (1, 0) is at 24 and 288 - 16 = 272.
    struct Case {
        const char* orientation;
        int tileWidth, tileHeight;
        GNPoint cell;
        GNPoint position;
    } const cases[] = {
        {"orthogonal", 32, 32, {0, 0}, {0, 288}},
        {"orthogonal", 32, 32, {3, 9}, {96, 0}},
        {"isometric", 64, 32, {0, 0}, {288, 288}},
        {"isometric", 64, 32, {9, 0}, {576, 144}},
        {"hexagonal", 32, 32, {1, 0}, {24, 272}},
        {"hexagonal", 32, 32, {2, 0}, {48, 288}},
    };
    for (const Case& c : cases) {
        GNTMXLayer* layer = layerOf(c.orientation, 10, 10, c.tileWidth, c.tileHeight, Gids(100, 1));
        ASSERT_NE(layer, nullptr) << c.orientation;
        EXPECT_TRUE(layer->positionAt(c.cell).equals(c.position))
            << c.orientation << " cell " << c.cell.x << "," << c.cell.y << " at " << layer->positionAt(c.cell).x
            << "," << layer->positionAt(c.cell).y;
        // The content size is cells times tile size whatever the orientation, so the isometric
        // layer reports 640 x 320.
        EXPECT_TRUE(layer->getContentSize().equals(GNSize(10.0f * c.tileWidth, 10.0f * c.tileHeight)));
    }
}

TEST_F(GNTMXLayerTest, LayerOffsetMovesTheNodeByOrientation) {
    // The offset is x = 2, y = 1 in tiles. Orthogonal gives (2 * 32, -1 * 32) = (64, -32);
    // isometric gives (16 * (2 - 1), 16 * (-2 - 1)) = (16, -48). Hexagonal layers stay at the
    // origin and report it.
    struct Case {
        const char* orientation;
        GNPoint position;
        const char* logged;
    } const cases[] = {
        {"orthogonal", {64, -32}, ""},
        {"isometric", {16, -48}, ""},
        {"hexagonal", {0, 0}, "Assert failed: offset for hexagonal map not implemented yet"},
    };
    for (const Case& c : cases) {
        // Opened before the map is built, because the offset is applied, and a hexagonal one
        // reported, during construction.
        kmtest::LogCapture log;
        GNTMXTiledMap* map = mapOf(tmxMap(c.orientation, 4, 3, 32, 32,
                                          tilesetElement() + layerElement("l", 4, 3, Gids(12, 1), " x=\"2\" y=\"1\"")));
        GNTMXLayer* layer = map->layerNamed("l");
        ASSERT_NE(layer, nullptr);
        EXPECT_TRUE(layer->getPosition().equals(c.position)) << c.orientation;
        EXPECT_THAT(log.take(), HasSubstr(c.logged)) << c.orientation;
    }
}

TEST_F(GNTMXLayerTest, VertexZIsFixedOrFollowsTheCellsDepth) {
    // Automatic depth grows towards the viewer with the row: orthogonal row 3 of 10 gives -(10 -
    // 3) = -7. Isometric depth follows the diagonal, so cell (2, 3) gives -(10 + 10 - (2 + 3)) =
    // -15.
    struct Case {
        const char* orientation;
        const char* properties;
        GNPoint cell;
        float vertexZ;
        const char* logged;
    } const cases[] = {
        {"orthogonal", "", {1, 3}, 0, ""},
        {"orthogonal", "<property name=\"gn_vertexz\" value=\"5\"/>", {1, 3}, 5, ""},
        {"orthogonal", "<property name=\"gn_vertexz\" value=\"automatic\"/>", {1, 3}, -7, ""},
        {"isometric", "<property name=\"gn_vertexz\" value=\"automatic\"/>", {2, 3}, -15, ""},
        {"hexagonal", "<property name=\"gn_vertexz\" value=\"automatic\"/>", {2, 3}, 0,
         "Assert failed: TMX Hexa zOrder not supported"},
    };
    for (const Case& c : cases) {
        kmtest::LogCapture log;
        GNTMXLayer* layer = layerOf(c.orientation, 10, 10, 32, 32, Gids(100, 2), c.properties);
        ASSERT_NE(layer, nullptr) << c.properties;
        GNSprite* tile = layer->tileAt(c.cell);
        ASSERT_NE(tile, nullptr);
        EXPECT_FLOAT_EQ(tile->getVertexZ(), c.vertexZ) << c.orientation << " " << c.properties;
        // All 100 cells are filled, so the atlas index equals the cell index: (1, 3) is quad 31.
        // With empty cells before it the quad would sit lower.
        const uint32_t index = static_cast<uint32_t>(c.cell.x + c.cell.y * 10);
        // The depth must reach the quad's vertices as well as the sprite, since the layer draws
        // from the atlas.
        EXPECT_FLOAT_EQ(layer->getTextureAtlas()->getQuads()[index].bl.vertices.z, c.vertexZ);
        EXPECT_THAT(log.take(), HasSubstr(c.logged));
    }
    // Automatic depth also switches the layer to the alpha-test program, and the threshold stays
    // readable as an ordinary text property.
    GNTMXLayer* automatic =
        layerOf("orthogonal", 2, 2, 32, 32, Gids(4, 1),
                "<property name=\"gn_vertexz\" value=\"automatic\"/><property name=\"gn_alpha_func\" value=\"0.5\"/>");
    EXPECT_EQ(automatic->getShaderProgram(),
              GNShaderCache::sharedShaderCache()->programForKey(kGNShader_PositionTextureColorAlphaTest));
    EXPECT_EQ(automatic->propertyNamed("gn_alpha_func")->compare("0.5"), 0);
    // An unknown property gives null rather than an empty string, so callers have to check before
    // using it.
    EXPECT_EQ(automatic->propertyNamed("missing"), nullptr);
}

TEST_F(GNTMXLayerTest, FlagsReadBackAndTurnTheTileAboutItsCentre) {
    // Flags share the 32-bit gid with the tile number, in its top bits: horizontal 0x80000000 and
    // diagonal 0x20000000 together make 0xA0000000, leaving 5 as the tile.
    const uint32_t turned = 5 | kGNTMXTileHorizontalFlag | kGNTMXTileDiagonalFlag;
    GNTMXLayer* layer = smallLayer({turned, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_NE(layer, nullptr);
    uint32_t flags = 0;
    EXPECT_EQ(layer->tileGIDAt(cell(0, 0), &flags), 5u);
    EXPECT_EQ(flags, 0xA0000000u);
    // The flag bits are stripped even when the caller does not ask for them.
    EXPECT_EQ(layer->tileGIDAt(cell(0, 0)), 5u);

    // Turned by 90 degrees clockwise within the cell (0, 64)-(32, 96): the image's top-left corner is at the
    // cell's top-right.
    const gnV3F_C4B_T2F_Quad& quad = layer->getTextureAtlas()->getQuads()[0];
    // Compared with a tolerance because turning the corners can leave small rounding errors.
    EXPECT_NEAR(quad.tl.vertices.x, 32, 1e-3);
    EXPECT_NEAR(quad.tl.vertices.y, 96, 1e-3);
    EXPECT_NEAR(quad.br.vertices.x, 0, 1e-3);
    EXPECT_NEAR(quad.br.vertices.y, 64, 1e-3);
    GNSprite* tile = layer->tileAt(cell(0, 0));
    ASSERT_NE(tile, nullptr);
    // Horizontal plus diagonal is read as a pure quarter turn, so the sprite must not be mirrored
    // on top of it.
    EXPECT_FLOAT_EQ(tile->getRotation(), 90);
    EXPECT_FALSE(tile->isFlipX());
}

TEST_F(GNTMXLayerTest, SetTileGIDChangesInsertsAndEmptiesCells) {
    GNTMXLayer* layer = smallLayer({1, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0});
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(quadCount(layer), 3u);
    // The filled cells are 0, 3 and 8, so cell 8 owns the third quad, index 2. Asking for its
    // sprite now lets the later steps check that the same sprite is kept up to date.
    GNSprite* last = layer->tileAt(cell(0, 2));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getAtlasIndex(), 2u);

    // The same gid and flags change nothing.
    const gnV3F_C4B_T2F_Quad before = layer->getTextureAtlas()->getQuads()[1];
    // The quad was copied by value above, so the bytes from before the call are compared with
    // those after it.
    layer->setTileGID(2, cell(3, 0));
    EXPECT_EQ(quadCount(layer), 3u);
    EXPECT_EQ(std::memcmp(&before, &layer->getTextureAtlas()->getQuads()[1], sizeof before), 0);

    // Filling cell 5 puts its quad between those of cells 3 and 8 and lifts the sprite of cell 8.
    layer->setTileGID(4, cell(1, 1));
    EXPECT_EQ(quadCount(layer), 4u);
    EXPECT_EQ(cells(layer), (Gids{1, 0, 0, 2, 0, 4, 0, 0, 3, 0, 0, 0}));
    // Quad 2 now belongs to cell (1, 1): x = 1 * 32 and y = (3 - 1 - 1) * 32 = 32.
    EXPECT_TRUE(quadCorner(layer, 2).equals(GNPoint(32, 32)));
    EXPECT_EQ(last->getAtlasIndex(), 3u);
    EXPECT_EQ(layer->tileAt(cell(0, 2)), last);

    // Another gid with flags on a plain cell rewrites its quad in place.
    layer->setTileGID(6, cell(0, 0), kGNTMXTileVerticalFlag);
    uint32_t flags = 0;
    EXPECT_EQ(layer->tileGIDAt(cell(0, 0), &flags), 6u);
    EXPECT_EQ(flags, kGNTMXTileVerticalFlag);
    EXPECT_EQ(quadCount(layer), 4u);

    // A cell shown by a sprite takes the new tile, and loses flips that the new flags do not have.
    layer->setTileGID(7, cell(0, 2), kGNTMXTileHorizontalFlag);
    EXPECT_TRUE(last->isFlipX());
    layer->setTileGID(7, cell(0, 2));
    EXPECT_FALSE(last->isFlipX());
    EXPECT_EQ(layer->tileGIDAt(cell(0, 2)), 7u);

    // Gid 0 empties the cell, and the sprite goes with it.
    layer->setTileGID(0, cell(0, 2));
    EXPECT_EQ(quadCount(layer), 3u);
    EXPECT_EQ(layer->tileAt(cell(0, 2)), nullptr);
    // The sprite of cell 8 was the only child; the other filled cells are plain quads.
    EXPECT_EQ(layer->getChildrenCount(), 0u);

    kmtest::LogCapture log;
    layer->setTileGID(0, cell(2, 2));
    EXPECT_EQ(log.take(), "") << "emptying an empty cell does nothing";
}

TEST_F(GNTMXLayerTest, RemovingCellsLowersTheSpritesAfterThem) {
    // Cells 0 to 3 and 11 are filled, so the sprites of cells 3 and 11 start at atlas indices 3
    // and 4. Both must drop by one when cell 1 goes, or they would update a neighbour's quad.
    GNTMXLayer* layer = smallLayer({1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 5});
    ASSERT_NE(layer, nullptr);
    GNSprite* fourth = layer->tileAt(cell(3, 0));
    GNSprite* fifth = layer->tileAt(cell(3, 2));
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(fifth->getAtlasIndex(), 4u);

    layer->removeTileAt(cell(1, 0));
    EXPECT_EQ(quadCount(layer), 4u);
    EXPECT_EQ(fourth->getAtlasIndex(), 2u);
    EXPECT_EQ(fifth->getAtlasIndex(), 3u);
    EXPECT_EQ(layer->tileGIDAt(cell(1, 0)), 0u);

    // Removing a tile's sprite empties its cell.
    layer->removeChild(fourth, true);
    EXPECT_EQ(layer->tileGIDAt(cell(3, 0)), 0u);
    EXPECT_EQ(quadCount(layer), 3u);
    EXPECT_EQ(fifth->getAtlasIndex(), 2u);

    layer->removeTileAt(cell(0, 1));
    EXPECT_EQ(quadCount(layer), 3u) << "an empty cell has nothing to remove";

    // This sprite was never handed out by tileAt(), so no cell can be matched to it and the layer
    // refuses it.
    auto* stranger = GNSprite::create();
    kmtest::LogCapture log;
    layer->removeChild(stranger, true);
    EXPECT_THAT(log.take(), HasSubstr("Assert failed: Tile does not belong to TMXLayer"));
}

TEST_F(GNTMXLayerTest, AddChildAddsNothing) {
    GNTMXLayer* layer = smallLayer(Gids(12, 1));
    ASSERT_NE(layer, nullptr);
    kmtest::LogCapture log;
    // Children come into being through tileAt() alone, because each must match a cell. Both
    // overloads are tried, and neither may add a child or a quad.
    layer->addChild(GNSprite::createWithTexture(layer->getTexture()));
    layer->addChild(GNSprite::createWithTexture(layer->getTexture()), 3, 4);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_EQ(quadCount(layer), 12u);
    EXPECT_THAT(log.take(), HasSubstr("addChild: is not supported on GNTMXLayer. Instead use setTileGID:at:/tileAt:"));
}

TEST_F(GNTMXLayerTest, CellOperationsOutsideTheLayerOrAfterReleaseTouchNothing) {
    GNTMXLayer* layer = smallLayer(Gids(12, 2));
    ASSERT_NE(layer, nullptr);
    // Every ordered comparison with NaN is false, so a range check that only looks for values too
    // small or too large would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Fractions are dropped from the cell index; one that would reach past the grid is outside as well.
    const GNPoint outside[] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {nan, 0}, {3.5f, 2.9f}, {3.5f, 2.0f}};
    for (const GNPoint& position : outside) {
        // Only the last position is inside. With four columns, (3.5, 2.0) gives 3.5 + 8 = 11.5, so
        // cell 11, while (3.5, 2.9) gives 3.5 + 11.6 = 15.1, past the 12 cells.
        const bool inside = position.y == 2.0f;
        kmtest::LogCapture log;
        // Starts non-zero so that the check below proves a refused read clears the flags instead
        // of leaving them alone.
        uint32_t flags = 7;
        const uint32_t gid = layer->tileGIDAt(position, &flags);
        layer->setTileGID(3, position);
        layer->removeTileAt(position);
        GNSprite* tile = layer->tileAt(position);
        if (inside) {
            EXPECT_EQ(gid, 2u);
            EXPECT_EQ(tile, nullptr) << "just removed";
            EXPECT_EQ(log.take(), "");
            continue;
        }
        EXPECT_EQ(gid, 0u) << position.x << "," << position.y;
        EXPECT_EQ(flags, 0u);
        EXPECT_EQ(tile, nullptr);
        EXPECT_THAT(log.take(), HasSubstr("Assert failed: TMXLayer: invalid position"));
    }
    EXPECT_EQ(quadCount(layer), 11u) << "cell (3, 2) was emptied";

    // Releasing drops the gid array but keeps the atlas. Reads then give 0 or null and edits are
    // refused, so the 11 quads remain as they were.
    layer->releaseMap();
    EXPECT_EQ(layer->getTiles(), nullptr);
    kmtest::LogCapture log;
    EXPECT_EQ(layer->tileGIDAt(cell(1, 1)), 0u);
    EXPECT_EQ(layer->tileAt(cell(1, 1)), nullptr);
    layer->setTileGID(3, cell(1, 1));
    layer->removeTileAt(cell(1, 1));
    EXPECT_THAT(log.take(), HasSubstr("Assert failed: TMXLayer: the tiles map has been released"));
    EXPECT_EQ(quadCount(layer), 11u);

    // The quads still draw: cell (0, 0) holds tile 2 (green) at the window's (0, 64).
    const auto pixels = drawn(layer);
    // Cell (0, 0) covers x 0 to 32 and y 64 to 96, which contains (24, 70). Gids start at 1 and
    // colours at 0, hence tileColour(1) for gid 2.
    expectNear(windowPixel(pixels, 24, 70), tileColour(1), 2, "released layer");
}

TEST_F(GNTMXLayerTest, TilesBeyondOneAtlasAreRefusedWithAReport) {
    // Opened before the map is built, since the oversized layer is refused while the map loads.
    // The map itself still loads, with the other layer in it.
    kmtest::LogCapture log;
    GNTMXTiledMap* map = mapOf(tmxMap("orthogonal", 200, 100, 8, 8,
                                      tilesetElement() + layerElement("full", 200, 100, Gids(20000, 1)) +
                                          layerElement("fits", 129, 128, Gids(16384, 1))));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->layerNamed("full"), nullptr);
    EXPECT_THAT(log.take(), HasSubstr("Error: gannet: TMXLayer: layer 'full' has 20000 tiles, more than the 16384 "
                                      "one layer can draw"));
    GNTMXLayer* fits = map->layerNamed("fits");
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(quadCount(fits), 16384u);
    EXPECT_EQ(fits->getTag(), 0) << "the refused layer takes no place among the children";

    kmtest::LogCapture more;
    // The first 16384 cells are filled: (1, 127) is the first empty one.
    fits->setTileGID(2, cell(1, 127));
    EXPECT_EQ(fits->tileGIDAt(cell(1, 127)), 0u);
    EXPECT_THAT(more.take(), HasSubstr("Error: gannet: TMXLayer: the atlas of layer 'fits' is full"));
    // Cell (1, 0) already owns a quad, which is rewritten in place, so no room is needed.
    fits->setTileGID(3, cell(1, 0));
    EXPECT_EQ(fits->tileGIDAt(cell(1, 0)), 3u) << "a full atlas still changes its cells";
}

TEST_F(GNTMXLayerTest, LayerWithoutTilesOrTilesetReadsNothing) {
    // The text is a temporary that lives until this call returns, so the parser can read it
    // through the pointer but must not keep that pointer.
    GNTMXMapInfo* info = GNTMXMapInfo::formatWithXML(
        tmxMap("orthogonal", 3, 2, 32, 32,
               tilesetElement() + "<layer name=\"empty\" width=\"3\" height=\"2\"/>" + layerElement("blank", 3, 2, Gids(6, 0)))
            .c_str(),
        folders.resources.path().c_str());
    ASSERT_NE(info, nullptr);
    // One layer has no data element at all and the other has six zero gids. Both are created
    // without a tileset, and every call below has to cope with that.
    for (uint32_t i = 0; i < 2; ++i) {
        auto* layerInfo = static_cast<GNTMXLayerInfo*>(info->getLayers()->objectAtIndex(i));
        kmtest::LogCapture log;
        GNTMXLayer* layer = GNTMXLayer::create(nullptr, layerInfo, info);
        ASSERT_NE(layer, nullptr) << layerInfo->mName;
        layer->setupTiles();
        EXPECT_EQ(quadCount(layer), 0u);
        EXPECT_EQ(layer->tileAt(cell(1, 1)), nullptr);
        layer->setTileGID(1, cell(1, 1));
        EXPECT_EQ(layer->tileGIDAt(cell(1, 1)), 0u);
        EXPECT_NE(log.take(), "") << layerInfo->mName << ": the refused change is reported";
        // Drawing with no quads must also get through without a tileset; the pixels are not
        // examined.
        drawn(layer);
    }
}

TEST_F(GNTMXLayerTest, LayerTakesTheTilesOverFromItsInfo) {
    GNTMXMapInfo* info = GNTMXMapInfo::formatWithXML(
        tmxMap("orthogonal", 2, 1, 32, 32, tilesetElement() + layerElement("l", 2, 1, {1, 2})).c_str(),
        folders.resources.path().c_str());
    auto* layerInfo = static_cast<GNTMXLayerInfo*>(info->getLayers()->objectAtIndex(0));
    auto* tileset = static_cast<GNTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(0));
    GNTMXLayer* first = GNTMXLayer::create(tileset, layerInfo, info);
    ASSERT_NE(first, nullptr);
    // The info gives up both its claim and its pointer, so the gid array is left with a single
    // owner, the first layer.
    EXPECT_FALSE(layerInfo->mOwnTiles);
    EXPECT_EQ(layerInfo->getTiles(), nullptr);
    EXPECT_EQ(cells(first), (Gids{1, 2}));
    // A second layer of the same info gets no tiles rather than a second owner of them.
    GNTMXLayer* second = GNTMXLayer::create(tileset, layerInfo, info);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getTiles(), nullptr);
    EXPECT_EQ(first->getLayerName(), "l");
    EXPECT_EQ(first->getTileSet(), tileset);
    EXPECT_EQ(first->getLayerOrientation(), GNTMXOrientationOrtho);
    EXPECT_TRUE(first->getMapTileSize().equals(GNSize(32, 32)));

    // Called by hand because no map does it here. The layer holds the same tileset object, so the
    // size it records shows up through the local pointer.
    first->setupTiles();
    EXPECT_TRUE(tileset->mImageSize.equals(GNSize(128, 64))) << "the tileset learns its image size";
}
