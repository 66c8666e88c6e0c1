#pragma once

// Shared by the bitmap font and label tests: a 64 x 32 sheet of glyph frames in solid colours, written as a
// page image and a ".atlas" text sheet into the fixture's resource folder.

#include "brisquell/gannet/BitmapFont.h"
#include "brisquell/gannet/NodeDrawFixture.h"
#include "gannet/textures/GNTextureCache.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kmtest {

class GlyphSheetFixture : public NodeDrawFixture {
protected:
    struct Glyph {
        const char* name;
        int x, y, width, height;
        std::array<uint8_t, 4> colour;
        // The untrimmed size, when the frame is trimmed.
        int originalWidth = 0, originalHeight = 0;
    };

    // s_A 10 x 16 red, s_B 12 x 20 green, "star" 8 x 8 yellow, s_{ and s_} 4 x 16 white, s_C 6 x 10 blue
    // trimmed out of 10 x 16 (centred), s_period 4 x 4 magenta.
    static const std::vector<Glyph>& glyphs() {
        static const std::vector<Glyph> list = {
            {"s_A", 0, 0, 10, 16, {255, 0, 0, 255}},       {"s_B", 10, 0, 12, 20, {0, 255, 0, 255}},
            {"star", 22, 0, 8, 8, {255, 255, 0, 255}},     {"s_{", 30, 0, 4, 16, {255, 255, 255, 255}},
            {"s_}", 34, 0, 4, 16, {255, 255, 255, 255}},   {"s_C", 38, 0, 6, 10, {0, 0, 255, 255}, 10, 16},
            {"s_period", 44, 0, 4, 4, {255, 0, 255, 255}},
        };
        return list;
    }

    // Writes "<name>.png" and "<name>.atlas"; returns the page texture.
    gannet::GNTexture2D* writeGlyphSheet(const std::string& name) const {
        std::vector<uint8_t> pixels(64 * 32 * 4, 0);
        std::string atlas = name + ".png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
        for (const Glyph& glyph : glyphs()) {
            for (int y = glyph.y; y < glyph.y + glyph.height; ++y) {
                for (int x = glyph.x; x < glyph.x + glyph.width; ++x) {
                    for (size_t channel = 0; channel < 4; ++channel) {
                        pixels[(static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4 + channel] =
                            glyph.colour[channel];
                    }
                }
            }
            atlas += std::string(glyph.name) + "\n  rotate: false\n  xy: " + std::to_string(glyph.x) + ", " +
                     std::to_string(glyph.y) + "\n  size: " + std::to_string(glyph.width) + ", " +
                     std::to_string(glyph.height) + "\n";
            if (glyph.originalWidth > 0) {
                atlas += "  orig: " + std::to_string(glyph.originalWidth) + ", " + std::to_string(glyph.originalHeight) +
                         "\n  offset: " + std::to_string((glyph.originalWidth - glyph.width) / 2) + ", " +
                         std::to_string((glyph.originalHeight - glyph.height) / 2) + "\n";
            }
        }
        writePngPixels(name + ".png", 64, 32, pixels);
        writeText(name + ".atlas", atlas);
        return gannet::GNTextureCache::sharedTextureCache()->addImage((name + ".png").c_str());
    }
};

} // namespace kmtest
