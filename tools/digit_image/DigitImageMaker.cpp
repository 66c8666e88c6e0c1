// Build-time tool: draws the director's statistics glyphs (".", "/", "0" to "9", 12 x 32 pixels each,
// white on transparent, left to right in a 256 x 32 image) from a font file and writes the PNG as a byte
// array in a C++ source file.
//
//   DigitImageMaker <font file> <output .cpp>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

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

// RGBA rows, top row first; colour is always white, alpha carries the coverage.
using Canvas = std::vector<unsigned char>;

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

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

bool encodePng(const Canvas& canvas, std::vector<unsigned char>& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    std::vector<png_bytep> rows(kImageHeight);
    for (int y = 0; y < kImageHeight; ++y) {
        rows[static_cast<size_t>(y)] =
            const_cast<png_bytep>(&canvas[static_cast<size_t>(y) * kImageWidth * 4]);
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_IHDR(png, info, kImageWidth, kImageHeight, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool writeSource(const std::vector<unsigned char>& png, const char* path) {
    // Written beside the target and renamed, so that an interrupted run leaves no half file for the build.
    const std::string temporary = std::string(path) + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "DigitImageMaker: cannot write %s\n", temporary.c_str());
        return false;
    }
    std::fprintf(file,
                 "// Made by tools/digit_image/DigitImageMaker.cpp at build time; not edited by hand.\n");
    std::fprintf(file, "#include \"gannet/base/GNStatisticsImage.h\"\n\nnamespace gannet {\n\n");
    std::fprintf(file, "const unsigned char kGNStatisticsImagePNG[] = {");
    for (size_t i = 0; i < png.size(); ++i) {
        std::fprintf(file, "%s0x%02x,", i % 16 == 0 ? "\n    " : " ", png[i]);
    }
    std::fprintf(file,
                 "\n};\n\nconst unsigned long kGNStatisticsImagePNGSize = sizeof(kGNStatisticsImagePNG);\n");
    std::fprintf(file, "\n} // namespace gannet\n");
    const bool written = std::fclose(file) == 0;
    if (!written || std::rename(temporary.c_str(), path) != 0) {
        std::fprintf(stderr, "DigitImageMaker: cannot write %s\n", path);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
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
    if (!renderGlyphs(argv[1], canvas) || !encodePng(canvas, png) || !writeSource(png, argv[2])) {
        return 1;
    }
    return 0;
}
