/*
 * Draws the digit sheets from a font and writes each as a PNG. writeDigitSheets opens one painter
 * and passes it through the table of sheets; for each, drawSheet searches the largest type size
 * that fits, draws each glyph in a cell image of its own, adds the outline if wanted and copies
 * the cell into the row. The painter keeps the size set last, so the search has to run before the
 * glyphs are placed.
 */
#include "tools/digit_image/DigitSheets.h"

#include "tools/common/GlyphPainter.h"
#include "tools/common/OutputFile.h"
#include "tools/common/PngFile.h"

#include <algorithm>

namespace digitimage {

namespace {

// The cells past '9' (':', ';', '<', '='): times and plus signs for prefixes, point and comma where the
// number labels put the separators ("=" and "<" on most sheets, ";" and ":" on numbers4).
constexpr char kSeparatorsAtEnd[] = "0123456789\xd7+.,";
// Ten digits and four signs make the 14 cells; drawSheet indexes the string by cell, so a shorter
// one would be read past its end. The escape \xd7 stops at the plus sign because that is no hex
// digit.
constexpr char kSeparatorsInMiddle[] = "0123456789.,\xd7+";

// Alpha of every pixel raised to the strongest coverage within the radius: the outline's shape.
kmtools::RgbaImage dilated(const kmtools::RgbaImage& glyphs, int radius) {
    // The new image starts as zeros, so the outline is black and only its alpha has to be set.
    kmtools::RgbaImage outline(glyphs.width, glyphs.height);
    for (int y = 0; y < glyphs.height; ++y) {
        for (int x = 0; x < glyphs.width; ++x) {
            uint8_t strongest = 0;
            for (int dy = -radius; dy <= radius; ++dy) {
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int sx = x + dx;
                    const int sy = y + dy;
                    // The added radius rounds the disc outwards: radius 1 accepts sums up to 2 and
                    // covers the full 3 x 3 block, radius 2 accepts up to 6 and covers 5 x 5
                    // without its corners.
                    if (dx * dx + dy * dy > radius * radius + radius || sx < 0 || sy < 0 || sx >= glyphs.width ||
                        sy >= glyphs.height) {
                        continue;
                    }
                    strongest = std::max(strongest, glyphs.at(sx, sy)[3]);
                }
            }
            outline.at(x, y)[3] = strongest;
        }
    }
    return outline;
}

// White glyphs over the outline (black), straight alpha.
void layGlyphsOverOutline(kmtools::RgbaImage& glyphs, const kmtools::RgbaImage& outline) {
    for (int y = 0; y < glyphs.height; ++y) {
        for (int x = 0; x < glyphs.width; ++x) {
            uint8_t* pixel = glyphs.at(x, y);
            const unsigned front = pixel[3];
            const unsigned back = outline.at(x, y)[3];
            const unsigned alpha = front + back * (255 - front) / 255;
            // The outline adds no white, so the glyph's share of the alpha is the grey level:
            // front 128 over back 255 gives alpha 255 and grey 128.
            const unsigned white = alpha ? 255 * front / alpha : 0;
            pixel[0] = pixel[1] = pixel[2] = static_cast<uint8_t>(white);
            pixel[3] = static_cast<uint8_t>(alpha);
        }
    }
}

bool drawSheet(const DigitSheet& sheet, kmtools::GlyphPainter& painter, kmtools::RgbaImage* image) {
    const int cellWidth = sheet.cellWidthPoints * kDigitSheetScale;
    const int cellHeight = sheet.cellHeightPoints * kDigitSheetScale;
    // A cell of 20 pixels gets an outline of 1 pixel, one of 40 pixels an outline of 2.
    const int outlineRadius = sheet.outlined ? std::max(1, cellHeight / 14) : 0;
    // One transparent pixel around every glyph, the outline inside the cell.
    const int margin = 1 + outlineRadius;
    const int innerWidth = cellWidth - 2 * margin;
    const int innerHeight = cellHeight - 2 * margin;

    // The largest size at which every glyph fits its cell.
    int size = innerHeight * 3 / 2;
    // The search starts above the cell height because a glyph's ink is usually shorter than its em
    // square. With a cell of 12 x 18 and margin 1 the inner box is 10 x 16 and the first size
    // tried is 24; 5 is the smallest one accepted.
    for (; size > 4; --size) {
        painter.setPixelSize(0, size);
        bool fits = true;
        for (int cell = 0; cell < kDigitSheetCells && fits; ++cell) {
            int left = 0, top = 0, width = 0, rows = 0;
            fits = painter.glyphBox(sheet.glyphs[cell], &left, &top, &width, &rows) && width <= innerWidth &&
                   rows <= innerHeight;
        }
        if (fits) {
            break;
        }
    }
    if (size <= 4) {
        return false;
    }
    // Digits stand centred in the cell; the other glyphs share their baseline.
    int zeroLeft = 0, digitTop = 0, zeroWidth = 0, zeroRows = 0;
    painter.glyphBox('0', &zeroLeft, &digitTop, &zeroWidth, &zeroRows);
    // With margin 1, inner height 16 and a '0' of 12 rows that reaches 12 above the baseline, this
    // is 1 + 2 + 12 = 15, so the digit fills rows 3 to 14.
    const int baseline = margin + (innerHeight - zeroRows) / 2 + digitTop;

    *image = kmtools::RgbaImage(cellWidth * kDigitSheetCells, cellHeight);
    const uint8_t white[3] = {255, 255, 255};
    for (int cell = 0; cell < kDigitSheetCells; ++cell) {
        int left = 0, top = 0, width = 0, rows = 0;
        if (!painter.glyphBox(sheet.glyphs[cell], &left, &top, &width, &rows)) {
            return false;
        }
        // Glyphs clipped to their own cell, never leaking into the next one.
        kmtools::RgbaImage cellImage(cellWidth, cellHeight);
        // Moves a glyph that would leave the inner box just far enough to stay inside. With the
        // baseline at 15, a comma of 5 rows with top 2 may go no lower than 1 + 16 - 5 + 2 = 14.
        // The size search made sure that rows fits, so the lower limit never exceeds the upper
        // one.
        const int baselineInCell = std::clamp(baseline, margin + top, margin + innerHeight - rows + top);
        // Subtracting left puts the ink, not the pen, in the middle of the cell.
        painter.draw(cellImage, std::string(1, sheet.glyphs[cell]), (cellWidth - width) / 2 - left, baselineInCell,
                     white);
        if (sheet.outlined) {
            // The outline is complete before the glyphs are changed, so it is taken from their
            // original alpha.
            layGlyphsOverOutline(cellImage, dilated(cellImage, outlineRadius));
        }
        for (int y = 0; y < cellHeight; ++y) {
            for (int x = 0; x < cellWidth; ++x) {
                std::copy_n(cellImage.at(x, y), 4, image->at(cell * cellWidth + x, y));
            }
        }
    }
    return true;
}

} // namespace

// Built on the first call and kept, so the reference stays valid. The sizes are points; drawSheet
// doubles them.
const std::vector<DigitSheet>& digitSheets() {
    static const std::vector<DigitSheet> sheets = {
        {"gfx/numbers.PNG", 6, 9, false, kSeparatorsAtEnd},
        {"gfx/numbers4.PNG", 15, 23, false, kSeparatorsInMiddle},
        {"gfx/numbersOutlined.PNG", 7, 10, true, kSeparatorsAtEnd},
        {"gfx/numbersOutlinedBig.PNG", 14, 20, true, kSeparatorsAtEnd},
        {"gfx/numbersBig.PNG", 34, 46, false, kSeparatorsAtEnd},
    };
    return sheets;
}

bool writeDigitSheets(const std::string& fontPath, const std::string& outputFolder, std::string* error) {
    kmtools::GlyphPainter painter;
    if (!painter.open(fontPath, error)) {
        return false;
    }
    if (!kmtools::makeFolders(outputFolder + "/gfx")) {
        *error = outputFolder + "/gfx: cannot make the folder";
        return false;
    }
    // Sheets are written one by one, so after a failure the earlier ones are already in place.
    for (const DigitSheet& sheet : digitSheets()) {
        kmtools::RgbaImage image;
        std::string png;
        if (!drawSheet(sheet, painter, &image) || !kmtools::encodePng(image, &png)) {
            *error = std::string(sheet.fileName) + ": the font cannot draw its glyphs";
            return false;
        }
        if (!kmtools::writeFileReplacing(outputFolder + "/" + sheet.fileName, png, error)) {
            return false;
        }
    }
    return true;
}

} // namespace digitimage
