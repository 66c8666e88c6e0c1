#pragma once

// The platform's side of text rendering: finding fonts and rasterising single characters. Layout and
// drawing into bitmaps stay in the engine; the Linux platform layer implements only this.

#include <memory>

namespace gannet {

// Coverage of one rasterised character, valid until the font rasterises the next one.
struct GNGlyphCoverage {
    int left = 0; // from the pen position to the bitmap's first column, pixels
    int top = 0;  // from the baseline up to the bitmap's first row, pixels
    int width = 0;
    int rows = 0;
    int pitch = 0; // bytes from one row to the next
    const unsigned char* coverage = nullptr;
};

// One font at one pixel size.
class GNPlatformFont {
public:
    virtual ~GNPlatformFont() = default;

    // Distance between the baselines of two lines, in whole pixels.
    virtual int lineHeight() const = 0;
    // From the top of a line to its baseline, in whole pixels.
    virtual int ascent() const = 0;
    // Horizontal advance of the character in pixels.
    virtual float advance(char32_t character) = 0;
    // Shift of the character when it follows `previous`, in pixels (usually 0 or negative).
    virtual float kerning(char32_t previous, char32_t character) = 0;
    // False when the character has nothing to draw.
    virtual bool rasterize(char32_t character, GNGlyphCoverage& glyph) = 0;
};

// An installed font whose family, full or PostScript name equals the name; null when there is none. The
// game's own font names ("fonts/Merriweather-Bold.ttf", "GillSans") open the installed fonts that stand
// for them.
std::unique_ptr<GNPlatformFont> gnOpenSystemFont(const char* name, float pixelSize);
// A font loaded from a file: the name as a path, or the name with ".ttf" or ".otf"; null when none loads.
std::unique_ptr<GNPlatformFont> gnOpenCustomFont(const char* name, float pixelSize);
// The platform's plain system font; null only when no font is installed at all.
std::unique_ptr<GNPlatformFont> gnOpenDefaultSystemFont(float pixelSize);

} // namespace gannet
