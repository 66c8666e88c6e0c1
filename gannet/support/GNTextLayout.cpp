/*
 * Decodes UTF-8 into code points, breaks them into lines by the font's advances and kerning, and
 * blends the glyphs' coverage onto an RGBA bitmap as white. Measuring and drawing share the same
 * layout step, so equal text and wrap width break alike. Lines and pens hold indexes into the
 * text, not characters, so they are valid only with the string they were made from. Drawing goes
 * from lines to whole-pixel pens to rasterised glyphs; the spread variant composes one layer of
 * coverage and replays it at each shift, or falls back to plain repeated draws.
 */
#include "gannet/support/GNTextLayout.h"

#include "gannet/platform/GNPlatformFont.h"
#include "gannet/support/GNConvertUTF.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gannet {

// A valid sequence moves on by its length and a bad one by a single byte, so decoding picks up
// again right after the damage: the bytes 41 FF 42 give A, U+FFFD, B. Null gives an empty string.
std::u32string gnDecodeUtf8(const char* text) {
    std::u32string characters;
    if (!text) {
        return characters;
    }
    const auto* bytes = reinterpret_cast<const UTF8*>(text);
    const UTF8* end = bytes + std::strlen(text);
    while (bytes < end) {
        UTF32 value = 0;
        int length = 0;
        if (decodeUTF8Sequence(bytes, end, value, length) == conversionOK) {
            characters.push_back(value);
            bytes += length;
        } else {
            characters.push_back(kUnicodeReplacementCharacter);
            bytes += 1;
        }
    }
    return characters;
}

// The first character is kerned against 0, not against whatever stands before begin, so a line's
// width does not depend on the line above it. The range excludes end.
float GNTextLayout::runWidth(const std::u32string& text, size_t begin, size_t end) {
    float width = 0.0f;
    char32_t previous = 0;
    for (size_t i = begin; i < end; ++i) {
        width += mFont.kerning(previous, text[i]) + mFont.advance(text[i]);
        previous = text[i];
    }
    return width;
}

// Greedy wrapping of one paragraph. With every advance 10, no kerning and a wrap width of 50, "ab
// cd ef" fills 50 with "ab cd", lets the next blank hang at 60, and stops at "e". The line becomes
// [0, 5) and the next one starts at 6, past the blank.
void GNTextLayout::wrapParagraph(const std::u32string& text, size_t begin, size_t end, float wrapWidth,
                                 std::vector<Line>& lines) {
    auto addLine = [&](size_t lineBegin, size_t lineEnd) {
        size_t visibleEnd = lineEnd;
        // Trailing blanks stay in the line's range but not in its width, so they do not push
        // right-aligned or centred text aside.
        while (visibleEnd > lineBegin && text[visibleEnd - 1] == U' ') {
            --visibleEnd;
        }
        lines.push_back(Line{lineBegin, lineEnd, runWidth(text, lineBegin, visibleEnd)});
    };
    if (wrapWidth <= 0.0f) {
        addLine(begin, end);
        return;
    }
    size_t start = begin;
    for (;;) {
        // Each line is measured afresh with no previous character, as runWidth does, so the two
        // agree on where the edge is.
        float width = 0.0f;
        size_t i = start;
        size_t lastSpace = std::u32string::npos;
        char32_t previous = 0;
        while (i < end) {
            const float step = mFont.kerning(previous, text[i]) + mFont.advance(text[i]);
            // Blanks may hang past the edge; every line keeps at least one character.
            if (width + step > wrapWidth && i > start && text[i] != U' ') {
                break;
            }
            width += step;
            if (text[i] == U' ') {
                lastSpace = i;
            }
            previous = text[i];
            ++i;
        }
        // The rest fits. An empty paragraph also ends here and still gives one line of width 0,
        // which keeps blank lines their height.
        if (i == end) {
            addLine(start, end);
            return;
        }
        size_t next = i;
        // A blank at the very start is no break point, since it would give an empty line; the word
        // is then cut at i. Of several blanks in a row the last one is the break, and addLine
        // leaves the earlier ones out of the width.
        if (lastSpace != std::u32string::npos && lastSpace > start) {
            addLine(start, lastSpace);
            next = lastSpace + 1;
        } else {
            addLine(start, i);
        }
        while (next < end && text[next] == U' ') {
            ++next;
        }
        if (next == end) {
            return;
        }
        start = next;
    }
}

// Line feeds belong to no line, and each paragraph gives at least one: empty text gives one line,
// and "a" followed by a line feed gives two.
std::vector<GNTextLayout::Line> GNTextLayout::layout(const std::u32string& text, float wrapWidth) {
    std::vector<Line> lines;
    size_t begin = 0;
    for (;;) {
        size_t end = text.find(U'\n', begin);
        if (end == std::u32string::npos) {
            wrapParagraph(text, begin, text.size(), wrapWidth, lines);
            return lines;
        }
        wrapParagraph(text, begin, end, wrapWidth, lines);
        begin = end + 1;
    }
}

GNTextSize GNTextLayout::measure(const std::u32string& text, float wrapWidth, int heightLimit) {
    GNTextSize size;
    float widest = 0.0f;
    const std::vector<Line> lines = layout(text, wrapWidth);
    for (const Line& line : lines) {
        widest = std::max(widest, line.width);
    }
    size.width = static_cast<int>(std::ceil(widest));
    size.height = static_cast<int>(lines.size()) * mFont.lineHeight();
    // The cap may cut through a line: three lines of 20 with a limit of 50 give 50, not 40.
    if (heightLimit > 0 && size.height > heightLimit) {
        size.height = heightLimit;
    }
    return size;
}

GNTextSize GNTextLayout::measureSingleRun(const std::u32string& text) {
    std::u32string run;
    run.reserve(text.size());
    for (char32_t character : text) {
        // Line feeds are dropped before measuring, so the characters on either side of one are
        // kerned as neighbours.
        if (character != U'\n') {
            run.push_back(character);
        }
    }
    GNTextSize size;
    size.width = static_cast<int>(std::ceil(runWidth(run, 0, run.size())));
    size.height = mFont.lineHeight();
    return size;
}

void GNTextLayout::draw(const std::u32string& text, const GNTextRect& rect,
                        GNTextHorizontalAlignment alignment, unsigned char* rgba, int bitmapWidth,
                        int bitmapHeight) {
    drawLines(layout(text, static_cast<float>(rect.width)), text, rect, alignment, rgba, bitmapWidth, bitmapHeight);
}

// A spread of 1 means nine draws, and 0 goes straight to the loop for one. Lines are laid out once
// because a shift changes the rectangle's place and not its width. When the layer is refused, no
// pixel has been touched yet, so the loop starts from the same bitmap.
void GNTextLayout::drawSpread(const std::u32string& text, const GNTextRect& rect,
                              GNTextHorizontalAlignment alignment, unsigned char* rgba, int bitmapWidth,
                              int bitmapHeight, int spread) {
    const std::vector<Line> lines = layout(text, static_cast<float>(rect.width));
    if (spread > 0 &&
        drawSpreadLayer(text, lines, rect, alignment, rgba, bitmapWidth, bitmapHeight, spread)) {
        return;
    }
    GNTextRect shifted = rect;
    // The shift right is the outer loop and the shift down the inner one; drawSpreadLayer must
    // keep this order, because rounding makes the result depend on it.
    for (int i = 0; i <= 2 * spread; ++i) {
        for (int j = 0; j <= 2 * spread; ++j) {
            shifted.x = rect.x + i;
            shifted.y = rect.y + j;
            drawLines(lines, text, shifted, alignment, rgba, bitmapWidth, bitmapHeight);
        }
    }
}

// Composing white over a pixel does not associate under rounding, so every draw's coverage still goes
// over the bitmap on its own and in the draws' order; what is saved is laying out and rasterising each
// draw, and the per-character walk: a draw is one pass over rows of coverage.
bool GNTextLayout::drawSpreadLayer(const std::u32string& text, const std::vector<Line>& lines,
                                   const GNTextRect& rect, GNTextHorizontalAlignment alignment,
                                   unsigned char* rgba, int bitmapWidth, int bitmapHeight, int spread) {
    if (bitmapWidth <= 0 || bitmapHeight <= 0) {
        return true;
    }
    std::vector<Pen> pens;
    placePens(lines, text, rect, alignment, pens);
    // A pen rounded half-way could land elsewhere once shifted: then each draw is made as it is.
    std::vector<Pen> shiftedPens;
    GNTextRect shifted = rect;
    // Only shifts to the right need checking: baselines are sums of whole numbers, and which lines
    // are dropped does not depend on the rectangle's position. Both lists therefore have the same
    // length and order.
    for (int i = 1; i <= 2 * spread; ++i) {
        shifted.x = rect.x + i;
        shiftedPens.clear();
        placePens(lines, text, shifted, alignment, shiftedPens);
        for (size_t k = 0; k < pens.size(); ++k) {
            // For example, a pen at -0.5 rounds to -1, but shifted by 1 it is 0.5 and rounds to 1,
            // where moving the layer would put it at 0.
            if (shiftedPens[k].x != pens[k].x + i) {
                return false;
            }
        }
    }

    // The unshifted draw's coverage over every place some shift brings into the bitmap. Where characters
    // overlap, the first one's coverage is in the layer and the later ones follow it, in order.
    const int reach = 2 * spread;
    // Layer column c lands on bitmap column c - reach + i at shift i, and rows work likewise with
    // j. With a reach of 2, layer column 0 stands for bitmap column -2, which comes into view at
    // shift 2.
    const int layerWidth = bitmapWidth + reach;
    const int layerHeight = bitmapHeight + reach;
    std::vector<unsigned char> layer(static_cast<size_t>(layerWidth) * layerHeight, 0);
    struct Overlap {
        int x;
        int y;
        unsigned char coverage;
    };
    std::vector<Overlap> overlaps;
    int minX = layerWidth;
    int maxX = -1;
    int minY = layerHeight;
    int maxY = -1;
    for (const Pen& pen : pens) {
        GNGlyphCoverage glyph;
        if (!mFont.rasterize(text[pen.character], glyph)) {
            continue;
        }
        const int left = pen.x + glyph.left + reach;
        const int top = pen.baseline - glyph.top + reach;
        for (int row = 0; row < glyph.rows; ++row) {
            const int y = top + row;
            if (y < 0 || y >= layerHeight) {
                continue;
            }
            for (int column = 0; column < glyph.width; ++column) {
                const int x = left + column;
                const unsigned char coverage =
                    glyph.coverage[static_cast<size_t>(row) * glyph.pitch + column];
                if (x < 0 || x >= layerWidth || coverage == 0) {
                    continue;
                }
                unsigned char& first = layer[static_cast<size_t>(y) * layerWidth + x];
                // Zero can mark an empty place because zero coverage was skipped above.
                if (first == 0) {
                    first = coverage;
                } else {
                    overlaps.push_back(Overlap{x, y, coverage});
                }
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    // No glyph left a mark, as with blank text, so the bitmap is already right and the fallback is
    // not needed.
    if (maxX < 0) {
        return true;
    }

    const size_t pixelCount = static_cast<size_t>(bitmapWidth) * bitmapHeight;
    std::vector<unsigned char> alpha(pixelCount);
    // The blend reads nothing but the alpha channel, so one byte per pixel is enough until the
    // end.
    for (size_t p = 0; p < pixelCount; ++p) {
        alpha[p] = rgba[p * 4 + 3];
    }
    // Pixels some coverage reached: only those take the white.
    std::vector<unsigned char> reached(pixelCount, 0);
    // White over what is there; no coverage leaves the pixel as it is.
    const auto over = [](unsigned pixel, unsigned coverage) {
        // Adding 127 rounds to nearest: coverage 128 over 128 gives 128 + 16383 / 255 = 192. The
        // sum cannot pass 255. The formula must stay equal to the one in drawLines, or the two
        // ways of drawing would give different bytes.
        return static_cast<unsigned char>(coverage + (pixel * (255 - coverage) + 127) / 255);
    };
    for (int i = 0; i <= reach; ++i) {
        // Layer columns whose place at this shift is inside the bitmap.
        const int firstColumn = std::max(minX, reach - i);
        // With a bitmap 10 wide and a reach of 2, columns 2 to 11 are in view at shift 0 and
        // columns 0 to 9 at shift 2, narrowed to the columns that hold coverage.
        const int lastColumn = std::min(maxX, bitmapWidth - 1 + reach - i);
        for (int j = 0; j <= reach; ++j) {
            // The range is empty when this shift leaves the marks outside the bitmap; the test
            // also keeps a negative count from becoming a huge size_t.
            if (firstColumn <= lastColumn) {
                const size_t count = static_cast<size_t>(lastColumn - firstColumn + 1);
                for (int y = minY; y <= maxY; ++y) {
                    const int targetY = y - reach + j;
                    if (targetY < 0 || targetY >= bitmapHeight) {
                        continue;
                    }
                    const size_t target =
                        static_cast<size_t>(targetY) * bitmapWidth + (firstColumn - reach + i);
                    const unsigned char* source =
                        layer.data() + static_cast<size_t>(y) * layerWidth + firstColumn;
                    unsigned char* pixels = alpha.data() + target;
                    unsigned char* marks = reached.data() + target;
                    for (size_t n = 0; n < count; ++n) {
                        pixels[n] = over(pixels[n], source[n]);
                        marks[n] |= source[n];
                    }
                }
            }
            // The overlaps must follow the layer within the same shift: a pixel then takes its
            // coverages in character order before the next draw begins.
            for (const Overlap& overlap : overlaps) {
                const int x = overlap.x - reach + i;
                const int y = overlap.y - reach + j;
                if (x >= 0 && x < bitmapWidth && y >= 0 && y < bitmapHeight) {
                    const size_t p = static_cast<size_t>(y) * bitmapWidth + x;
                    alpha[p] = over(alpha[p], overlap.coverage);
                    reached[p] = 1;
                }
            }
        }
    }
    for (size_t p = 0; p < pixelCount; ++p) {
        // Unreached pixels keep their colours, which need not equal their alpha; writing all of
        // them back would turn those grey.
        if (reached[p] != 0) {
            std::memset(rgba + p * 4, alpha[p], 4);
        }
    }
    return true;
}

void GNTextLayout::placePens(const std::vector<Line>& lines, const std::u32string& text,
                             const GNTextRect& rect, GNTextHorizontalAlignment alignment,
                             std::vector<Pen>& pens) {
    const int lineHeight = mFont.lineHeight();
    const int ascent = mFont.ascent();
    for (size_t k = 0; k < lines.size(); ++k) {
        const int offsetY = static_cast<int>(k) * lineHeight;
        // What counts is where a line starts: with a height of 50 and lines of 20, the lines at 0,
        // 20 and 40 are placed, and the last may run past the rectangle.
        if (offsetY >= rect.height) {
            break;
        }
        const Line& line = lines[k];
        const int lineWidth = static_cast<int>(std::ceil(line.width));
        int offsetX = 0;
        // In a rectangle 100 wide, a line of 60 starts at 40 when right-aligned and at 20 when
        // centred. A line wider than the rectangle gets a negative offset and sticks out on the
        // left.
        if (alignment == GNTextHorizontalAlignment::Right) {
            offsetX = rect.width - lineWidth;
        } else if (alignment == GNTextHorizontalAlignment::Centre) {
            offsetX = (rect.width - lineWidth) / 2;
        }
        const int baseline = rect.y + offsetY + ascent;
        float pen = static_cast<float>(rect.x + offsetX);
        char32_t previous = 0;
        for (size_t i = line.begin; i < line.end; ++i) {
            pen += mFont.kerning(previous, text[i]);
            previous = text[i];
            // Just the stored position is rounded; the running pen keeps its fraction so errors do
            // not add up. Advances of 7.4 from 0 give 0, 7, 15, where adding rounded steps would
            // give 14.
            pens.push_back(Pen{i, static_cast<int>(std::lround(pen)), baseline});
            pen += mFont.advance(text[i]);
        }
    }
}

// Blends glyph by glyph straight into the bitmap, so where glyphs overlap the later one goes over
// the result of the earlier. Clipping is per pixel, so a glyph partly outside still shows its
// inner part.
void GNTextLayout::drawLines(const std::vector<Line>& lines, const std::u32string& text,
                             const GNTextRect& rect, GNTextHorizontalAlignment alignment, unsigned char* rgba,
                             int bitmapWidth, int bitmapHeight) {
    std::vector<Pen> pens;
    placePens(lines, text, rect, alignment, pens);
    for (const Pen& pen : pens) {
        GNGlyphCoverage glyph;
        if (!mFont.rasterize(text[pen.character], glyph)) {
            continue;
        }
        const int left = pen.x + glyph.left;
        const int top = pen.baseline - glyph.top;
        for (int row = 0; row < glyph.rows; ++row) {
            const int y = top + row;
            if (y < 0 || y >= bitmapHeight) {
                continue;
            }
            for (int column = 0; column < glyph.width; ++column) {
                const int x = left + column;
                if (x < 0 || x >= bitmapWidth) {
                    continue;
                }
                // Rows of coverage lie pitch bytes apart, which need not equal the glyph's width.
                const unsigned coverage = glyph.coverage[static_cast<size_t>(row) * glyph.pitch + column];
                // Going on with zero would keep the alpha but overwrite the pixel's colours with
                // it.
                if (coverage == 0) {
                    continue;
                }
                unsigned char* pixel = rgba + (static_cast<size_t>(y) * bitmapWidth + x) * 4;
                // White over what is there: the colours equal alpha, as premultiplied white does.
                const unsigned alpha = coverage + (pixel[3] * (255 - coverage) + 127) / 255;
                pixel[0] = pixel[1] = pixel[2] = pixel[3] = static_cast<unsigned char>(alpha);
            }
        }
    }
}

} // namespace gannet
