#pragma once

// Lays out and draws text in one platform font for the image's text renderer: lines break at line feeds
// and, within a wrap width, between words (a word wider than the width breaks between characters).

#include <cstddef>
#include <string>
#include <vector>

namespace gannet {

class GNPlatformFont;

struct GNTextSize {
    int width = 0;
    int height = 0;
};

struct GNTextRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

enum class GNTextHorizontalAlignment { Left, Centre, Right };

// Characters of UTF-8 text; a malformed sequence gives U+FFFD for its first byte.
std::u32string gnDecodeUtf8(const char* text);

class GNTextLayout {
public:
    explicit GNTextLayout(GNPlatformFont& font) : mFont(font) {}

    // Widest line (trailing blanks left out) and line count x line height, rounded up to whole pixels.
    // A wrap width of 0 or less does not wrap; a height limit above 0 caps the height.
    GNTextSize measure(const std::u32string& text, float wrapWidth, int heightLimit = 0);
    // The text as one run on one line, line feeds taking no room.
    GNTextSize measureSingleRun(const std::u32string& text);
    // Opaque white coverage over RGBA pixels (every channel takes the coverage), wrapped to the
    // rectangle's width; lines that start below the rectangle are left out; clipped to the bitmap.
    void draw(const std::u32string& text, const GNTextRect& rect, GNTextHorizontalAlignment alignment,
              unsigned char* rgba, int bitmapWidth, int bitmapHeight);
    // The same drawn (2 x spread + 1)^2 times, the rectangle shifted right by 0 .. 2 x spread and, for
    // each, down by 0 .. 2 x spread: an outline of the given spread around text drawn at the rectangle's
    // place shifted by the spread. Laid out and rasterised once; the bytes are those of the draws.
    void drawSpread(const std::u32string& text, const GNTextRect& rect, GNTextHorizontalAlignment alignment,
                    unsigned char* rgba, int bitmapWidth, int bitmapHeight, int spread);

private:
    struct Line {
        size_t begin;
        size_t end;
        float width;
    };
    // A character's pen position on its line: whole pixels from the bitmap's left and top.
    struct Pen {
        size_t character;
        int x;
        int baseline;
    };

    std::vector<Line> layout(const std::u32string& text, float wrapWidth);
    // The pens of the lines' characters in drawing order, for lines that start within the rectangle.
    void placePens(const std::vector<Line>& lines, const std::u32string& text, const GNTextRect& rect,
                   GNTextHorizontalAlignment alignment, std::vector<Pen>& pens);
    // The text's coverage composed once, then over the bitmap at every shift; false (nothing drawn) when
    // the pens do not simply move with the shift.
    bool drawSpreadLayer(const std::u32string& text, const std::vector<Line>& lines, const GNTextRect& rect,
                         GNTextHorizontalAlignment alignment, unsigned char* rgba, int bitmapWidth,
                         int bitmapHeight, int spread);
    void drawLines(const std::vector<Line>& lines, const std::u32string& text, const GNTextRect& rect,
                   GNTextHorizontalAlignment alignment, unsigned char* rgba, int bitmapWidth, int bitmapHeight);
    void wrapParagraph(const std::u32string& text, size_t begin, size_t end, float wrapWidth,
                       std::vector<Line>& lines);
    float runWidth(const std::u32string& text, size_t begin, size_t end);

    GNPlatformFont& mFont;
};

} // namespace gannet
