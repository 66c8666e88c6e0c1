// Characters the chosen face lacks come from an installed face that has them.
#include "gannet/platform/GNPlatformFont.h"

#include <gtest/gtest.h>

#include <vector>

using namespace gannet;

namespace {

std::vector<unsigned char> coverageOf(GNPlatformFont& font, char32_t character) {
    GNGlyphCoverage glyph;
    if (!font.rasterize(character, glyph)) {
        return {};
    }
    std::vector<unsigned char> pixels;
    for (int row = 0; row < glyph.rows; ++row) {
        pixels.insert(pixels.end(), glyph.coverage + row * glyph.pitch, glyph.coverage + row * glyph.pitch + glyph.width);
    }
    pixels.push_back(static_cast<unsigned char>(glyph.width));
    return pixels;
}

} // namespace

TEST(GNPlatformFontLinuxTest, CharactersMissingFromTheFaceComeFromAnotherFace) {
    std::unique_ptr<GNPlatformFont> font = gnOpenSystemFont("DejaVu Sans", 24);
    ASSERT_NE(font, nullptr);
    // DejaVu has no CJK glyphs: without a second face every one of them would be the same empty box.
    const std::vector<unsigned char> sun = coverageOf(*font, U'\u65E5');
    const std::vector<unsigned char> book = coverageOf(*font, U'\u672C');
    const std::vector<unsigned char> hangul = coverageOf(*font, U'\uD55C');
    ASSERT_FALSE(sun.empty());
    ASSERT_FALSE(hangul.empty());
    EXPECT_NE(sun, book);
    EXPECT_NE(sun, hangul);
    EXPECT_GT(font->advance(U'\u65E5'), 0.0f);
    EXPECT_EQ(font->kerning(U'A', U'\u65E5'), 0.0f) << "no kerning across faces";
    // The face's own characters and its line height stay its own.
    std::unique_ptr<GNPlatformFont> same = gnOpenSystemFont("DejaVu Sans", 24);
    EXPECT_EQ(coverageOf(*font, U'A'), coverageOf(*same, U'A'));
    EXPECT_EQ(font->lineHeight(), same->lineHeight());
    // A character no face has is the chosen face's own missing-glyph box, and nothing breaks.
    EXPECT_EQ(coverageOf(*font, U'\U0010FFFD'), coverageOf(*same, U'\U0010FFFD'));
}

TEST(GNPlatformFontLinuxTest, TheGamesFontNamesOpenTheFontsStandingForThem) {
    // Each name draws its letters like its stand-in and unlike the fallback face.
    const struct {
        const char* requested;
        const char* standIn; // a family or full name
    } cases[] = {
        {"fonts/Merriweather-Regular.ttf", "Noto Serif"},
        {"fonts/Merriweather-Bold.ttf", "Noto Serif Bold"},
        {"fonts/Merriweather-Black.ttf", "Noto Serif Bold"},
        {"GillSans", "Noto Sans"},
    };
    std::unique_ptr<GNPlatformFont> fallback = gnOpenSystemFont("DejaVu Sans", 24);
    ASSERT_NE(fallback, nullptr);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.requested);
        std::unique_ptr<GNPlatformFont> requested = gnOpenSystemFont(test.requested, 24);
        std::unique_ptr<GNPlatformFont> standIn = gnOpenSystemFont(test.standIn, 24);
        ASSERT_NE(requested, nullptr);
        ASSERT_NE(standIn, nullptr) << "the stand-in font is installed by tools/setup.sh";
        EXPECT_EQ(coverageOf(*requested, U'g'), coverageOf(*standIn, U'g'));
        EXPECT_NE(coverageOf(*requested, U'g'), coverageOf(*fallback, U'g'));
    }
    // Regular and bold stand-ins differ, so the three serif names are not one face.
    EXPECT_NE(coverageOf(*gnOpenSystemFont("fonts/Merriweather-Regular.ttf", 24), U'g'),
              coverageOf(*gnOpenSystemFont("fonts/Merriweather-Bold.ttf", 24), U'g'));
}
