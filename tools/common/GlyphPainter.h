#pragma once

// Text drawn into an RGBA image with FreeType, for the build-time tools (digit sheets, labelled
// placeholders). Coverage is laid over the image in one colour.

#include "tools/common/PngFile.h"

#include <cstdint>
#include <string>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace kmtools {

class GlyphPainter {
public:
    GlyphPainter() = default;
    ~GlyphPainter();
    GlyphPainter(const GlyphPainter&) = delete;
    GlyphPainter& operator=(const GlyphPainter&) = delete;

    // False, with the reason in *error, when the font file cannot be used.
    bool open(const std::string& fontPath, std::string* error);
    // Pixel height of the em square; width 0 keeps the glyphs' proportions.
    bool setPixelSize(int width, int height);

    // Advance of the text in pixels (ASCII and Latin-1 text).
    int measure(const std::string& text);
    // Ascender and descender of the face at the current size, pixels (descender is negative).
    int ascender() const;
    int descender() const;
    // Bounding box of one glyph's ink relative to its pen position on the baseline: left, top (up is
    // positive), width, rows. False when the character has no glyph.
    bool glyphBox(char character, int* left, int* top, int* width, int* rows);

    // Draws the text with its pen starting at (x, baseline); colour is RGB, alpha takes the coverage.
    void draw(RgbaImage& image, const std::string& text, int x, int baseline, const uint8_t colour[3]);

private:
    FT_Library mLibrary = nullptr;
    FT_Face mFace = nullptr;
};

} // namespace kmtools
