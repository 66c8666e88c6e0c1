/*
 * Checks how GNImage turns a string into a bitmap: its size, its pixels, where the text sits, how
 * it wraps, which font is used and which requests are refused. The tests draw with initWithString
 * or its shadow and stroke variant, then compare sizes or scan the pixels through coverageOf,
 * which boils a bitmap down to the bounding box and strength of its alpha. Most expectations set
 * one rendering against another, so they hold without exact font metrics being written down. They
 * do need DejaVu Sans to be available under its name.
 */
#include "gannet/platform/GNPlatformFont.h"
#include "gannet/support/GNImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>

using namespace gannet;

namespace {

// The same face by name and by file path. CustomFontAddsItsMargin compares the two renderings, so
// both must keep naming the same font.
const char* const kFont = "DejaVu Sans";
const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Summary of the pixels with non-zero alpha. The box starts inside out, with huge minimums and
// maximums of -1, so the first covered pixel sets all four edges. An image with nothing drawn
// keeps those values, so the edges mean something only when covered is above 0.
struct Coverage {
    int minColumn = 1 << 30;
    int maxColumn = -1;
    int minRow = 1 << 30;
    int maxRow = -1;
    long covered = 0;
    bool channelsEqual = true;
    int strongest = 0;
};

Coverage coverageOf(GNImage& image) {
    Coverage result;
    const unsigned char* data = image.getData();
    for (int row = 0; row < image.getHeight(); ++row) {
        for (int column = 0; column < image.getWidth(); ++column) {
            // Pixels are four bytes each and rows follow one another without padding: in an image
            // 200 wide, row 1, column 3 starts at byte (200 + 3) * 4 = 812. The cast widens the
            // row before multiplying.
            const unsigned char* pixel = data + (static_cast<size_t>(row) * image.getWidth() + column) * 4;
            // This runs before the skip for zero alpha, so a transparent pixel that still carries
            // colour also clears channelsEqual.
            if (pixel[0] != pixel[3] || pixel[1] != pixel[3] || pixel[2] != pixel[3]) {
                result.channelsEqual = false;
            }
            if (pixel[3] == 0) {
                continue;
            }
            ++result.covered;
            // The type is spelled out because int and unsigned char would not deduce to one
            // template argument.
            result.strongest = std::max<int>(result.strongest, pixel[3]);
            result.minColumn = std::min(result.minColumn, column);
            result.maxColumn = std::max(result.maxColumn, column);
            result.minRow = std::min(result.minRow, row);
            result.maxRow = std::max(result.maxRow, row);
        }
    }
    return result;
}

// The size checks come first and short-circuit, so std::equal does not read past the end of a
// smaller b. getDataLen is used as a count of pixels, hence the factor of 4 to get bytes.
bool sameBitmap(GNImage& a, GNImage& b) {
    return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight() &&
           std::equal(a.getData(), a.getData() + a.getDataLen() * 4, b.getData());
}

} // namespace

TEST(GNImageTextTest, RendersWhiteCoverageOnly) {
    GNImage image;
    // A width and height of 0 mean no box: the bitmap takes its size from the text.
    ASSERT_TRUE(image.initWithString("Kestrel", 0, 0, GNImage::kAlignCenter, kFont, 24));
    EXPECT_EQ(image.getNumberOfComponents(), 1);
    EXPECT_EQ(image.getBitsPerComponent(), 8);
    EXPECT_TRUE(image.hasAlpha());
    EXPECT_FALSE(image.isPremultipliedAlpha());
    const Coverage coverage = coverageOf(image);
    EXPECT_TRUE(coverage.channelsEqual);
    // At least one pixel has to be fully covered, so a rendering that is faint throughout fails
    // even if its shape is right.
    EXPECT_EQ(coverage.strongest, 255);
    EXPECT_GT(coverage.covered, 50);
}

TEST(GNImageTextTest, UnboxedBitmapIsTheSizeOfTheText) {
    GNImage one, two, twice;
    ASSERT_TRUE(one.initWithString("Hi", 0, 0, GNImage::kAlignLeft, kFont, 20));
    ASSERT_TRUE(two.initWithString("Hi\nHi", 0, 0, GNImage::kAlignLeft, kFont, 20));
    ASSERT_TRUE(twice.initWithString("HiHi", 0, 0, GNImage::kAlignLeft, kFont, 20));
    EXPECT_EQ(two.getWidth(), one.getWidth());
    EXPECT_EQ(two.getHeight(), 2 * one.getHeight());
    // Two pixels of slack leave room for rounding and for the extra join between "i" and "H". The
    // two-line case needs none, as its widest line is the same "Hi".
    EXPECT_NEAR(twice.getWidth(), 2 * one.getWidth(), 2);
    EXPECT_EQ(twice.getHeight(), one.getHeight());
    // The glyphs reach the bitmap's sides but not past them.
    const Coverage coverage = coverageOf(one);
    // Both checks allow at most three empty columns at a side. On the right, a bitmap 20 wide has
    // 19 as its last column, and ink reaching column 16 leaves 17 to 19 empty.
    EXPECT_LE(coverage.minColumn, 3);
    EXPECT_GE(coverage.maxColumn, one.getWidth() - 4);
}

TEST(GNImageTextTest, BoxAndOutlineSetTheBitmapSize) {
    struct Case {
        const char* name;
        unsigned width;
        unsigned height;
        int outline;
        int expectedWidth;
        int expectedHeight;
    };
    // The outline is added on both sides of each dimension: 200 + 2 * 2 = 204 and 100 + 2 * 2 =
    // 104, while an outline of -1 gives 200 - 2 = 198 and 100 - 2 = 98.
    const Case cases[] = {
        {"box", 200, 100, 0, 200, 100},
        {"box with outline 2", 200, 100, 2, 204, 104},
        {"negative outline shrinks", 200, 100, -1, 198, 98},
    };
    for (const Case& c : cases) {
        GNImage image;
        ASSERT_TRUE(
            image.initWithString("Box", c.width, c.height, GNImage::kAlignCenter, kFont, 20, c.outline))
            << c.name;
        EXPECT_EQ(image.getWidth(), c.expectedWidth) << c.name;
        EXPECT_EQ(image.getHeight(), c.expectedHeight) << c.name;
    }
}

TEST(GNImageTextTest, NegativeOutlineDrawsNothing) {
    GNImage image;
    // The call still succeeds and gives a bitmap that can be scanned; it is just transparent
    // everywhere.
    ASSERT_TRUE(image.initWithString("Box", 200, 100, GNImage::kAlignCenter, kFont, 20, -1));
    EXPECT_EQ(coverageOf(image).covered, 0);
}

TEST(GNImageTextTest, OutlineThickensGlyphsOnEverySide) {
    GNImage plain, outlined;
    ASSERT_TRUE(plain.initWithString("l", 0, 0, GNImage::kAlignLeft, kFont, 30, 0));
    ASSERT_TRUE(outlined.initWithString("l", 0, 0, GNImage::kAlignLeft, kFont, 30, 2));
    const Coverage thin = coverageOf(plain);
    const Coverage thick = coverageOf(outlined);
    // An outline of 2 adds two pixels at each end, so the extent grows by 4. Comparing extents
    // rather than edges keeps the check independent of where the glyph sits in each bitmap.
    EXPECT_EQ(thick.maxColumn - thick.minColumn, thin.maxColumn - thin.minColumn + 4);
    EXPECT_EQ(thick.maxRow - thick.minRow, thin.maxRow - thin.minRow + 4);
}

// Fonts stay open with the glyphs they drew: a text drawn again after others in the same font and size
// (kerning pairs, outlines, characters from other faces) comes out byte for byte as the first time.
TEST(GNImageTextTest, ATextDrawnAgainAfterOthersIsTheSameBytes) {
    const struct {
        const char* text;
        int outline;
    } cases[] = {{"Kestrelmoor", 0}, {"AVAWAY To", 2}, {"\xC3\x86\xC3\x98 \xC3\x9F \xE2\x82\xAC", 1}, {"ll\nll", 3}};
    for (const auto& c : cases) {
        GNImage first;
        ASSERT_TRUE(first.initWithString(c.text, 0, 0, GNImage::kAlignLeft, kFont, 23, c.outline)) << c.text;
        // The bytes are copied before anything else is drawn, so later drawing cannot alter the
        // reference.
        const std::string firstBytes(reinterpret_cast<const char*>(first.getData()),
                                     static_cast<size_t>(first.getWidth()) * first.getHeight() * 4);
        // These texts share the font and size but use outline 1, so glyphs kept from them could
        // show up in the second drawing if they were mixed up with those of another outline.
        for (const char* other : {"Others 0123456789", "VA Wo Ty", "\xC3\x86\xC3\xA6"}) {
            GNImage between;
            ASSERT_TRUE(between.initWithString(other, 0, 0, GNImage::kAlignLeft, kFont, 23, 1));
        }
        GNImage again;
        ASSERT_TRUE(again.initWithString(c.text, 0, 0, GNImage::kAlignLeft, kFont, 23, c.outline));
        // The sizes must be asserted before the bytes are compared, because the comparison reads
        // firstBytes.size() bytes from the new bitmap.
        ASSERT_EQ(again.getWidth(), first.getWidth()) << c.text;
        ASSERT_EQ(again.getHeight(), first.getHeight()) << c.text;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.getData()), firstBytes.size()), firstBytes)
            << c.text;
        EXPECT_GT(coverageOf(again).covered, 0) << c.text;
    }
}

TEST(GNImageTextTest, CustomFontAddsItsMargin) {
    struct stat info;
    // Systems that keep the font elsewhere skip the test, since the path would then not lead to
    // the face that the name does.
    if (stat(kFontFile, &info) != 0) {
        GTEST_SKIP() << "no DejaVu font file";
    }
    GNImage system, custom;
    ASSERT_TRUE(system.initWithString("Word", 0, 0, GNImage::kAlignLeft, kFont, 20));
    ASSERT_TRUE(custom.initWithString("Word", 0, 0, GNImage::kAlignLeft, kFontFile, 20));
    // A font given by file path makes the bitmap four pixels larger in each dimension.
    EXPECT_EQ(custom.getWidth(), system.getWidth() + 4);
    EXPECT_EQ(custom.getHeight(), system.getHeight() + 4);
    // Half of the margin on each side.
    EXPECT_EQ(coverageOf(custom).minColumn, coverageOf(system).minColumn + 2);
}

TEST(GNImageTextTest, UnknownFontFallsBackToTheSystemFont) {
    // If this font opens, an unknown name may be drawn with it rather than with the face that
    // kFont gives, and the comparisons below would not hold.
    if (gnOpenSystemFont("MarkerFelt-Wide", 20)) {
        GTEST_SKIP() << "the fallback font is installed here";
    }
    GNImage fallback, plain, unnamed;
    ASSERT_TRUE(fallback.initWithString("Fallback", 0, 0, GNImage::kAlignLeft, "No Such Font", 20));
    ASSERT_TRUE(plain.initWithString("Fallback", 0, 0, GNImage::kAlignLeft, kFont, 20));
    ASSERT_TRUE(unnamed.initWithString("Fallback", 0, 0, GNImage::kAlignLeft, nullptr, 20));
    EXPECT_TRUE(sameBitmap(fallback, plain));
    EXPECT_TRUE(sameBitmap(unnamed, plain));
}

TEST(GNImageTextTest, HorizontalAlignmentPlacesTheTextAndVerticalDoesNot) {
    struct Case {
        const char* name;
        GNImage::ETextAlign align;
        int minColumnAtLeast;
        int maxColumnAtMost;
    };
    // Column bounds within a box 200 wide, whose columns run from 0 to 199. They are loose on
    // purpose: right-aligned ink may start anywhere from column 140, whatever the exact glyph
    // widths are.
    const Case cases[] = {
        {"left", GNImage::kAlignTopLeft, 0, 60},
        {"right", GNImage::kAlignTopRight, 140, 199},
        {"centre", GNImage::kAlignTop, 60, 140},
        {"bottom left stays at the top left", GNImage::kAlignBottomLeft, 0, 60},
    };
    for (const Case& c : cases) {
        GNImage image;
        ASSERT_TRUE(image.initWithString("Hi", 200, 80, c.align, kFont, 20)) << c.name;
        const Coverage coverage = coverageOf(image);
        EXPECT_GE(coverage.minColumn, c.minColumnAtLeast) << c.name;
        EXPECT_LE(coverage.maxColumn, c.maxColumnAtMost) << c.name;
        // The box has 80 rows, so ink that stays above row 30 shows that even the bottom alignment
        // leaves the text at the top.
        EXPECT_LT(coverage.maxRow, 30) << c.name;
    }
}

TEST(GNImageTextTest, BoxWidthWrapsWordsAndGrowsDownwards) {
    GNImage single, wrapped;
    ASSERT_TRUE(single.initWithString("one", 0, 0, GNImage::kAlignLeft, kFont, 20));
    // A width with a height of 0 fixes only the width: lines break at 70 pixels and the height
    // follows from their number.
    ASSERT_TRUE(wrapped.initWithString("one two three four five", 70, 0, GNImage::kAlignLeft, kFont, 20));
    EXPECT_EQ(wrapped.getWidth(), 70);
    EXPECT_GE(wrapped.getHeight(), 3 * single.getHeight());
    EXPECT_EQ(wrapped.getHeight() % single.getHeight(), 0);
    EXPECT_GT(coverageOf(wrapped).maxRow, 2 * single.getHeight());
}

TEST(GNImageTextTest, UnrenderableRequestsFail) {
    struct Case {
        const char* name;
        const char* text;
        unsigned width;
        unsigned height;
    };
    const Case cases[] = {
        {"null text", nullptr, 0, 0},
        {"empty text, no box", "", 0, 0},
        {"box wider than an image holds", "x", 70000, 10},
    };
    for (const Case& c : cases) {
        GNImage image;
        EXPECT_FALSE(image.initWithString(c.text, c.width, c.height, GNImage::kAlignCenter, kFont, 20))
            << c.name;
        // A refused request must leave no pixel buffer behind.
        EXPECT_EQ(image.getData(), nullptr) << c.name;
    }
}

TEST(GNImageTextTest, MalformedUtf8AndDefaultSizeStillRender) {
    GNImage image;
    // The bytes ff and fe never occur in UTF-8, and the last two bytes start a three-byte
    // character that is cut short. Neither may make the call fail.
    EXPECT_TRUE(image.initWithString("\xff\xfe ok \xe2\x82", 0, 0, GNImage::kAlignCenter, kFont, 20));
    GNImage defaultSize;
    // A font size of 0 is accepted and still gives a bitmap with some height.
    EXPECT_TRUE(defaultSize.initWithString("size", 0, 0, GNImage::kAlignCenter, kFont, 0));
    EXPECT_GT(defaultSize.getHeight(), 0);
}

TEST(GNImageTextTest, TintShadowAndStrokeDoNotChangeTheBitmap) {
    GNImage plain, decorated;
    ASSERT_TRUE(plain.initWithString("Tint", 0, 0, GNImage::kAlignCenter, kFont, 20));
    // Even with shadow and stroke requested, the pixels must equal those of the plain call, so
    // nothing of the decoration is drawn into the bitmap.
    ASSERT_TRUE(decorated.initWithStringShadowStroke("Tint", 0, 0, GNImage::kAlignCenter, kFont, 20, 0, 1, 0,
                                                     0, true, 3, -3, 0.5f, 2, true, 0, 0, 1, 2));
    EXPECT_TRUE(sameBitmap(plain, decorated));
}
