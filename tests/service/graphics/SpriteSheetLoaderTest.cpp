/*
 * Checks how sprite sheet descriptions on disk become frames in the shared sprite frame cache. A
 * typical test writes a text atlas, XML or plist file under "gfx/", runs the loader or one parser
 * on it, and looks the frames up by name to compare rect, rotation, offset, original size and
 * texture. Other tests call the text atlas reader or the XML parser directly, without going
 * through the cache. Since the cache and the texture cache are shared objects, a frame registered
 * by one load is still there for the next load in the same test, and some cases rely on that or
 * clear it first.
 */
#include "service/graphics/SpriteSheetLoader.h"

#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/TextureCacheFixture.h"
#include "service/graphics/SpriteSheetParser_LibGDX.h"
#include "service/graphics/SpriteSheetParser_SimpleXml.h"
#include "service/graphics/TextAtlasReader.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace gannet;
using mvutil::SpriteSheetParser_SimpleXml;
using testing::HasSubstr;

namespace {

// Collects the lookups, comparisons and XML builders that the tests share. The helpers that need
// no fixture state are static; sheetTexture() is not, because it writes a file through the
// fixture.
class SpriteSheetLoaderTest : public kmtest::TextureCacheFixture {
protected:
    static GNSpriteFrameCache* cache() { return GNSpriteFrameCache::sharedSpriteFrameCache(); }

    // Writes the PNG before asking the texture cache for it, since addImage() reads that path. The
    // 64 x 32 size matters: the polygon test divides by it to get its texture coordinates, and
    // xmlSheet() declares the same size.
    GNTexture2D* sheetTexture() {
        writePng("gfx/sheet.png", 64, 32);
        return GNTextureCache::sharedTextureCache()->addImage("gfx/sheet.png");
    }

    // Gives null for a name that is not registered, which is how the tests prove that a sprite was
    // refused.
    static GNSpriteFrame* frame(const char* name) { return cache()->spriteFrameByName(name); }

    static void expectRect(const GNRect& actual, const GNRect& expected, const std::string& where) {
        EXPECT_TRUE(actual.equals(expected))
            << where << ": (" << actual.origin.x << ", " << actual.origin.y << ", " << actual.size.width << ", "
            << actual.size.height << ")";
    }

    // What a registered frame must hold, in pixels.
    struct ExpectedFrame {
        const char* name;
        GNRect rect;
        bool rotated;
        // Runs from the centre of the original image to the centre of the trimmed piece, with y
        // pointing up. An 8 x 12 piece at 3, 5 in a 16 x 20 image gives 3 + 4 - 8 = -1 and -(5 + 6
        // - 10) = -1.
        GNPoint offset;
        GNSize original;
    };

    // The null check is an ASSERT because the lines after it use the pointer. It leaves only this
    // helper, so frames later in the list go unchecked while the calling test carries on.
    static void expectFrames(const std::vector<ExpectedFrame>& expected, GNTexture2D* texture) {
        for (const ExpectedFrame& e : expected) {
            GNSpriteFrame* found = frame(e.name);
            ASSERT_NE(found, nullptr) << e.name;
            expectRect(found->getRectInPixels(), e.rect, e.name);
            EXPECT_EQ(found->isRotated(), e.rotated) << e.name;
            EXPECT_TRUE(found->getOffsetInPixels().equals(e.offset))
                << e.name << ": " << found->getOffsetInPixels().x << ", " << found->getOffsetInPixels().y;
            EXPECT_TRUE(found->getOriginalSizeInPixels().equals(e.original)) << e.name;
            EXPECT_EQ(found->getTexture(), texture) << e.name;
            EXPECT_EQ(found->getPolygon(), nullptr) << e.name;
        }
    }

    // Lists are child elements such as vertices and triangles, placed as they are between the
    // tags. Nothing is escaped, so callers must pass valid XML text.
    static std::string xmlSprite(const std::string& attributes, const std::string& lists = "") {
        return "<sprite " + attributes + ">" + lists + "</sprite>";
    }

    static std::string xmlSheet(const std::string& sprites) {
        return "<?xml version=\"1.0\"?><TextureAtlas imagePath=\"sheet.png\" width=\"64\" height=\"32\">" + sprites +
               "</TextureAtlas>";
    }
};

// Region lines are read with or without a space after the comma ("2, 4" and "20,0"), and blank
// lines before the page name are skipped. A rotated region keeps its size as written: "trimmed"
// stays 8 x 12, whereas the XML format swaps the sides.
TEST_F(SpriteSheetLoaderTest, AtlasRegionsBecomeFrames) {
    writeText("gfx/sheet.atlas", "\n\nsheet.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                                 "plain\n  rotate: false\n  xy: 2, 4\n  size: 10, 6\n  index: -1\n"
                                 "trimmed\n  rotate: true\n  xy: 20,0\n  size: 8, 12\n  orig: 16, 20\n"
                                 "  offset: 3, 5\n"
                                 "broken\n  xy: 7\n  size: 4, 4\n"
                                 "shifted\n  xy: 40, 20\n  size: 10, 6\n  offset: 2, 3\n");
    GNTexture2D* texture = sheetTexture();
    ASSERT_TRUE(mvutil::loadSpriteSheet("gfx/sheet", texture, 0));
    expectFrames(
        {
            // No "orig": the original size is the size, the offset is (x, -y) of "offset".
            {"plain", GNRect(2, 4, 10, 6), false, GNPoint(0, 0), GNSize(10, 6)},
            {"shifted", GNRect(40, 20, 10, 6), false, GNPoint(2, -3), GNSize(10, 6)},
            {"trimmed", GNRect(20, 0, 8, 12), true, GNPoint(3 + 4 - 8, -(5 + 6 - 10)), GNSize(16, 20)},
            // A pair without a comma reads as 0, 0.
            {"broken", GNRect(0, 0, 4, 4), false, GNPoint(0, 0), GNSize(4, 4)},
        },
        texture);
}

// Reads the same kind of atlas with CRLF, lone CR and LF line ends, and looks only at which region
// names come out.
TEST_F(SpriteSheetLoaderTest, AtlasLinesEndInAnyStyle) {
    struct Case {
        const char* text;
        std::vector<std::string> regions;
    };
    // In the first text "b" has no line end and still counts as a region. In the third, "no colon"
    // closes region "a", so the indented "xy" line after it belongs to no region and is skipped
    // until "b" starts a new one.
    const Case cases[] = {
        {"page.png\r\nformat: RGBA8888\r\na\r\n  xy: 1, 1\r\nb", {"a", "b"}},
        {"page.png\rformat: RGBA8888\ra\r  xy: 1, 1\rb\r", {"a", "b"}},
        // Indented lines before the first name are skipped; one without a colon ends its region.
        {"page.png\nformat: RGBA8888\n  stray\na\n  no colon\n  xy: 9, 9\nb\n", {"a", "b"}},
        // One page per file: a blank line or a second header is read as regions.
        {"page.png\nformat: RGBA8888\na\n\nsecond.png\n", {"a", "", "second.png"}},
        {"page.png\nformat: RGBA8888\n", {}},
    };
    for (const Case& c : cases) {
        std::vector<mvutil::TextAtlasPage> pages;
        ASSERT_TRUE(mvutil::readTextAtlas(c.text, mvutil::TextAtlasLayout::SinglePage, pages, nullptr)) << c.text;
        // Must hold before pages[0] is read below; a wrong count ends the test here instead of
        // indexing an empty vector.
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].imageName, "page.png");
        std::vector<std::string> names;
        for (const mvutil::TextAtlasRegion& region : pages[0].regions) {
            names.push_back(region.name);
        }
        EXPECT_EQ(names, c.regions) << c.text;
    }
}

// Lines holding only spaces or tabs count as blank, so they cannot supply a page name. A line end
// after the name is not a body either, which is why "page.png" gives the same reason with and
// without one.
TEST_F(SpriteSheetLoaderTest, AtlasWithoutPageOrBodyIsRefused) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"", "no page name"},
        {"\n \n\t\n", "no page name"},
        {"page.png", "nothing follows the page name"},
        {"\n\npage.png\n", "nothing follows the page name"},
    };
    for (const Case& c : cases) {
        std::vector<mvutil::TextAtlasPage> pages;
        std::string error;
        EXPECT_FALSE(mvutil::readTextAtlas(c.text, mvutil::TextAtlasLayout::SinglePage, pages, &error)) << c.text;
        EXPECT_EQ(error, c.reason);
    }
}

// The blank line after region "a" closes the first page, so "second.png" is read as a new page
// name and not as a region, unlike in the SinglePage layout. Region "c" has no attributes and is
// still kept.
TEST_F(SpriteSheetLoaderTest, SkeletonAtlasPagesEndAtBlankLines) {
    std::vector<mvutil::TextAtlasPage> pages;
    ASSERT_TRUE(mvutil::readTextAtlas("\nfirst.png\nsize: 64,64\nformat: RGB565\na\n  xy: 1, 2\n\n"
                                      "second.png\nformat: RGBA4444\nb\n  index: 3\nc\n",
                                      mvutil::TextAtlasLayout::BlankLineSeparatedPages, pages, nullptr));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].imageName, "first.png");
    EXPECT_EQ(pages[0].format, mvutil::TextAtlasFormat::RGB565);
    ASSERT_EQ(pages[0].regions.size(), 1u);
    EXPECT_EQ(pages[0].regions[0].y, 2.0f);
    EXPECT_EQ(pages[1].format, mvutil::TextAtlasFormat::RGBA4444);
    ASSERT_EQ(pages[1].regions.size(), 2u);
    EXPECT_EQ(pages[1].regions[0].index, 3);
    EXPECT_EQ(pages[1].regions[1].name, "c");
}

// With a null texture the parser loads the page image itself, from the folder of the atlas. The
// page format takes effect through the global default pixel format, so the parser has to put the
// earlier default back or later textures would load in the sheet's format.
TEST_F(SpriteSheetLoaderTest, AtlasPageLoadsInItsFormatAndRestoresTheDefault) {
    writePng("gfx/page.png", 16, 16);
    // The second "format" line holds a name the reader does not know and leaves the RGBA4444 from
    // the line before in place.
    writeText("gfx/sheet.atlas", "page.png\nformat: RGBA4444\nformat: unknown\nicon\n  xy: 0, 0\n  size: 4, 4\n");
    // Differs from the page's format on purpose: with equal values neither the restore nor the
    // texture's own format could be told apart from doing nothing.
    GNTexture2D::setDefaultAlphaPixelFormat(kGNTexture2DPixelFormat_RGB565);
    ASSERT_TRUE(SpriteSheetParser_LibGDX::parse("gfx/sheet", nullptr, cache(), 0));
    EXPECT_EQ(GNTexture2D::defaultAlphaPixelFormat(), kGNTexture2DPixelFormat_RGB565);
    GNSpriteFrame* icon = frame("icon");
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon->getTexture(), nullptr);
    EXPECT_EQ(icon->getTexture()->getPixelFormat(), kGNTexture2DPixelFormat_RGBA4444);
}

// The image is written first, so a missing file is not what stops the load. The parse still
// returns true; the refusal shows only in the log and in the frame that is not registered.
TEST_F(SpriteSheetLoaderTest, AtlasPageNamesStayInsideTheResources) {
    writePng("outside.png", 16, 16);
    writeText("gfx/sheet.atlas", "../outside.png\nformat: RGBA8888\nicon\n  size: 4, 4\n");
    kmtest::LogCapture log;
    EXPECT_TRUE(SpriteSheetParser_LibGDX::parse("gfx/sheet", nullptr, cache(), 0));
    EXPECT_THAT(log.take(), HasSubstr("leaves the resource folders"));
    EXPECT_EQ(frame("icon"), nullptr);
}

// A rotated XML sprite has its sides swapped: w 20 and h 40 with r="yes" give a 40 x 20 rect and
// the same original size. The value "n" leaves a sprite unrotated. Names lose their ".png" ending
// in either letter case, so "Turned.PNG" is looked up as "Turned".
TEST_F(SpriteSheetLoaderTest, XmlSpritesBecomeFrames) {
    GNTexture2D* texture = sheetTexture();
    writeText("gfx/sheet.xml",
              xmlSheet(xmlSprite("n=\"Turned.PNG\" x=\"1\" y=\"2\" w=\"20\" h=\"40\" r=\"yes\"") +
                       xmlSprite("n=\"trim.png\" x=\"0\" y=\"0\" w=\"8\" h=\"6\" oX=\"2\" oY=\"1\" oW=\"16\" oH=\"10\"") +
                       xmlSprite("n=\"noOriginal\" x=\"3\" y=\"3\" w=\"5\" h=\"7\" r=\"n\"") +
                       // Refused: empty name, negative x, zero height.
                       xmlSprite("n=\"\" x=\"0\" y=\"0\" w=\"4\" h=\"4\"") +
                       xmlSprite("n=\"negative\" x=\"-1\" y=\"0\" w=\"4\" h=\"4\"") +
                       xmlSprite("n=\"flat\" x=\"0\" y=\"0\" w=\"4\" h=\"0\"")));
    ASSERT_TRUE(mvutil::loadSpriteSheet("gfx/sheet", texture, 0));
    expectFrames(
        {
            {"Turned", GNRect(1, 2, 40, 20), true, GNPoint(0, 0), GNSize(40, 20)},
            {"trim", GNRect(0, 0, 8, 6), false, GNPoint(2 + 4 - 8, -(1 + 3 - 5)), GNSize(16, 10)},
            {"noOriginal", GNRect(3, 3, 5, 7), false, GNPoint(0, 0), GNSize(5, 7)},
        },
        texture);
    // One bad sprite is skipped by itself: the load above returned true and the three good sprites
    // were registered.
    for (const char* refused : {"", "negative", "flat"}) {
        EXPECT_EQ(frame(refused), nullptr) << refused;
    }
}

// With the bit clear, a ".png" ending is cut off; with it set, one is added if missing. The ending
// is compared without regard to case, so "hero.Png" already has one and does not become
// "hero.Png.png".
TEST_F(SpriteSheetLoaderTest, XmlFlagBitZeroChoosesTheNames) {
    struct Case {
        unsigned int flags;
        const char* written;
        const char* registered;
    };
    const Case cases[] = {
        {0, "hero.PNG", "hero"},
        {0, "hero", "hero"},
        {1, "hero", "hero.png"},
        {1, "hero.Png", "hero.Png"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        // Collects names through the parser's callback, so neither a texture nor the frame cache
        // takes part. The sprites carry nothing but a name and still reach the callback.
        SpriteSheetParser_SimpleXml parser([&names](const SpriteSheetParser_SimpleXml::SpriteData& sprite) {
            names.push_back(sprite.name);
        },
                                           nullptr, c.flags);
        const std::string text = xmlSheet(xmlSprite(std::string("n=\"") + c.written + "\""));
        EXPECT_TRUE(parser.parseData(text.data(), text.size()));
        EXPECT_EQ(names, std::vector<std::string>{c.registered}) << c.written;
    }
}

// A mesh needs vertices, texture coordinates and at least one usable triangle. Five points paired
// with four texture coordinates leave four vertices, so the valid indices are 0 to 3. Dropping a
// triangle removes all three of its indices, which keeps the rest in groups of three: 0 1 2 and 0
// 2 3 remain.
TEST_F(SpriteSheetLoaderTest, XmlPolygonKeepsOnlyTrianglesInsideTheMesh) {
    GNTexture2D* texture = sheetTexture();
    writeText("gfx/sheet.xml",
              xmlSheet(
                  // Four points (the fifth coordinate pair lacks its texture coordinates); the second
                  // triangle names point 4 and the third a negative point: both are dropped.
                  xmlSprite("n=\"mesh\" x=\"0\" y=\"0\" w=\"16\" h=\"8\" oW=\"16\" oH=\"8\"",
                            "<vertices>0 0 16 0 16 8 0 8 4 4</vertices>"
                            "<verticesUV>0 0 16 0 16 8 0 8</verticesUV>"
                            "<triangles>0 1 2 1 2 4 0 -1 2 0 2 3</triangles>") +
                  xmlSprite("n=\"noTriangles\" x=\"0\" y=\"0\" w=\"4\" h=\"4\"",
                            "<vertices>0 0 4 0 4 4</vertices><verticesUV>0 0 4 0 4 4</verticesUV>"
                            "<triangles></triangles>") +
                  // Lists outside a sprite have nothing to go to.
                  "<vertices>1 2 3</vertices><triangles>0 1 2</triangles>"));
    ASSERT_TRUE(mvutil::loadSpriteSheet("gfx/sheet", texture, 0));

    GNSpriteFrame* mesh = frame("mesh");
    ASSERT_NE(mesh, nullptr);
    const gnSpriteFramePolygon* polygon = mesh->getPolygon();
    ASSERT_NE(polygon, nullptr);
    ASSERT_EQ(polygon->vertices.size(), 4u);
    // Rows count down from the top of the original image.
    EXPECT_FLOAT_EQ(polygon->vertices[1].x, 16);
    // The original height is 8, so a point written at y 0 ends up at 8 - 0 = 8 and one written at
    // y 8 ends up at 0.
    EXPECT_FLOAT_EQ(polygon->vertices[1].y, 8);
    EXPECT_FLOAT_EQ(polygon->vertices[2].y, 0);
    // Texture coordinates are written in sheet pixels and divided by the texture size: 16 / 64 and
    // 8 / 32 both give 0.25. They are not flipped the way the vertex rows are.
    EXPECT_FLOAT_EQ(polygon->vertices[2].u, 16.0f / 64);
    EXPECT_FLOAT_EQ(polygon->vertices[2].v, 8.0f / 32);
    EXPECT_EQ(polygon->indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));

    GNSpriteFrame* plain = frame("noTriangles");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getPolygon(), nullptr);
}

// Scaling the mesh's texture coordinates takes the size of a texture. Without one the frame is
// still registered, as a plain rectangle.
TEST_F(SpriteSheetLoaderTest, XmlPolygonWithoutTextureIsIgnored) {
    writeText("gfx/sheet.xml", xmlSheet(xmlSprite("n=\"mesh\" x=\"0\" y=\"0\" w=\"4\" h=\"4\"",
                                                  "<vertices>0 0 4 0 4 4</vertices>"
                                                  "<verticesUV>0 0 4 0 4 4</verticesUV><triangles>0 1 2</triangles>")));
    EXPECT_TRUE(SpriteSheetParser_SimpleXml::parse("gfx/sheet", nullptr, cache(), 0));
    ASSERT_NE(frame("mesh"), nullptr);
    EXPECT_EQ(frame("mesh")->getPolygon(), nullptr);
}

// The two formats treat a name that is already cached in opposite ways: an XML sheet leaves the
// earlier frame in place, while an atlas sheet replaces it. The order in which sheets are loaded
// therefore decides which frame a shared name gives.
TEST_F(SpriteSheetLoaderTest, CachedNamesSurviveXmlButNotAtlasSheets) {
    GNTexture2D* texture = sheetTexture();
    GNSpriteFrame* earlier = GNSpriteFrame::createWithTexture(texture, GNRect(0, 0, 1, 1));
    cache()->addSpriteFrame(earlier, "shared");

    writeText("gfx/xml.xml", xmlSheet(xmlSprite("n=\"shared\" x=\"0\" y=\"0\" w=\"4\" h=\"4\"")));
    mvutil::loadSpriteSheet("gfx/xml", texture, 0);
    EXPECT_EQ(frame("shared"), earlier);

    writeText("gfx/text.atlas", "sheet.png\nformat: RGBA8888\nshared\n  size: 4, 4\n");
    mvutil::loadSpriteSheet("gfx/text", texture, 0);
    ASSERT_NE(frame("shared"), nullptr);
    EXPECT_NE(frame("shared"), earlier);
}

// The order is ".atlas", then ".xml", then ".plist". Each case has a set of files that shows one
// step of it: "all" has the three formats, "two" lacks the atlas, "one" has only the plist, and
// "bad" and "broken" hold a faulty file in front of a good one.
TEST_F(SpriteSheetLoaderTest, FormatsAreTriedInTurn) {
    GNTexture2D* texture = sheetTexture();
    const std::string plistSheet =
        plist("<key>frames</key><dict><key>fromPlist</key><dict><key>frame</key><string>{{0,0},{4,4}}</string>"
              "<key>offset</key><string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key>"
              "<string>{4,4}</string></dict></dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
              "</dict>");
    writeText("gfx/all.atlas", "sheet.png\nformat: RGBA8888\nfromAtlas\n  size: 4, 4\n");
    writeText("gfx/all.xml", xmlSheet(xmlSprite("n=\"fromXml\" x=\"0\" y=\"0\" w=\"4\" h=\"4\"")));
    writeText("gfx/all.plist", plistSheet);
    writeText("gfx/two.xml", xmlSheet(xmlSprite("n=\"fromXml2\" x=\"0\" y=\"0\" w=\"4\" h=\"4\"")));
    writeText("gfx/two.plist", plistSheet);
    writeText("gfx/one.plist", plistSheet);
    // A one-line ".atlas" is refused and the next format is tried.
    writeText("gfx/bad.atlas", "sheet.png");
    writeText("gfx/bad.xml", xmlSheet(xmlSprite("n=\"afterBadAtlas\" x=\"0\" y=\"0\" w=\"4\" h=\"4\"")));
    // An XML file with data ends the search even when it is not well-formed.
    writeText("gfx/broken.xml", "<TextureAtlas><sprite n=\"half\"");
    writeText("gfx/broken.plist", plistSheet);

    // Turned on so that the check at the end of each case can show that the loader leaves the
    // setting as it found it, whichever format ended the search.
    GNFileUtils::sharedFileUtils()->setPopupNotify(true);
    struct Case {
        const char* sheet;
        const char* found;
        const char* absent;
    };
    const Case cases[] = {
        {"gfx/all", "fromAtlas", "fromXml"},
        {"gfx/two", "fromXml2", nullptr},
        {"gfx/one", "fromPlist", nullptr},
        {"gfx/bad", "afterBadAtlas", nullptr},
        {"gfx/broken", nullptr, "fromPlist"},
    };
    for (const Case& c : cases) {
        // The plist files all register "fromPlist", so a frame left over from an earlier case
        // would make the absence checks fail.
        cache()->removeSpriteFrames();
        kmtest::LogCapture log;
        // True does not mean that frames were registered: "gfx/broken" passes here and yields
        // none.
        EXPECT_TRUE(mvutil::loadSpriteSheet(c.sheet, texture, cache(), 0)) << c.sheet;
        EXPECT_THAT(log.take(), testing::Not(HasSubstr("Get data from file"))) << "probing is silent: " << c.sheet;
        if (c.found) {
            EXPECT_NE(frame(c.found), nullptr) << c.sheet;
        }
        if (c.absent) {
            EXPECT_EQ(frame(c.absent), nullptr) << c.sheet;
        }
        if (std::string(c.sheet) == "gfx/two") {
            EXPECT_EQ(frame("fromPlist"), nullptr) << "an XML sheet ends the search";
        }
        EXPECT_TRUE(GNFileUtils::sharedFileUtils()->isPopupNotify()) << c.sheet;
    }
    // A sheet in no format is one error line naming it.
    kmtest::LogCapture log;
    // Returns true even though nothing was loaded, so the log line is the only sign of the missing
    // sheet.
    EXPECT_TRUE(mvutil::loadSpriteSheet("gfx/nothing", texture, 0));
    const std::string logged = log.take();
    EXPECT_THAT(logged, HasSubstr("gfx/nothing"));
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
}

// This overload takes no texture and derives the image path from the sheet name plus ".png".
// Without that image it returns false and registers nothing, although the atlas itself is
// readable.
TEST_F(SpriteSheetLoaderTest, LoadingByNameNeedsThePng) {
    writeText("gfx/sheet.atlas", "sheet.png\nformat: RGBA8888\nicon\n  size: 4, 4\n");
    EXPECT_FALSE(mvutil::loadSpriteSheet("gfx/sheet", 0));
    EXPECT_EQ(frame("icon"), nullptr);
    writePng("gfx/sheet.png", 8, 8);
    EXPECT_TRUE(mvutil::loadSpriteSheet("gfx/sheet", 0));
    ASSERT_NE(frame("icon"), nullptr);
    // The texture is cached under the derived path, so asking for that key gives the very object
    // the frame holds.
    EXPECT_EQ(frame("icon")->getTexture(), GNTextureCache::sharedTextureCache()->textureForKey("gfx/sheet.png"));
}

} // namespace
