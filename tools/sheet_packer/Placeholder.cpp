#include "tools/sheet_packer/Placeholder.h"

#include <algorithm>
#include <cstdint>

namespace sheetpacker {

namespace {

uint32_t nameHash(const std::string& name) {
    uint32_t hash = 2166136261u;
    for (unsigned char character : name) {
        hash = (hash ^ character) * 16777619u;
    }
    return hash;
}

// The rectangle is half-open (x1 and y1 are excluded) and clipped to the image. Pixels are
// overwritten, alpha included, not blended.
void fill(kmtools::RgbaImage& image, int x0, int y0, int x1, int y1, const uint8_t rgba[4]) {
    for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x) {
            std::copy_n(rgba, 4, image.at(x, y));
        }
    }
}

} // namespace

kmtools::RgbaImage drawPlaceholder(const std::string& name, int width, int height, kmtools::GlyphPainter& painter) {
    kmtools::RgbaImage image(width, height);
    const uint32_t hash = nameHash(name);
    // Muted tints, dark enough for white text.
    const uint8_t plate[4] = {static_cast<uint8_t>(60 + (hash & 0x7f)), static_cast<uint8_t>(60 + ((hash >> 8) & 0x7f)),
                              static_cast<uint8_t>(60 + ((hash >> 16) & 0x7f)), 200};
    // Each tint channel lies between 60 and 187 (60 + 127), so the casts lose nothing.
    const uint8_t border[4] = {255, 255, 255, 230};
    fill(image, 0, 0, width, height, plate);
    fill(image, 0, 0, width, 1, border);
    fill(image, 0, height - 1, width, height, border);
    fill(image, 0, 0, 1, height, border);
    fill(image, width - 1, 0, width, height, border);

    // The largest size at which the name fits the plate's width, no smaller than 5 pixels (then clipped).
    int size = std::min(height * 2 / 5, 28);
    // A height of 40 starts at 16; size 5 is accepted unmeasured.
    for (; size > 5; --size) {
        painter.setPixelSize(0, size);
        if (painter.measure(name) <= width - 4) {
            break;
        }
    }
    // Heights up to 12 start below 5 and get no text.
    if (size < 5) {
        return image;
    }
    painter.setPixelSize(0, size);
    const int textWidth = painter.measure(name);
    const int baseline = (height + painter.ascender() + painter.descender()) / 2;
    const uint8_t white[3] = {255, 255, 255};
    painter.draw(image, name, std::max((width - textWidth) / 2, 2), baseline, white);
    return image;
}

} // namespace sheetpacker
