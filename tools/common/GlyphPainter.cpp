/*
 * Loads one font face through FreeType and turns text either into pixel measurements or into
 * coverage blended into an RGBA image. open has to succeed first and setPixelSize has to follow
 * it, because the size belongs to the face and a newly opened face has none chosen yet. Without a
 * face the other methods return 0 or false, or draw nothing.
 */
#include "tools/common/GlyphPainter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace kmtools {

// The face is released before the library, because FT_Done_FreeType also frees the faces the
// library still holds.
GlyphPainter::~GlyphPainter() {
    if (mFace) {
        FT_Done_Face(mFace);
    }
    if (mLibrary) {
        FT_Done_FreeType(mLibrary);
    }
}

bool GlyphPainter::open(const std::string& fontPath, std::string* error) {
    if (!mLibrary && FT_Init_FreeType(&mLibrary) != 0) {
        // Reset so that the destructor skips it and a later open tries to start FreeType again.
        mLibrary = nullptr;
        *error = "cannot start FreeType";
        return false;
    }
    // The earlier face is closed before the new one is tried, so a failed open leaves the painter
    // without a face and not with the old font.
    if (mFace) {
        FT_Done_Face(mFace);
        mFace = nullptr;
    }
    if (FT_New_Face(mLibrary, fontPath.c_str(), 0, &mFace) != 0) {
        mFace = nullptr;
        *error = fontPath + ": cannot use the font";
        return false;
    }
    return true;
}

bool GlyphPainter::setPixelSize(int width, int height) {
    return mFace && FT_Set_Pixel_Sizes(mFace, static_cast<FT_UInt>(std::max(width, 0)),
                                       static_cast<FT_UInt>(std::max(height, 1))) == 0;
}

int GlyphPainter::measure(const std::string& text) {
    int advance = 0;
    // Read as unsigned so that a Latin-1 byte such as 0xD7 asks for code 215 and not for a
    // negative one.
    for (unsigned char character : text) {
        if (mFace && FT_Load_Char(mFace, character, FT_LOAD_DEFAULT) == 0) {
            // Advances come in 1/64 pixel, so 640 becomes 10. Each is cut to whole pixels before
            // it is added, as draw does with its pen.
            advance += static_cast<int>(mFace->glyph->advance.x >> 6);
        }
    }
    return advance;
}

int GlyphPainter::ascender() const {
    return mFace ? static_cast<int>(mFace->size->metrics.ascender >> 6) : 0;
}

int GlyphPainter::descender() const {
    return mFace ? static_cast<int>(mFace->size->metrics.descender >> 6) : 0;
}

bool GlyphPainter::glyphBox(char character, int* left, int* top, int* width, int* rows) {
    if (!mFace || FT_Load_Char(mFace, static_cast<unsigned char>(character), FT_LOAD_RENDER) != 0) {
        return false;
    }
    const FT_GlyphSlot slot = mFace->glyph;
    *left = slot->bitmap_left;
    *top = slot->bitmap_top;
    *width = static_cast<int>(slot->bitmap.width);
    *rows = static_cast<int>(slot->bitmap.rows);
    return true;
}

void GlyphPainter::draw(RgbaImage& image, const std::string& text, int x, int baseline, const uint8_t colour[3]) {
    if (!mFace) {
        return;
    }
    int pen = x;
    for (unsigned char character : text) {
        if (FT_Load_Char(mFace, character, FT_LOAD_RENDER) != 0) {
            continue;
        }
        const FT_GlyphSlot slot = mFace->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const int px = pen + slot->bitmap_left + static_cast<int>(column);
                // bitmap_top counts upwards from the baseline while image rows count downwards:
                // with baseline 26 and bitmap_top 20 the first ink row lands on row 6.
                const int py = baseline - slot->bitmap_top + static_cast<int>(row);
                if (px < 0 || py < 0 || px >= image.width || py >= image.height) {
                    continue;
                }
                // Rows are pitch bytes apart, which can be more than the bitmap's width.
                const unsigned coverage = bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column];
                if (coverage == 0) {
                    continue;
                }
                // Source over, in straight alpha.
                uint8_t* pixel = image.at(px, py);
                const unsigned backAlpha = pixel[3];
                // White at coverage 128 over opaque black gives alpha 128 + 255 * 127 / 255 = 255
                // and colour 255 * 128 / 255 = 128. Over a transparent pixel the colour stays 255
                // and the alpha becomes 128.
                const unsigned outAlpha = coverage + backAlpha * (255 - coverage) / 255;
                for (int channel = 0; channel < 3; ++channel) {
                    const unsigned mixed =
                        (colour[channel] * coverage + pixel[channel] * backAlpha * (255 - coverage) / 255);
                    pixel[channel] = static_cast<uint8_t>(outAlpha ? mixed / outAlpha : 0);
                }
                pixel[3] = static_cast<uint8_t>(outAlpha);
            }
        }
        pen += static_cast<int>(slot->advance.x >> 6);
    }
}

} // namespace kmtools
