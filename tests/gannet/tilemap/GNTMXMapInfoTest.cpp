/*
 * Feeds TMX texts and files to GNTMXMapInfo and compares the layers, tilesets, object groups and
 * properties it builds, and the messages it logs, with expected values. The fixture's parse turns
 * an inline text into a description, and its helpers fetch entries from the untyped arrays and
 * turn dictionary values and tile grids into strings and vectors that compare directly. Tests that
 * depend on other files write them through folders before they parse. An "Assert failed" message
 * of the parser is only logged in these tests and reading goes on, so a case can expect such a
 * message and a usable description together.
 */
#include "gannet/tilemap/GNTMXMapInfo.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNString.h"
#include "gannet/tilemap/GNTMXFormat.h"
#include "gannet/tilemap/GNTMXLayerInfo.h"
#include "gannet/tilemap/GNTMXObjectGroup.h"
#include "gannet/tilemap/GNTMXTilesetInfo.h"
#include "support/LogCapture.h"
#include "support/ResourceFolders.h"
#include "support/TmxText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace gannet;
using kmtest::tmxData;
using kmtest::tmxMap;
using testing::HasSubstr;
using testing::Not;

namespace {

using Gids = std::vector<uint32_t>;

class GNTMXMapInfoTest : public testing::Test {
protected:
    // The tests never release the descriptions they get. A pool is pushed before each test and the
    // pool manager is purged after it, so pointers returned by parse are meant for use within one
    // test only.
    void SetUp() override { GNPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { GNPoolManager::purgePoolManager(); }

    // The description of the text, read with the resource folder as the map's folder.
    GNTMXMapInfo* parse(const std::string& text, const char* folder = "") {
        return GNTMXMapInfo::formatWithXML(text.c_str(), folder);
    }

    // The arrays hold untyped objects and the cast is unchecked, so the caller must pick an index
    // that the parsed text really filled. The same holds for tileset and group below.
    static GNTMXLayerInfo* layer(GNTMXMapInfo* info, uint32_t index) {
        return static_cast<GNTMXLayerInfo*>(info->getLayers()->objectAtIndex(index));
    }
    static GNTMXTilesetInfo* tileset(GNTMXMapInfo* info, uint32_t index) {
        return static_cast<GNTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(index));
    }
    static GNTMXObjectGroup* group(GNTMXMapInfo* info, uint32_t index) {
        return static_cast<GNTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(index));
    }
    // A missing key and a value that is not a GNString both give "(none)". That keeps them apart
    // from a stored empty string, which comes back as "" and is what the object test expects for
    // absent attributes.
    static std::string text(GNDictionary* dictionary, const char* key) {
        auto* value = dynamic_cast<GNString*>(dictionary->objectForKey(key));
        return value ? value->getCString() : "(none)";
    }
    // Copies the grid so that it compares with a literal list. A layer without a grid gives an
    // empty vector, while a layer whose grid was made but got no gids gives zeros, so {} and {0,
    // 0} mean different outcomes in the tests below.
    static Gids tiles(GNTMXLayerInfo* info) {
        return info->getTiles() ? Gids(info->getTiles(), info->getTiles() + info->getTileCount()) : Gids();
    }

    kmtest::ResourceFolders folders;
};

} // namespace

TEST_F(GNTMXMapInfoTest, MapElementSetsSizesOrientationAndWarnsOfWhatItCannotRead) {
    // The warning is compared with the whole log, so an empty one demands silence. Neither an
    // unsupported orientation nor an unsupported version stops the parse: staggered falls back to
    // orthogonal, and version 1.2 still keeps its isometric orientation.
    struct Case {
        const char* attributes;
        int orientation;
        const char* warning;
    } const cases[] = {
        {"version=\"1.0\" orientation=\"orthogonal\"", GNTMXOrientationOrtho, ""},
        {"version=\"1.0\" orientation=\"isometric\"", GNTMXOrientationIso, ""},
        {"version=\"1.0\" orientation=\"hexagonal\"", GNTMXOrientationHex, ""},
        {"version=\"1.0\" orientation=\"staggered\"", GNTMXOrientationOrtho,
         "Gannet: Warning: gannet: TMXFomat: Unsupported orientation: staggered\n"},
        {"version=\"1.2\" orientation=\"isometric\"", GNTMXOrientationIso,
         "Gannet: Warning: gannet: TMXFormat: Unsupported TMX version: 1.2\n"},
    };
    for (const Case& c : cases) {
        kmtest::LogCapture log;
        // The sizes are deliberately untidy: the blank before 12 is skipped, the letters after 7.5
        // are cut off, and the fraction survives because sizes are floats.
        GNTMXMapInfo* info = parse(std::string("<map ") + c.attributes +
                                   " width=\" 12\" height=\"7.5px\" tilewidth=\"32\" tileheight=\"x\"/>");
        ASSERT_NE(info, nullptr) << c.attributes;
        EXPECT_EQ(log.take(), c.warning) << c.attributes;
        EXPECT_EQ(info->getOrientation(), c.orientation) << c.attributes;
        // Numbers are read from their leading digits; a text without any is 0.
        EXPECT_FLOAT_EQ(info->getMapSize().width, 12) << c.attributes;
        EXPECT_FLOAT_EQ(info->getMapSize().height, 7.5f) << c.attributes;
        EXPECT_FLOAT_EQ(info->getTileSize().width, 32) << c.attributes;
        EXPECT_FLOAT_EQ(info->getTileSize().height, 0) << c.attributes;
        // Once the map element is closed no element is left as the owner of later properties.
        EXPECT_EQ(info->getParentElement(), TMXPropertyNone) << c.attributes;
    }
}

TEST_F(GNTMXMapInfoTest, LayerElementReadsVisibilityOpacityAndOffset) {
    // Opacity is scaled to 255 and loses its fraction: 0.5 gives 127.5 and so 127. It is kept in
    // the range of one byte, so 1.2 gives 306, which wraps to 306 - 256 = 50, and a text that is
    // not a number gives 0. For visibility, "0" hides the layer but the word "false" does not.
    struct Case {
        const char* attributes;
        bool visible;
        int opacity;
    } const cases[] = {
        {"", true, 255},
        {"opacity=\"0.5\"", true, 127},
        {"opacity=\"1\" visible=\"1\"", true, 255},
        {"opacity=\"0\" visible=\"0\"", false, 0},
        {"visible=\"false\"", true, 255},
        {"opacity=\"1.2\"", true, 50},
        {"opacity=\"nan\"", true, 0},
    };
    for (const Case& c : cases) {
        GNTMXMapInfo* info = parse(std::string("<map version=\"1.0\" orientation=\"orthogonal\"><layer name=\"ground\" width=\"4\" height=\"3\" x=\"2\" y=\"-1\" ") +
                                   c.attributes + "/></map>");
        ASSERT_NE(info, nullptr);
        GNTMXLayerInfo* ground = layer(info, 0);
        EXPECT_EQ(ground->mName, "ground");
        EXPECT_EQ(ground->mVisible, c.visible) << c.attributes;
        EXPECT_EQ(ground->mOpacity, c.opacity) << c.attributes;
        EXPECT_TRUE(ground->mLayerSize.equals(GNSize(4, 3)));
        EXPECT_TRUE(ground->mOffset.equals(GNPoint(2, -1)));
        EXPECT_EQ(ground->getTiles(), nullptr) << "no data element";
        // Without tiles the gid range stays inverted, with the minimum above the maximum. Code
        // that reads the range has to expect this for a layer that has no data.
        EXPECT_EQ(ground->mMinGID, 100000u);
        EXPECT_EQ(ground->mMaxGID, 0u);
    }
}

TEST_F(GNTMXMapInfoTest, ObjectsStoreTheirTextsWithYMeasuredUpFromTheBottom) {
    // The map is 10 tiles of 32 high, so its top edge lies at 320. TMX counts y down from there to
    // the top of an object, while the stored y counts up from the bottom of the map to the bottom
    // of the object.
    GNTMXMapInfo* info = parse(tmxMap("orthogonal", 10, 10, 32, 32,
                                      "<objectgroup name=\"spawns\">"
                                      "<object name=\"ship\" x=\"5\" y=\"32\" height=\"16\"/></objectgroup>"
                                      "<objectgroup name=\"shifted\" x=\"2\" y=\"1\">"
                                      "<object x=\"7\" y=\"8\" width=\"4\" height=\"2\" type=\"t\" gid=\"9\"/>"
                                      "</objectgroup>"));
    ASSERT_NE(info, nullptr);
    GNDictionary* ship = static_cast<GNDictionary*>(group(info, 0)->getObjects()->objectAtIndex(0));
    EXPECT_EQ(text(ship, "name"), "ship");
    EXPECT_EQ(text(ship, "x"), "5");
    // 320 - 32 - 16 = 272: the object's own height is taken off too, because its lower edge is
    // what is stored.
    EXPECT_EQ(text(ship, "y"), "272");
    EXPECT_EQ(text(ship, "type"), "") << "absent attributes are stored empty";
    EXPECT_EQ(text(ship, "width"), "");
    EXPECT_EQ(text(ship, "gid"), "");
    EXPECT_EQ(text(ship, "height"), "16");

    GNTMXObjectGroup* shifted = group(info, 1);
    EXPECT_TRUE(shifted->getPositionOffset().equals(GNPoint(64, 32))) << "offsets are in tiles";
    GNDictionary* moved = static_cast<GNDictionary*>(shifted->getObjects()->objectAtIndex(0));
    // The group's offset is already part of the stored position: 7 + 2 * 32 = 71. Adding
    // getPositionOffset to it again would count the offset twice.
    EXPECT_EQ(text(moved, "x"), "71");
    EXPECT_EQ(text(moved, "y"), "278") << "320 - (8 + 32) - 2";
    EXPECT_EQ(shifted->getGroupName(), "shifted");
    EXPECT_EQ(shifted->objectNamed("nothing"), nullptr);
    // The lookup returns the very dictionary held in the group's array, not a copy, so a change
    // made through one is seen through the other.
    EXPECT_EQ(group(info, 0)->objectNamed("ship"), ship);
}

TEST_F(GNTMXMapInfoTest, GroupOffsetIsInTilesOfTheMap) {
    // Tiles of 16 instead of 32 show that the factor comes from the map: 2 * 16 = 32 here, where
    // the same x of 2 gave 64 above.
    GNTMXMapInfo* info = parse(tmxMap("orthogonal", 4, 4, 16, 16, "<objectgroup x=\"2\"/>"));
    ASSERT_NE(info, nullptr);
    EXPECT_FLOAT_EQ(group(info, 0)->getPositionOffset().x, 32);
}

TEST_F(GNTMXMapInfoTest, PolygonPointsAreCutAtSpacesAndCommas) {
    // Each single space ends a point, so the two spaces after the lone 5 make an empty point
    // between them, and ",7" has a y but no x. In "3,4,9" the third number is dropped. The group's
    // offset of one tile is added to each x, so 10 becomes 26, while y stays as written and is not
    // turned over as an object's y is.
    GNTMXMapInfo* info = parse(tmxMap("orthogonal", 4, 4, 16, 16,
                                      "<objectgroup x=\"1\"><object x=\"0\" y=\"0\">"
                                      "<polygon points=\"0,0 10,5 5  ,7 3,4,9\"/></object></objectgroup>"));
    ASSERT_NE(info, nullptr);
    GNDictionary* object = static_cast<GNDictionary*>(group(info, 0)->getObjects()->objectAtIndex(0));
    auto* points = dynamic_cast<GNArray*>(object->objectForKey("points"));
    ASSERT_NE(points, nullptr);
    struct Point {
        const char* x;
        const char* y;
    } const expected[] = {{"16", "0"}, {"26", "5"}, {"21", "(none)"}, {"(none)", "(none)"}, {"(none)", "7"},
                          {"19", "4"}};
    // The count has to match before the loop starts, because the loop runs to the number of parsed
    // points and uses the same index into expected.
    ASSERT_EQ(points->count(), sizeof expected / sizeof expected[0]);
    for (uint32_t i = 0; i < points->count(); ++i) {
        auto* point = static_cast<GNDictionary*>(points->objectAtIndex(i));
        EXPECT_EQ(text(point, "x"), expected[i].x) << "point " << i;
        EXPECT_EQ(text(point, "y"), expected[i].y) << "point " << i;
    }
}

TEST_F(GNTMXMapInfoTest, PropertiesGoToTheElementTheyFollow) {
    kmtest::LogCapture log;
    // Each properties block is placed in or after a different element to show who receives it. The
    // two theme values share one owner and one name, so the later one replaces the earlier. The
    // last property stands after the group has been closed, where nothing can own it.
    GNTMXMapInfo* info = parse(
        "<map version=\"1.0\" orientation=\"orthogonal\"><properties><property name=\"theme\" value=\"sea\"/><property name=\"theme\" value=\"ice\"/>"
        "</properties>"
        "<tileset firstgid=\"3\"><tile id=\"1\"><properties><property name=\"old\" value=\"x\"/></properties>"
        "</tile><tile id=\"1\"><properties><property name=\"kind\" value=\"water\"/></properties></tile>"
        "<properties><property name=\"late\" value=\"tile\"/></properties></tileset>"
        "<layer><properties><property name=\"depth\" value=\"2\"/></properties></layer>"
        "<objectgroup><properties><property name=\"team\" value=\"red\"/></properties>"
        "<object><properties><property name=\"hp\" value=\"7\"/></properties></object></objectgroup>"
        "<property name=\"lost\" value=\"1\"/></map>");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(text(info->getProperties(), "theme"), "ice");
    // Tile properties are keyed by the integer gid and not by the id in the file: first gid 3 plus
    // id 1 gives 4.
    auto* tile = dynamic_cast<GNDictionary*>(info->getTileProperties()->objectForKey(intptr_t{4}));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(text(tile, "kind"), "water");
    EXPECT_EQ(text(tile, "old"), "(none)") << "a second tile element of that id starts afresh";
    EXPECT_EQ(text(tile, "late"), "tile") << "a tileset's property after its tiles goes to the last tile";
    EXPECT_EQ(text(layer(info, 0)->getProperties(), "depth"), "2");
    EXPECT_EQ(text(group(info, 0)->getProperties(), "team"), "red");
    EXPECT_EQ(group(info, 0)->propertyNamed("team")->compare("red"), 0);
    auto* object = static_cast<GNDictionary*>(group(info, 0)->getObjects()->objectAtIndex(0));
    EXPECT_EQ(text(object, "hp"), "7");
    // Comparing the whole log also shows that none of the properties that found an owner caused a
    // warning.
    EXPECT_EQ(log.take(), "Gannet: Warning: TMX tile map: Parent element is unsupported. Cannot add property "
                          "named 'lost' with value '1'\n");
}

TEST_F(GNTMXMapInfoTest, ElementsWithoutTheirOwnerAreIgnored) {
    kmtest::LogCapture log;
    // An image and a tile stand outside a tileset, an object outside a group, a polygon outside an
    // object and data outside a layer. Each has to be skipped without creating the missing owner
    // or touching a last entry that does not exist. The group at the end has no object, so its
    // polygon must not add one.
    GNTMXMapInfo* info = parse("<map version=\"1.0\" orientation=\"orthogonal\"><image source=\"a.png\"/><tile id=\"1\"><properties>"
                               "<property name=\"p\" value=\"v\"/></properties></tile>"
                               "<object x=\"1\"/><polygon points=\"1,1\"/>" +
                               tmxData({1, 2}) + "<objectgroup><polygon points=\"1,1\"/></objectgroup></map>");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getTilesets()->count(), 0u);
    EXPECT_EQ(info->getLayers()->count(), 0u);
    EXPECT_EQ(info->getTileProperties()->count(), 0u);
    EXPECT_EQ(group(info, 0)->getObjects()->count(), 0u);
    EXPECT_THAT(log.take(), HasSubstr("Cannot add property named 'p'"));
}

TEST_F(GNTMXMapInfoTest, MalformedOrEmptyTextGivesNoDescription) {
    // The three texts fail in different ways: an element that is never closed, no content at all,
    // and content that is not markup. Callers get a null pointer in each case, never a half-filled
    // description.
    for (const char* text : {"<map version=\"1.0\" orientation=\"orthogonal\"><layer></map>", "", "no xml at all"}) {
        kmtest::LogCapture log;
        EXPECT_EQ(parse(text), nullptr) << text;
    }
    kmtest::LogCapture log;
    EXPECT_EQ(GNTMXMapInfo::formatWithXML(nullptr, nullptr), nullptr);
    EXPECT_EQ(GNTMXMapInfo::formatWithTMXFile("missing.tmx"), nullptr);
}

TEST_F(GNTMXMapInfoTest, LayerDataDecodesInflatesAndFillsTheGrid) {
    // Six gids fill the 3 by 2 layer used for every case. The third has its top bit set to show
    // that flag bits pass through decoding and inflating unchanged.
    const Gids six = {1, 2, 0x80000003u, 0, 5, 6};
    // A megabyte of zeros packs into very little data but inflates far past the 3 * 2 * 4 = 24
    // bytes that the layer can use, so inflating has to stop at that limit rather than run to the
    // end.
    std::vector<unsigned char> bomb(1 << 20, 0);
    // The grid always gets the size of the layer: missing gids are filled with 0, surplus ones are
    // dropped, and a trailing piece shorter than four bytes is ignored, so the bytes 9, 0, 0, 0, 4
    // give the single gid 9. Data that fails to decode or inflate leaves no grid at all. An
    // unknown compression is different: its assertion is logged, and the bytes are then used as
    // plain gids.
    struct Case {
        const char* what;
        std::string layers;
        Gids tiles;
        const char* logged;
    } const cases[] = {
        {"plain base64", tmxData(six), six, ""},
        {"gzip", tmxData(six, "gzip"), six, ""},
        {"zlib", tmxData(six, "zlib"), six, ""},
        {"fewer gids than cells", tmxData({7, 8}), {7, 8, 0, 0, 0, 0}, ""},
        {"more gids than cells", tmxData({1, 2, 3, 4, 5, 6, 7, 8}), {1, 2, 3, 4, 5, 6}, ""},
        {"gids cut inside a gid", "<data encoding=\"base64\">" + kmtest::base64({9, 0, 0, 0, 4}) + "</data>",
         {9, 0, 0, 0, 0, 0}, ""},
        {"white space around the text", "<data encoding=\"base64\">\n  " + kmtest::base64(kmtest::gidBytes(six)) +
                                            "\n</data>",
         six, ""},
        {"a lone symbol before the padding", "<data encoding=\"base64\">QUJDR===</data>", {}, "gannet: TiledMap: decode data error"},
        {"compressed data that is not", "<data encoding=\"base64\" compression=\"zlib\">QUJDRA==</data>", {},
         "gannet: TiledMap: inflate data error"},
        {"a decompression bomb",
         "<data encoding=\"base64\" compression=\"gzip\">" + kmtest::base64(kmtest::deflated(bomb, 31)) + "</data>",
         {}, "the data inflates to more than 24 bytes"},
        {"an unknown compression", "<data encoding=\"base64\" compression=\"lzma\">" +
                                       kmtest::base64(kmtest::gidBytes(six)) + "</data>",
         six, "Assert failed: TMX: unsupported compression method"},
        {"tile elements first", "<data><tile gid=\"1\"/></data>", {},
         "Assert failed: TMX tile map: Only base64 and/or gzip/zlib maps are supported"},
    };
    for (const Case& c : cases) {
        kmtest::LogCapture log;
        GNTMXMapInfo* info = parse(tmxMap("orthogonal", 3, 2, 8, 8,
                                          "<layer name=\"l\" width=\"3\" height=\"2\">" + c.layers + "</layer>"));
        ASSERT_NE(info, nullptr) << c.what;
        EXPECT_EQ(tiles(layer(info, 0)), c.tiles) << c.what;
        const std::string logged = log.take();
        // An empty expectation cannot go through HasSubstr, since every string contains the empty
        // one. It is compared for equality instead, so a stray message fails the case.
        if (*c.logged) {
            EXPECT_THAT(logged, HasSubstr(c.logged)) << c.what;
        } else {
            EXPECT_EQ(logged, "") << c.what;
        }
        // The collected text must be cleared after failures as well as successes, otherwise the
        // next data element would be appended to it and decoded together with it.
        EXPECT_FALSE(info->getStoringCharacters()) << c.what;
        EXPECT_EQ(info->getCurrentString(), "") << c.what << ": nothing is left for the next layer";
    }
}

TEST_F(GNTMXMapInfoTest, DataAttributesAccumulateOverTheLayersOfOneParse) {
    kmtest::LogCapture log;
    GNTMXMapInfo* info =
        parse(tmxMap("orthogonal", 2, 1, 8, 8,
                     "<layer width=\"2\" height=\"1\">" + tmxData({1, 2}, "gzip") + "</layer>"
                     "<layer width=\"2\" height=\"1\"><data><tile gid=\"1\"/></data></layer>"
                     "<layer width=\"2\" height=\"1\">" + tmxData({3, 4}) + "</layer>"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(tiles(layer(info, 0)), (Gids{1, 2}));
    EXPECT_EQ(tiles(layer(info, 1)), Gids{}) << "empty text inflates to nothing";
    EXPECT_EQ(tiles(layer(info, 2)), Gids{}) << "plain data after gzip data is inflated as well";
    const std::string logged = log.take();
    // The base64 bit left by the first layer is why the second layer's bare data element does not
    // log this assertion. As the first data element of a map it does, as the last case of the test
    // above shows.
    EXPECT_THAT(logged, Not(HasSubstr("Only base64")));
    EXPECT_THAT(logged, HasSubstr("Error: gannet: TiledMap: inflate data error"));
    EXPECT_EQ(info->getLayerAttribs(), TMXLayerAttribNone | TMXLayerAttribBase64 | TMXLayerAttribGzip);

    // Without compression, the empty text of tile elements decodes to an empty grid.
    info = parse(tmxMap("orthogonal", 2, 1, 8, 8,
                        "<layer width=\"2\" height=\"1\">" + tmxData({1, 2}) + "</layer>"
                        "<layer width=\"2\" height=\"1\"><data><tile gid=\"1\"/></data></layer>"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(tiles(layer(info, 1)), (Gids{0, 0}));
}

TEST_F(GNTMXMapInfoTest, LayersBeyondTheCellLimitAreNotRead) {
    // A layer may hold 2048 * 2048 = 4194304 cells. The first size asks for 25000000, the second
    // has a negative side, and the third is exactly one cell over the limit.
    for (const char* size : {"width=\"5000\" height=\"5000\"", "width=\"-3\" height=\"2\"",
                             "width=\"4194305\" height=\"1\""}) {
        kmtest::LogCapture log;
        GNTMXMapInfo* info = parse(tmxMap("orthogonal", 2, 1, 8, 8,
                                          std::string("<layer name=\"huge\" ") + size + ">" + tmxData({1}) +
                                              "</layer>"));
        ASSERT_NE(info, nullptr) << size;
        EXPECT_EQ(layer(info, 0)->getTiles(), nullptr) << size;
        EXPECT_THAT(log.take(), HasSubstr("Error: gannet: TiledMap: layer 'huge'")) << size;
    }
    // Four layers of the most cells one layer may have fill the map's share; the fifth is not read.
    std::string layers;
    // Each layer carries a single gid, yet its declared size is what counts. After l0 to l3 the
    // total is 4 * 4194304 = 16777216, which is still allowed since only more than that is
    // refused, so l4 is the first layer to go without a grid.
    for (int i = 0; i < 5; ++i) {
        layers += "<layer name=\"l" + std::to_string(i) + "\" width=\"2048\" height=\"2048\">" + tmxData({1}) +
                  "</layer>";
    }
    kmtest::LogCapture log;
    GNTMXMapInfo* info = parse(tmxMap("orthogonal", 2048, 2048, 8, 8, layers));
    ASSERT_NE(info, nullptr);
    EXPECT_NE(layer(info, 3)->getTiles(), nullptr);
    EXPECT_EQ(layer(info, 4)->getTiles(), nullptr);
    EXPECT_THAT(log.take(), HasSubstr("Error: gannet: TiledMap: layer 'l4' is not read: the map's layers would hold "
                                      "more than 16777216 cells"));
}

TEST_F(GNTMXMapInfoTest, RectForGIDFollowsMarginSpacingAndIgnoresFlags) {
    // Tiles lie 32 + 2 = 34 apart and start at the margin of 1. Three columns need 1 + 3 * 32 + 2
    // * 2 = 101 of the 104 pixels, so a fourth does not fit. Gid 14 is the fifth tile, index 4,
    // which is column 1 of row 1: 1 + 34 = 35 both ways. The flag bits must be taken off before
    // the first gid is subtracted.
    GNTMXTilesetInfo tileset;
    tileset.mFirstGid = 10;
    tileset.mTileSize = GNSize(32, 32);
    tileset.mMargin = 1;
    tileset.mSpacing = 2;
    tileset.mImageSize = GNSize(104, 104);
    struct Case {
        uint32_t gid;
        GNRect rect;
    } const cases[] = {
        {10, GNRect(1, 1, 32, 32)},
        {12, GNRect(69, 1, 32, 32)},
        {14, GNRect(35, 35, 32, 32)},
        {14 | kGNFlipedAll, GNRect(35, 35, 32, 32)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(tileset.rectForGID(c.gid).equals(c.rect)) << c.gid;
    }
    // An image not yet measured, or narrower than a tile, is one column.
    for (const GNSize& image : {GNSize(0, 0), GNSize(20, 100)}) {
        // In one column gid 12 has index 2 and lies in row 2: 1 + 2 * 34 = 69.
        tileset.mImageSize = image;
        EXPECT_TRUE(tileset.rectForGID(12).equals(GNRect(1, 69, 32, 32))) << image.width;
    }
    tileset.mTileSize = GNSize(0, 0);
    // The spacing is cleared as well so that the step from tile to tile is 0, a value no column
    // count can be divided by. The result is then an empty rectangle at the margin.
    tileset.mSpacing = 0;
    EXPECT_TRUE(tileset.rectForGID(12).equals(GNRect(1, 1, 0, 0)));
}

TEST_F(GNTMXMapInfoTest, NamedFilesAreFoundInTheMapsFolderAndNeverOutsideIt) {
    folders.addResource("maps/tiles.tsx", "<tileset name=\"external\" firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\">"
                                          "<image source=\"tiles.png\"/></tileset>");
    // This file exists in the resource folder, so the refusal of ../t.tsx below is due to the path
    // leaving the map's folder and not to a file that cannot be found. The same file is read
    // further down under its plain name.
    folders.addResource("t.tsx", "<tileset name=\"root\" firstgid=\"3\"/>");
    const std::string map = folders.addResource(
        "maps/world.tmx",
        tmxMap("orthogonal", 1, 1, 8, 8,
               "<tileset firstgid=\"5\" source=\"tiles.tsx\"/><tileset firstgid=\"0\" source=\"tiles.tsx\"/>"
               "<tileset firstgid=\"9\" name=\"own\"><image source=\"sea/own.png\"/></tileset>"
               "<tileset firstgid=\"11\" source=\"../t.tsx\"/><tileset source=\"/etc/passwd\"/>"
               "<tileset firstgid=\"12\"><image source=\"../../outside.png\"/></tileset>"));
    kmtest::LogCapture log;
    GNTMXMapInfo* info = GNTMXMapInfo::formatWithTMXFile("maps/world.tmx");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getTMXFileName(), map);
    const std::string folder = map.substr(0, map.rfind('/') + 1);
    // Both references to tiles.tsx count, and so do the two inline tilesets. The two refused
    // sources add nothing, whereas the tileset with the refused image stays in the list with an
    // empty image name.
    ASSERT_EQ(info->getTilesets()->count(), 4u);
    EXPECT_EQ(tileset(info, 0)->mName, "external");
    EXPECT_EQ(tileset(info, 0)->mFirstGid, 5u) << "the referring element's first gid counts";
    EXPECT_EQ(tileset(info, 1)->mFirstGid, 1u) << "first gid 0 takes the file's";
    EXPECT_EQ(tileset(info, 0)->mSourceImage, folder + "tiles.png");
    EXPECT_FLOAT_EQ(tileset(info, 0)->mTileSize.width, 8);
    EXPECT_EQ(tileset(info, 2)->mSourceImage, folder + "sea/own.png");
    EXPECT_EQ(tileset(info, 3)->mSourceImage, "");
    const std::string logged = log.take();
    EXPECT_THAT(logged, HasSubstr("Error: gannet: TMXFormat: ../t.tsx leaves the map's folder"));
    EXPECT_THAT(logged, HasSubstr("Error: gannet: TMXFormat: /etc/passwd leaves the map's folder"));
    EXPECT_THAT(logged, HasSubstr("Error: gannet: TMXFormat: ../../outside.png leaves the map's folder"));

    // A map read from text without a folder keeps names relative: the search paths find them, the
    // file-system root never does.
    info = parse(tmxMap("orthogonal", 1, 1, 8, 8,
                        "<tileset firstgid=\"1\"><image source=\"a.png\"/></tileset><tileset source=\"t.tsx\"/>"));
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getTilesets()->count(), 2u);
    EXPECT_EQ(tileset(info, 0)->mSourceImage, "a.png");
    EXPECT_EQ(tileset(info, 1)->mName, "root");
    info = parse(tmxMap("orthogonal", 1, 1, 8, 8, "<tileset firstgid=\"1\"><image source=\"a.png\"/></tileset>"),
                 "art");
    // The folder was given without a trailing slash, and one is put between it and the name.
    EXPECT_EQ(tileset(info, 0)->mSourceImage, "art/a.png");
}

TEST_F(GNTMXMapInfoTest, ExternalTilesetsThatNameTilesetsStop) {
    // An external file may not refer to a further one, which ends self-reference and cycles at the
    // first step. For a.tsx the outer tileset has no source and is kept, so the count is 1, while
    // b.tsx is never opened.
    folders.addResource("self.tsx", "<tileset source=\"self.tsx\" firstgid=\"1\"/>");
    folders.addResource("a.tsx", "<tileset><tileset source=\"b.tsx\"/></tileset>");
    folders.addResource("b.tsx", "<tileset source=\"a.tsx\"/>");
    std::string many;
    // All 70 references name the same file and each counts towards the limit, so 64 tilesets are
    // added and the last 6 references are refused.
    for (int i = 0; i < 70; ++i) {
        many += "<tileset source=\"leaf.tsx\"/>";
    }
    folders.addResource("leaf.tsx", "<tileset name=\"leaf\" firstgid=\"1\"/>");
    struct Case {
        std::string body;
        uint32_t tilesets;
        const char* logged;
    } const cases[] = {
        {"<tileset source=\"self.tsx\"/>", 0, "an external tileset names another one, self.tsx is not read"},
        {"<tileset source=\"a.tsx\"/>", 1, "an external tileset names another one, b.tsx is not read"},
        {many, 64, "more than 64 external tilesets, leaf.tsx is not read"},
    };
    for (const Case& c : cases) {
        kmtest::LogCapture log;
        GNTMXMapInfo* info = parse(tmxMap("orthogonal", 1, 1, 8, 8, c.body));
        ASSERT_NE(info, nullptr) << c.logged;
        EXPECT_EQ(info->getTilesets()->count(), c.tilesets) << c.logged;
        EXPECT_THAT(log.take(), HasSubstr(c.logged));
    }
}
