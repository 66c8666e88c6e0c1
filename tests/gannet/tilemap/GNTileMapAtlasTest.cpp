/*
 * Builds small TGA pictures byte by byte, turns them into atlases through GNTileMapAtlas::create,
 * and checks the quads, the stored cell values, the logged messages and the drawn pixels. One
 * picture pixel is one cell: its red value picks the tile, and red zero leaves the cell without a
 * quad. The tests write their pictures as map.tga in the resource folder, beside the tile image
 * from SetUp, so both files must exist before create runs. Quads are then read by atlas index,
 * which follows the non-empty cells column by column, not the order in which a test lists them.
 */
#include "gannet/tilemap/GNTileMapAtlas.h"

#include "gannet/support/GNImageTGA.h"
#include "gannet/textures/GNTextureAtlas.h"
#include "gannet/tilemap/TileMapFixture.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace gannet;
using testing::HasSubstr;

namespace {

using Bytes = std::vector<unsigned char>;

// x counts from the left and y from the bottom row. Both must lie inside the picture, because
// tgaPicture indexes the pixels without a check.
struct Cell {
    int x, y;
    unsigned char r, g, b;
};

// An uncompressed TGA of width x height pixels, rows from the bottom, the cells set and the rest zero.
// Depth 8 stores the red value as grey; 16 stores two bytes of red and green.
Bytes tgaPicture(int width, int height, int depth, const std::vector<Cell>& cells) {
    // The 18 header bytes left at zero mean no id field, no colour map and an origin at the bottom
    // left, which is why row 0 comes first in the pixels.
    Bytes file(18, 0);
    file[2] = depth == 8 ? 3 : 2;
    // Only the low byte of each two-byte size is written and bytes 13 and 15 stay zero, so neither
    // side may exceed 255.
    file[12] = static_cast<unsigned char>(width);
    file[14] = static_cast<unsigned char>(height);
    file[16] = static_cast<unsigned char>(depth);
    const size_t bytesPerPixel = static_cast<size_t>(depth / 8);
    Bytes pixels(static_cast<size_t>(width * height) * bytesPerPixel, 0);
    for (const Cell& cell : cells) {
        // In a 24-bit picture 4 wide, cell (3, 1) is pixel 3 + 1 * 4 = 7 and starts at byte 21. If
        // a cell is listed twice, the later entry wins.
        unsigned char* pixel = &pixels[static_cast<size_t>(cell.x + cell.y * width) * bytesPerPixel];
        // The file keeps blue, green, red (and alpha) in that order.
        const unsigned char stored[4] = {cell.b, cell.g, cell.r, 0x80};
        if (depth == 8) {
            pixel[0] = cell.r;
        } else if (depth == 16) {
            pixel[0] = cell.r;
            pixel[1] = cell.g;
        } else {
            // Depth 24 copies three bytes and leaves the alpha out; depth 32 copies all four.
            std::copy(stored, stored + bytesPerPixel, pixel);
        }
    }
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

class GNTileMapAtlasTest : public kmtest::TileMapFixture {
protected:
    void SetUp() override {
        TileMapFixture::SetUp();
        // Four 16-point tiles a row, two rows.
        tileImage = writeTileImage("atlas.png", 4, 2, 16);
    }

    // Each call overwrites map.tga, so a test can make several atlases in turn, each from its own
    // picture. The result is null when create refuses the picture.
    GNTileMapAtlas* atlasOf(const Bytes& picture, uint32_t tileSize = 16) {
        const std::string map = folders.resources.write("map.tga", picture);
        return GNTileMapAtlas::create(tileImage.c_str(), map.c_str(), tileSize, tileSize);
    }

    static const gnV3F_C4B_T2F_Quad& quad(GNTileMapAtlas* atlas, uint32_t index) {
        return atlas->getTextureAtlas()->getQuads()[index];
    }

    std::string tileImage;
};

} // namespace

TEST_F(GNTileMapAtlasTest, NonEmptyCellsBecomeQuadsColumnByColumn) {
    // The cells are listed out of order on purpose. The walk takes x first and y inside each
    // column, giving (0, 0), (0, 2), (3, 1), and 16 points a cell turn these into the corners
    // below.
    GNTileMapAtlas* atlas = atlasOf(tgaPicture(4, 3, 24, {{3, 1, 1, 0, 0}, {0, 2, 2, 0, 0}, {0, 0, 3, 0, 0}}));
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getQuadsToDraw(), 3u);
    EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 3u);
    const GNPoint corners[] = {{0, 0}, {0, 32}, {48, 16}};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(quad(atlas, i).bl.vertices.x, corners[i].x) << "quad " << i;
        EXPECT_FLOAT_EQ(quad(atlas, i).bl.vertices.y, corners[i].y) << "quad " << i;
    }
    EXPECT_TRUE(atlas->getContentSize().equals(GNSize(64, 48)));
}

TEST_F(GNTileMapAtlasTest, QuadTakesItsTileFromTheRedValue) {
    // With four tiles a row, tile 6 sits in column 6 % 4 = 2 and row 6 / 4 = 1. So u runs from 32
    // / 64 to 48 / 64 and v from 16 / 32 to 32 / 32. Green 10 and blue 20 have no part in the
    // choice.
    GNTileMapAtlas* atlas = atlasOf(tgaPicture(4, 3, 24, {{2, 1, 6, 10, 20}}));
    ASSERT_NE(atlas, nullptr);
    const gnV3F_C4B_T2F_Quad& tile = quad(atlas, 0);
    EXPECT_FLOAT_EQ(tile.bl.vertices.x, 32);
    EXPECT_FLOAT_EQ(tile.bl.vertices.y, 16);
    EXPECT_FLOAT_EQ(tile.tr.vertices.x, 48);
    EXPECT_FLOAT_EQ(tile.tr.vertices.y, 32);
    // Column 2 and row 1 of a 64 x 32 image.
    EXPECT_FLOAT_EQ(tile.tl.texCoords.u, 0.5f);
    EXPECT_FLOAT_EQ(tile.tl.texCoords.v, 0.5f);
    EXPECT_FLOAT_EQ(tile.br.texCoords.u, 0.75f);
    EXPECT_FLOAT_EQ(tile.br.texCoords.v, 1.0f);
    EXPECT_EQ(tile.bl.colors.r, 255);
    EXPECT_EQ(tile.bl.colors.a, 255);

    const auto pixels = drawn(atlas);
    // The quad covers x 32 to 48 and y 16 to 32, counted from the bottom. Its white marker fills x
    // 32 to 40 and y 24 to 32, so (44, 20) misses the marker and (36, 28) hits it.
    expectNear(windowPixel(pixels, 44, 20), tileColour(6), 2, "tile 6 at cell (2, 1)");
    expectNear(windowPixel(pixels, 36, 28), {255, 255, 255, 255}, 2, "its marker at the top left");
    expectNear(windowPixel(pixels, 8, 8), {0, 0, 0, 255}, 0, "an empty cell");
}

TEST_F(GNTileMapAtlasTest, ContentSizeIsThePictureInTiles) {
    // The size comes from the whole picture, not from the filled cells: 10 * 32 by 8 * 32,
    // although just one cell is set.
    GNTileMapAtlas* atlas = atlasOf(tgaPicture(10, 8, 24, {{1, 1, 1, 0, 0}}), 32);
    ASSERT_NE(atlas, nullptr);
    EXPECT_TRUE(atlas->getContentSize().equals(GNSize(320, 256)));
}

TEST_F(GNTileMapAtlasTest, SetTileChangesNonEmptyCellsOnly) {
    GNTileMapAtlas* atlas = atlasOf(tgaPicture(4, 3, 24, {{1, 2, 1, 0, 0}, {3, 0, 2, 0, 0}}));
    ASSERT_NE(atlas, nullptr);
    // Green and blue are stored along with red, but only red moves the texture coordinates: 5 % 4
    // = 1 gives u 16 / 64, and 5 / 4 = 1 gives v 16 / 32.
    atlas->setTile({5, 77, 99}, GNPoint(3, 0));
    const gnColor3B stored = atlas->tileAt(GNPoint(3, 0));
    EXPECT_EQ(stored.r, 5);
    EXPECT_EQ(stored.g, 77);
    EXPECT_EQ(stored.b, 99);
    // Cell (3, 0) has atlas index 1: its quad now shows tile 5 (column 1, row 1).
    EXPECT_FLOAT_EQ(quad(atlas, 1).tl.texCoords.u, 0.25f);
    EXPECT_FLOAT_EQ(quad(atlas, 1).tl.texCoords.v, 0.5f);

    // The first two cases are inside the map but name an empty cell and a red of zero. The others
    // step just outside the 4 x 3 cells; -0.5 must be refused rather than cut down to row 0.
    struct Case {
        GNPoint position;
        gnColor3B tile;
        const char* logged;
    } const cases[] = {
        {{0, 0}, {4, 0, 0}, "Warning: gannet: Value.r must be non 0."},
        {{1, 2}, {0, 1, 1}, "Assert failed: R component must be non 0"},
        {{4, 0}, {4, 0, 0}, "Assert failed: Invalid position.x"},
        {{-1, 0}, {4, 0, 0}, "Assert failed: Invalid position.x"},
        {{0, 3}, {4, 0, 0}, "Assert failed: Invalid position.y"},
        {{0, -0.5f}, {4, 0, 0}, "Assert failed: Invalid position.y"},
    };
    for (const Case& c : cases) {
        kmtest::LogCapture log;
        atlas->setTile(c.tile, c.position);
        // The read uses the same position as the refused write, so it too has to return for
        // positions outside the map.
        atlas->tileAt(c.position);
        EXPECT_THAT(log.take(), HasSubstr(c.logged)) << c.position.x << "," << c.position.y;
    }
    EXPECT_EQ(atlas->tileAt(GNPoint(0, 0)).r, 0) << "an empty cell stays empty";

    // Releasing the map drops the picture but not the quads. From here on writes and updates are
    // refused with a message and reads give zero, while both quads stay in the texture atlas.
    atlas->releaseMap();
    EXPECT_EQ(atlas->getTGAInfo(), nullptr);
    kmtest::LogCapture log;
    atlas->setTile({3, 0, 0}, GNPoint(1, 2));
    EXPECT_EQ(atlas->tileAt(GNPoint(1, 2)).r, 0);
    atlas->updateAtlasValues();
    const std::string logged = log.take();
    EXPECT_THAT(logged, HasSubstr("Assert failed: tgaInfo must not be nil"));
    EXPECT_THAT(logged, HasSubstr("Assert failed: tgaInfo must be non-nil"));
    EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 2u) << "the quads keep drawing";
}

TEST_F(GNTileMapAtlasTest, PicturesOfOtherDepthsAreConvertedOrRefused) {
    // A grey value is spread over all three colours when the picture is widened to 24 bits, so
    // grey 5 reads back as red 5 and blue 5 and still picks tile 5.
    GNTileMapAtlas* grey = atlasOf(tgaPicture(2, 1, 8, {{1, 0, 5, 0, 0}}));
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->getTGAInfo()->pixelDepth, 24);
    EXPECT_EQ(grey->tileAt(GNPoint(1, 0)).r, 5);
    EXPECT_EQ(grey->tileAt(GNPoint(1, 0)).b, 5);
    EXPECT_EQ(grey->getQuadsToDraw(), 1u);

    GNTileMapAtlas* withAlpha = atlasOf(tgaPicture(2, 2, 32, {{0, 1, 7, 8, 9}, {1, 1, 2, 0, 0}}));
    ASSERT_NE(withAlpha, nullptr);
    EXPECT_EQ(withAlpha->tileAt(GNPoint(0, 1)).g, 8);
    EXPECT_EQ(withAlpha->tileAt(GNPoint(0, 1)).b, 9);
    EXPECT_EQ(withAlpha->tileAt(GNPoint(1, 1)).r, 2);
    EXPECT_EQ(withAlpha->getQuadsToDraw(), 2u);

    // These cases pass bare file names instead of the path that write returns, so the names have
    // to be found through the resource folder.
    struct Case {
        const char* what;
        Bytes picture;
        const char* map;
        const char* tile;
        const char* logged;
    } const cases[] = {
        {"16-bit pixels", tgaPicture(2, 1, 16, {{0, 0, 1, 2, 0}}), "map.tga", "atlas.png",
         "Error: gannet: TileMapAtlas: a map picture of 16-bit pixels cannot be read"},
        {"not a picture", Bytes{'n', 'o', 'p', 'e'}, "map.tga", "atlas.png",
         "Assert failed: TileMapAtlasLoadTGA : TileMapAtlas cannot load TGA file"},
        {"a missing picture", Bytes(), "missing.tga", "atlas.png",
         "Assert failed: TileMapAtlasLoadTGA : TileMapAtlas cannot load TGA file"},
        {"no picture name", Bytes(), nullptr, "atlas.png", "Assert failed: file must be non-nil"},
        {"a missing tile image", tgaPicture(1, 1, 24, {}), "map.tga", "missing.png", ""},
    };
    for (const Case& c : cases) {
        // This runs for every case, including those that never open map.tga, so no case sees the
        // picture of the one before.
        folders.resources.write("map.tga", c.picture);
        kmtest::LogCapture log;
        EXPECT_EQ(GNTileMapAtlas::create(c.tile, c.map, 16, 16), nullptr) << c.what;
        EXPECT_THAT(log.take(), HasSubstr(c.logged)) << c.what;
    }
}

TEST_F(GNTileMapAtlasTest, TileImageNarrowerThanATileWritesNoQuad) {
    // An image 8 pixels wide holds 8 / 16 = 0 whole tiles of 16, so there is no row length to
    // split a red value into column and row. Cell (1, 1) is non-empty and still gets no quad.
    const std::string narrow = writeTileImage("narrow.png", 1, 1, 8);
    const std::string map = folders.resources.write("map.tga", tgaPicture(2, 2, 24, {{1, 1, 3, 0, 0}}));
    kmtest::LogCapture log;
    GNTileMapAtlas* atlas = GNTileMapAtlas::create(narrow.c_str(), map.c_str(), 16, 16);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getItemsPerRow(), 0u);
    EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 0u);
    EXPECT_THAT(log.take(), HasSubstr("Assert failed: TileMapAtlas: the tile image holds no tile"));
    // No pixels are compared; the point is that an atlas without quads can be visited.
    drawn(atlas);
}
