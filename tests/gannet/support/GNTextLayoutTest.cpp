#include "gannet/support/GNTextLayout.h"

#include "gannet/platform/GNPlatformFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gannet;

namespace {

// A bitmap with something in it already, the colour channels unlike the alpha, so that both the
// composing over it and the pixels left alone show.
std::vector<unsigned char> patterned(int width, int height) {
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); ++i) {
        rgba[i] = static_cast<unsigned char>((i * 37 + i / 7) % 251);
    }
    return rgba;
}

} // namespace

// The outline is the text drawn at every shift, one draw after the other: drawing it in one go must give
// those bytes exactly, wherever the text falls, however it is aligned and wherever characters overlap.
TEST(GNTextLayoutTest, SpreadIsTheDrawsAtEveryShiftByteForByte) {
    const std::unique_ptr<GNPlatformFont> font = gnOpenSystemFont("DejaVu Sans", 23.0f);
    if (!font) {
        GTEST_SKIP() << "no DejaVu Sans installed";
    }
    const struct {
        const char* name;
        const char* text;
        GNTextRect rect;
        GNTextHorizontalAlignment alignment;
        int spread;
        int width;
        int height;
        bool blank;
    } cases[] = {
        {"kerned", "AVAWAY To", {2, 2, 140, 30}, GNTextHorizontalAlignment::Left, 2, 150, 36, true},
        {"wrapped, centred",
         "Hold the bridge until dawn",
         {1, 1, 90, 120},
         GNTextHorizontalAlignment::Centre,
         1,
         94,
         124,
         true},
        {"wider than its box",
         "Kestrelmoor",
         {3, 3, 40, 30},
         GNTextHorizontalAlignment::Right,
         3,
         50,
         40,
         true},
        {"clipped on every side",
         "Wg\nyQ",
         {-6, -9, 30, 60},
         GNTextHorizontalAlignment::Left,
         2,
         24,
         30,
         true},
        {"combining marks overlap",
         "e\xCC\x81\xCC\x88 o\xCC\x83",
         {2, 2, 80, 30},
         GNTextHorizontalAlignment::Left,
         2,
         90,
         36,
         true},
        {"over what is there", "Fog", {2, 2, 50, 30}, GNTextHorizontalAlignment::Centre, 2, 60, 36, false},
        {"lines below the box left out",
         "One\nTwo\nThree",
         {1, 1, 70, 30},
         GNTextHorizontalAlignment::Left,
         1,
         72,
         90,
         false},
    };
    for (const auto& c : cases) {
        const std::u32string text = gnDecodeUtf8(c.text);
        std::vector<unsigned char> expected =
            c.blank ? std::vector<unsigned char>(static_cast<size_t>(c.width) * c.height * 4, 0)
                    : patterned(c.width, c.height);
        std::vector<unsigned char> actual = expected;
        GNTextLayout layout(*font);
        for (int i = 0; i <= 2 * c.spread; ++i) {
            for (int j = 0; j <= 2 * c.spread; ++j) {
                GNTextRect shifted = c.rect;
                shifted.x += i;
                shifted.y += j;
                layout.draw(text, shifted, c.alignment, expected.data(), c.width, c.height);
            }
        }
        layout.drawSpread(text, c.rect, c.alignment, actual.data(), c.width, c.height, c.spread);
        EXPECT_TRUE(actual == expected) << c.name;
        EXPECT_NE(actual,
                  c.blank ? std::vector<unsigned char>(actual.size(), 0) : patterned(c.width, c.height))
            << c.name;
    }
}
