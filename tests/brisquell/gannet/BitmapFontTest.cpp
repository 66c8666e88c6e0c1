/*
 * Checks a font that turns a character code into a glyph name, joins it to a prefix and looks up
 * the resulting frame in a cache of its own. The naming, spacing and decoding tests need no sheet:
 * a font made with an unknown sheet name and no texture is still usable for them. The last test
 * writes the fixture's glyph sheet and follows the frames through loading, replacing and purging.
 */
#include "brisquell/gannet/BitmapFont.h"

#include "brisquell/gannet/GlyphSheetFixture.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

using brisquell::BitmapFont;
using namespace gannet;

namespace {

class BitmapFontTest : public kmtest::GlyphSheetFixture {};

TEST_F(BitmapFontTest, NewFontHasUnitSpacesAndNoOffsets) {
    BitmapFont* font = BitmapFont::create("no such sheet", nullptr);
    ASSERT_NE(font, nullptr);
    // The list mixes space characters with -1 and 0, since a code with no width of its own gets
    // the default of 1.
    for (int32_t code : {32, 9, 0x3000, -1, 0}) {
        EXPECT_FLOAT_EQ(font->getSpaceWidth(code), 1.0f) << code;
    }
    EXPECT_FLOAT_EQ(font->getVerticalOffset(), 0.0f);
    EXPECT_FLOAT_EQ(font->getLetterSpacing(), 0.0f);
    EXPECT_FLOAT_EQ(font->getUserMetric(), 0.0f);
    EXPECT_EQ(font->getGlyphNames().size(), 11u);

    font->setSpaceWidth(32, 5.0f);
    // The default reaches only codes without their own width: 32 keeps its 5, while 0x3000 goes to
    // 2.
    font->setDefaultSpaceWidth(2.0f);
    EXPECT_FLOAT_EQ(font->getSpaceWidth(32), 5.0f);
    EXPECT_FLOAT_EQ(font->getSpaceWidth(0x3000), 2.0f);
}

TEST_F(BitmapFontTest, FrameNamesJoinPrefixAndWordOrCharacter) {
    BitmapFont* font = BitmapFont::create("no such sheet", nullptr);
    struct Case {
        const char* prefix;
        int32_t code;
        const char* name;
    } const cases[] = {
        {"s", 215, "s_x"},        {"s", -41, "s_multiply"},    {"s", 42, "s_*"},     {"", 65, "A"},
        {"", 46, "period"},       {"gold", 8734, "gold_infinite"}, {"gold", '7', "gold_7"}, {"", 0x141, "A"},
        {"s", ':', "s_colon"},    {"s", '%', "s_percent"},
    };
    // A named code uses its name, and another one its low byte as a character: 0x141 keeps 0x41,
    // which is "A". The underscore appears only after a prefix that is not empty.
    for (const Case& c : cases) {
        EXPECT_EQ(font->getGlyphFrameName(c.prefix, c.code), c.name) << c.code;
    }

    font->setGlyphName(65, "alpha");
    EXPECT_EQ(font->getGlyphFrameName("s", 65), "s_alpha");
    // Handing the font its own names back must lose none: the 11 it starts with and the new one
    // for 65 make 12.
    font->setGlyphNames(font->getGlyphNames());
    EXPECT_EQ(font->getGlyphNames().size(), 12u);
    // Replaces the whole table, so 46 loses the name "period" and falls back to the character
    // itself.
    font->setGlyphNames({{66, "beta"}});
    EXPECT_EQ(font->getGlyphFrameName("", 46), ".");
    EXPECT_EQ(font->getGlyphFrameName("", 66), "beta");
}

TEST_F(BitmapFontTest, DecodesOneUtf8CharacterWithoutReadingPastTheEnd) {
    struct Case {
        const char* text;
        int length;
        int32_t code;
    } const cases[] = {
        {"\xE2\x88\x9E", 3, 8734},  {"A", 1, 65},          {"", 0, 0},          {"\xC3", 0, 0},
        {"\xE2\x88", 0, 0},         {"\xC3\xA9", 2, 233},  {"\x80", 1, 0},      {"\xBF", 1, 63},
        {"\xF0\x9F\x98\x80", 4, 0x1F600}, {"\xFC\x80\x80\x80\x80\x81", 6, 1},
        // Seven or eight leading ones: the byte is a character of its own.
        {"\xFE\x80", 1, 254},       {"\xFF", 1, 255},
    };
    // The result is the number of bytes used. E2 88 9E gives 2 * 4096 + 8 * 64 + 30 = 8734. A
    // sequence cut short gives length 0 and code 0, while a stray continuation byte counts as one
    // character made of its low six bits, so BF gives 63.
    for (const Case& c : cases) {
        // Starts at -1 so that a decoder that leaves the code unset is noticed.
        int32_t code = -1;
        EXPECT_EQ(BitmapFont::decodeCharacter(c.text, &code), c.length) << c.text;
        EXPECT_EQ(code, c.code) << c.text;
    }
    int32_t code = -1;
    EXPECT_EQ(BitmapFont::decodeCharacter(nullptr, &code), 0);
    EXPECT_EQ(code, 0);
}

TEST_F(BitmapFontTest, InitLoadsTheSheetIntoTheFontsOwnCacheAndReplacesWhatWasThere) {
    GNTexture2D* texture = writeGlyphSheet("glyphs");
    ASSERT_NE(texture, nullptr);
    BitmapFont* font = BitmapFont::create("glyphs", texture);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getTexture(), texture);
    GNSpriteFrame* a = font->getGlyphFrame("s", 'A');
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->getOriginalSize().width, 10.0f);
    // The full stop is found through its name, as the frame "s_period".
    EXPECT_NE(font->getGlyphFrame("s", '.'), nullptr);
    // The form with one argument takes the complete frame name and adds no prefix.
    EXPECT_NE(font->getGlyphFrame("star"), nullptr);
    // The frames must not appear in the shared cache, where sheets with equal frame names would
    // meet.
    EXPECT_EQ(GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("s_A"), nullptr);

    writePng("other.png", 8, 8);
    GNTexture2D* other = GNTextureCache::sharedTextureCache()->addImage("other.png");
    // A second init succeeds even though the sheet does not exist. It takes the new texture and
    // drops the old frames, so no frame of the previous sheet can be drawn.
    EXPECT_TRUE(font->init("no such sheet", other));
    EXPECT_EQ(font->getTexture(), other);
    EXPECT_EQ(font->getGlyphFrame("s", 'A'), nullptr);
    EXPECT_EQ(font->getGlyphFrame("star"), nullptr);

    ASSERT_TRUE(font->init("glyphs", texture));
    // Purging drops the frames but keeps the texture.
    font->purgeGlyphFrames();
    EXPECT_EQ(font->getGlyphFrame("star"), nullptr);
    EXPECT_EQ(font->getTexture(), texture);
}

} // namespace
