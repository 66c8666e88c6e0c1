// Build-time tool: draws the director's statistics glyphs (".", "/", "0" to "9", 12 x 32 pixels each,
// white on transparent, left to right in a 256 x 32 image) from a font file and writes the PNG as a byte
// array in a C++ source file.
//
//   DigitImageMaker <font file> <output .cpp>

#include <ft2build.h>
#include FT_FREETYPE_H
#include "../png_source/PngSource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kImageWidth = 256;
constexpr int kImageHeight = 32;
constexpr int kCellWidth = 12;
constexpr char kGlyphs[] = "./0123456789";
// Taller than wide so that the glyphs fill the narrow, tall cells.
constexpr int kPixelWidth = 20;
constexpr int kPixelHeight = 30;
// Row of the baseline, counted from the top.
constexpr int kBaseline = 26;

// Colour is always white, alpha carries the coverage.
using pngsource::Canvas;

void drawGlyph(Canvas& canvas, const FT_Bitmap& bitmap, int left, int top) {
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const int x = left + static_cast<int>(column);
            const int y = top + static_cast<int>(row);
            if (x < 0 || x >= kImageWidth || y < 0 || y >= kImageHeight) {
                continue;
            }
            const unsigned char coverage = bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column];
            unsigned char* pixel =
                &canvas[(static_cast<size_t>(y) * kImageWidth + static_cast<size_t>(x)) * 4];
            pixel[3] = std::max(pixel[3], coverage);
        }
    }
}

bool renderGlyphs(const char* fontPath, Canvas& canvas) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "DigitImageMaker: cannot start FreeType\n");
        return false;
    }
    FT_Face face = nullptr;
    bool ok = FT_New_Face(library, fontPath, 0, &face) == 0 &&
              FT_Set_Pixel_Sizes(face, kPixelWidth, kPixelHeight) == 0;
    if (!ok) {
        std::fprintf(stderr, "DigitImageMaker: cannot use the font %s\n", fontPath);
    }
    for (int i = 0; ok && kGlyphs[i] != '\0'; ++i) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(kGlyphs[i]), FT_LOAD_RENDER) != 0) {
            std::fprintf(stderr, "DigitImageMaker: the font has no glyph '%c'\n", kGlyphs[i]);
            ok = false;
            break;
        }
        const FT_GlyphSlot slot = face->glyph;
        // Centred in its cell; glyphs of a monospaced font are all about as wide as the cell.
        const int cellLeft = i * kCellWidth;
        const int left = cellLeft + (kCellWidth - static_cast<int>(slot->bitmap.width)) / 2;
        drawGlyph(canvas, slot->bitmap, left, kBaseline - slot->bitmap_top);
    }
    if (face) {
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: DigitImageMaker <font file> <output .cpp>\n");
        return 2;
    }
    Canvas canvas(static_cast<size_t>(kImageWidth) * kImageHeight * 4, 0);
    for (size_t i = 0; i < canvas.size(); i += 4) {
        canvas[i] = canvas[i + 1] = canvas[i + 2] = 255;
    }
    std::vector<unsigned char> png;
    if (!renderGlyphs(argv[1], canvas) || !pngsource::encodePng(canvas, kImageWidth, kImageHeight, png) ||
        !pngsource::writeSource(png, argv[2], "tools/digit_image/DigitImageMaker.cpp", "gannet/base/GNStatisticsImage.h",
                                "kGNStatisticsImagePNG")) {
        return 1;
    }
    return 0;
}
