// Build-time tool: draws digit images from a font file.
//
//   DigitImageMaker <font file> <output .cpp>
//       the director's statistics glyphs (".", "/", "0" to "9", 12 x 32 pixels each, white on transparent,
//       left to right in a 256 x 32 image), written as a PNG byte array in a C++ source file;
//   DigitImageMaker --sheets <font file> <output folder>
//       the game's five digit sheets, <output folder>/gfx/numbers*.PNG (DigitSheets.h).

#include "tools/common/GlyphPainter.h"
#include "tools/common/OutputFile.h"
#include "tools/common/PngFile.h"
#include "tools/digit_image/DigitSheets.h"

#include <cstdio>
#include <cstring>
#include <string>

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

bool renderStatisticsGlyphs(const char* fontPath, kmtools::RgbaImage& canvas) {
    kmtools::GlyphPainter painter;
    std::string error;
    if (!painter.open(fontPath, &error) || !painter.setPixelSize(kPixelWidth, kPixelHeight)) {
        std::fprintf(stderr, "DigitImageMaker: cannot use the font %s\n", fontPath);
        return false;
    }
    const uint8_t white[3] = {255, 255, 255};
    for (int i = 0; kGlyphs[i] != '\0'; ++i) {
        int left = 0;
        int top = 0;
        int width = 0;
        int rows = 0;
        if (!painter.glyphBox(kGlyphs[i], &left, &top, &width, &rows)) {
            std::fprintf(stderr, "DigitImageMaker: the font has no glyph '%c'\n", kGlyphs[i]);
            return false;
        }
        // Centred in its cell; glyphs of a monospaced font are all about as wide as the cell.
        const int cellLeft = i * kCellWidth;
        painter.draw(canvas, std::string(1, kGlyphs[i]), cellLeft + (kCellWidth - width) / 2 - left, kBaseline,
                     white);
    }
    return true;
}

bool writeSource(const std::string& png, const char* path) {
    const std::string text = kmtools::byteArraySource(png, "tools/digit_image/DigitImageMaker.cpp",
                                                      "gannet/base/GNStatisticsImage.h", "kGNStatisticsImagePNG");
    std::string error;
    if (!kmtools::writeFileReplacing(path, text, &error)) {
        std::fprintf(stderr, "DigitImageMaker: %s\n", error.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--sheets") == 0) {
        std::string error;
        if (!digitimage::writeDigitSheets(argv[2], argv[3], &error)) {
            std::fprintf(stderr, "DigitImageMaker: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: DigitImageMaker <font file> <output .cpp>\n"
                             "       DigitImageMaker --sheets <font file> <output folder>\n");
        return 2;
    }
    kmtools::RgbaImage canvas(kImageWidth, kImageHeight);
    for (size_t i = 0; i < canvas.pixels.size(); i += 4) {
        canvas.pixels[i] = canvas.pixels[i + 1] = canvas.pixels[i + 2] = 255;
    }
    std::string png;
    if (!renderStatisticsGlyphs(argv[1], canvas) || !kmtools::encodePng(canvas, &png) || !writeSource(png, argv[2])) {
        return 1;
    }
    return 0;
}
