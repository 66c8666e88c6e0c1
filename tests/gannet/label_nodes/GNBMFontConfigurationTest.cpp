/*
 * Writes small font description files into the test resources, loads them with FNTConfigLoadFile()
 * and checks the glyphs, kerning pairs, padding and page path that come out. Loaded configurations
 * are held by a cache, so a test that needs one beyond a purge retains it first and releases it
 * later. A test that rewrites a file under the same name purges the cache before loading again.
 * Further tests feed in malformed lines, page names that lead outside the resources and a missing
 * file.
 */
#include "gannet/label_nodes/GNBMFontConfiguration.h"

#include "gannet/base/GNDirector.h"
#include "gannet/label_nodes/BMFontFixture.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace gannet;
using testing::HasSubstr;
using testing::Not;

namespace {

using GNBMFontConfigurationTest = kmtest::BMFontFixture;

// Packs a pair into 32 bits: the first id in the upper half, the low 16 bits of the second in the
// lower half. For 65 and 86 this is 65 * 65536 + 86 = 4259926. Upper bits of a first id beyond 16
// bits are shifted out.
uint32_t pairKey(uint32_t first, uint32_t second) {
    return (first << 16) | (second & 0xFFFF);
}

} // namespace

TEST_F(GNBMFontConfigurationTest, ReadsGlyphsKerningLineHeightPaddingAndThePage) {
    writeFont("font.fnt");
    GNBMFontConfiguration* configuration = FNTConfigLoadFile("font.fnt");
    ASSERT_NE(configuration, nullptr);
    EXPECT_EQ(configuration->glyphCount(), 5u);
    EXPECT_EQ(configuration->getCharacterSet()->count('V'), 1u);
    EXPECT_EQ(configuration->mCommonHeight, 10);
    // The file says padding=1,2,3,4, which is read in the order top, right, bottom, left.
    EXPECT_EQ(configuration->mPadding.top, 1);
    EXPECT_EQ(configuration->mPadding.right, 2);
    EXPECT_EQ(configuration->mPadding.bottom, 3);
    EXPECT_EQ(configuration->mPadding.left, 4);
    // The page line holds a bare file name; what is stored is the full path of the image beside
    // the description.
    EXPECT_EQ(configuration->mAtlasName, folders.resourcePath("font.png"));

    const gnBMFontDef* b = configuration->fontDefinition('b');
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->charID, static_cast<uint32_t>('b'));
    EXPECT_TRUE(b->rect.equals(GNRect(10, 0, 10, 10)));
    EXPECT_EQ(b->xAdvance, 10);
    EXPECT_EQ(configuration->fontDefinition('z'), nullptr);

    // The kernings count line before the pair is no pair.
    EXPECT_EQ(configuration->kerningCount(), 1u);
    // The literal ties the helper to a fixed number, so the lookup below does not rest on the
    // helper's own formula.
    EXPECT_EQ(pairKey(65, 86), 4259926u);
    EXPECT_EQ(configuration->kerningAmount(4259926u), -2);
    EXPECT_THAT(configuration->description(), HasSubstr("| Glphys:5 Kernings:1 | Image = "));
}

TEST_F(GNBMFontConfigurationTest, KerningKeyKeepsTheLowSixteenBitsOfTheSecondId) {
    writeFont("font.fnt", "kerning first=66 second=65601 amount=5\n");
    GNBMFontConfiguration* configuration = FNTConfigLoadFile("font.fnt");
    ASSERT_NE(configuration, nullptr);
    // 65601 is 65536 + 65, so its low 16 bits are 65 and the pair is found under the key of 66 and
    // 65.
    EXPECT_EQ(configuration->kerningAmount(pairKey(66, 65)), 5);
}

TEST_F(GNBMFontConfigurationTest, MoreThanOnePageIsReportedAndTheGlyphsStillLoad) {
    writeFont("font.fnt", "", 2);
    kmtest::LogCapture log;
    GNBMFontConfiguration* configuration = FNTConfigLoadFile("font.fnt");
    EXPECT_THAT(log.take(), HasSubstr("GNBitfontAtlas: only supports 1 page"));
    ASSERT_NE(configuration, nullptr);
    EXPECT_EQ(configuration->glyphCount(), 5u);
}

TEST_F(GNBMFontConfigurationTest, PageIsFoundBesideADescriptionInASubFolder) {
    // The page line still says just "font.png", so it has to be looked up in the folder of the
    // description and not at the root of the resources.
    writeFont("fonts/small/font.fnt");
    GNBMFontConfiguration* configuration = FNTConfigLoadFile("fonts/small/font.fnt");
    ASSERT_NE(configuration, nullptr);
    EXPECT_EQ(configuration->mAtlasName, folders.resourcePath("fonts/small/font.png"));
    EXPECT_NE(GNLabelBMFont::create("ab", "fonts/small/font.fnt"), nullptr);
}

TEST_F(GNBMFontConfigurationTest, ParsedOnceUntilTheCacheIsPurged) {
    writeFont("font.fnt");
    GNBMFontConfiguration* first = FNTConfigLoadFile("font.fnt");
    ASSERT_NE(first, nullptr);
    // The reference keeps the first object alive across the purge. Without it the memory could be
    // reused for the second object, and comparing the addresses would prove nothing.
    first->retain();
    EXPECT_EQ(FNTConfigLoadFile("font.fnt"), first);

    GNLabelBMFont::purgeCachedData();
    GNBMFontConfiguration* again = FNTConfigLoadFile("font.fnt");
    EXPECT_NE(again, first);
    first->release();

    // A memory warning without a view drops the configurations too.
    ASSERT_EQ(GNDirector::sharedDirector()->getOpenGLView(), nullptr);
    // Retained for the same reason as the first one: the address must stay taken until the
    // comparison is done.
    again->retain();
    GNDirector::sharedDirector()->purgeCachedData();
    EXPECT_NE(FNTConfigLoadFile("font.fnt"), again);
    again->release();
}

TEST_F(GNBMFontConfigurationTest, EndingTheDirectorEmptiesTheCache) {
    writeFont("font.fnt");
    GNBMFontConfiguration* cached = FNTConfigLoadFile("font.fnt");
    ASSERT_NE(cached, nullptr);
    cached->retain();
    GNDirector::sharedDirector()->end();
    GNDirector::sharedDirector()->mainLoop();
    // Checked after both end() and a turn of the main loop; the remaining reference is the test's
    // own, so the cache holds none.
    EXPECT_EQ(cached->retainCount(), 1u);
    cached->release();
}

TEST_F(GNBMFontConfigurationTest, OutsideTextIsReadWithinBounds) {
    // Each line is appended to the usual font and its glyph looked up by id. Offsets and advances
    // are clamped to the signed 16-bit range, so 70000 becomes 32767 and -70000 becomes -32768.
    // The id -5 is found under 0.
    struct Case {
        const char* what;
        std::string line;
        uint32_t id;
        int xOffset;
        int yOffset;
        int xAdvance;
        float width;
    } const cases[] = {
        {"missing keys read 0", "char id=200 x=1\n", 200, 0, 0, 0, 0.0f},
        {"numbers beyond 16 bits are clamped", "char id=201 xoffset=70000 yoffset=-70000 xadvance=99999999999\n",
         201, 32767, -32768, 32767, 0.0f},
        {"words are no numbers", "char id=202 xoffset=left width=wide xadvance=7\n", 202, 0, 0, 7, 0.0f},
        {"a non-finite width reads 0", "char id=203 width=inf height=nan\n", 203, 0, 0, 0, 0.0f},
        {"a negative id is clamped to 0", "char id=-5 width=3\n", 0, 0, 0, 0, 3.0f},
    };
    for (const Case& c : cases) {
        // The cases share one file name, so without the purge the second case would get the cached
        // result of the first.
        GNLabelBMFont::purgeCachedData();
        writeFont("font.fnt", c.line);
        GNBMFontConfiguration* configuration = FNTConfigLoadFile("font.fnt");
        ASSERT_NE(configuration, nullptr) << c.what;
        const gnBMFontDef* glyph = configuration->fontDefinition(c.id);
        ASSERT_NE(glyph, nullptr) << c.what;
        EXPECT_EQ(glyph->xOffset, c.xOffset) << c.what;
        EXPECT_EQ(glyph->yOffset, c.yOffset) << c.what;
        EXPECT_EQ(glyph->xAdvance, c.xAdvance) << c.what;
        EXPECT_FLOAT_EQ(glyph->rect.size.width, c.width) << c.what;
    }
}

TEST_F(GNBMFontConfigurationTest, PageNamesAreResolvedOnlyInsideTheResources) {
    struct Case {
        const char* what;
        std::string pageLine;
        const char* report;
    } const cases[] = {
        {"an unclosed quote", "page id=0 file=\"font.png\n", nullptr},
        {"a parent folder", "page id=0 file=\"../font.png\"\n", "leaves the resource folders"},
        {"an absolute path", "page id=0 file=\"/etc/passwd\"\n", "leaves the resource folders"},
        {"another page id", "page id=1 file=\"font.png\"\n", "LabelBMFont file could not be found"},
    };
    for (const Case& c : cases) {
        GNLabelBMFont::purgeCachedData();
        // The image exists at the plain name, so an empty page path comes from the page line and
        // not from a missing picture.
        writePng("font.png", 8, 8);
        // The glyph line follows the page line on purpose: it has to be read even after an
        // unclosed quote or a refused path, which the glyph count of 1 confirms.
        writeText("bad.fnt", "common lineHeight=10 pages=1\n" + c.pageLine + glyph('a', 0, 0));
        kmtest::LogCapture log;
        GNBMFontConfiguration* configuration = FNTConfigLoadFile("bad.fnt");
        const std::string logged = log.take();
        ASSERT_NE(configuration, nullptr) << c.what;
        EXPECT_EQ(configuration->glyphCount(), 1u) << c.what;
        // A null report means that no particular message is demanded for the case.
        if (c.report) {
            EXPECT_THAT(logged, HasSubstr(c.report)) << c.what;
        }
        // The case is picked out by its text, so the string here must match the table entry. For
        // that case just the message and the glyph count are checked.
        if (std::string(c.what) != "another page id") {
            EXPECT_EQ(configuration->mAtlasName, "") << c.what;
            // Without a page the label cannot be made.
            EXPECT_EQ(GNLabelBMFont::create("a", "bad.fnt"), nullptr) << c.what;
        }
    }
}

TEST_F(GNBMFontConfigurationTest, MissingFileIsReportedAndNotCached) {
    kmtest::LogCapture log;
    EXPECT_EQ(FNTConfigLoadFile("missing.fnt"), nullptr);
    const std::string logged = log.take();
    // Two messages are expected, one from the parser about the open error and one that names the
    // font file.
    EXPECT_THAT(logged, HasSubstr("GNBMFontConfiguration::parseConfigFile | Open file error."));
    EXPECT_THAT(logged, HasSubstr("gannet: Error parsing FNTfile missing.fnt"));

    writeFont("missing.fnt");
    kmtest::LogCapture again;
    // The same name loads once the file exists, so the earlier failure was not remembered.
    EXPECT_NE(FNTConfigLoadFile("missing.fnt"), nullptr);
    EXPECT_THAT(again.take(), Not(HasSubstr("Open file error")));
}
