#pragma once

// Stand-in pictures for the battle map in tests and benchmarks: every frame the map and its tile markers
// ask for, each a coloured hexagon in a 64 x 64 cell of one generated texture ("Grass1" fills its cell, so
// the map has the metrics 32, 64, 48, 31, 62, 16), "Rock2" alone on a second texture, and the digit sheet
// "gfx/numbers.PNG" (also as "gfx/numbersOutlined.PNG", "gfx/numbers4.PNG" and "gfx/numbersOutlinedBig.PNG")
// in the texture cache. Needs a current GL context; main thread only.

#include "gannet/base/GNGeometry.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNImage.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureCache.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace kmtest {

struct PlaceholderFrame {
    const char* name;
    uint8_t r, g, b, a;
    // Radius of the hexagon in its cell; 32 fills it.
    float radius;
};

// The ground fills its cell, the markers are smaller, so that pictures show which marker is where.
inline std::vector<PlaceholderFrame> placeholderMapFrames() {
    return {
        {"Grass1", 60, 140, 60, 255, 32},
        {"Water1", 40, 80, 170, 255, 32},
        {"Occupied", 90, 90, 90, 255, 32},
        {"TileSelectionArea", 255, 230, 80, 140, 30},
        {"UnitSelector", 255, 255, 255, 255, 14},
        {"TileSelectionPosition", 120, 220, 255, 200, 22},
        {"TileSelectionRadarArea", 80, 255, 160, 200, 22},
        {"TileSelectionPositionArea", 160, 200, 255, 200, 26},
        {"TileSelectionPath", 255, 150, 40, 255, 12},
        {"TileSelectionGoal", 255, 40, 40, 255, 16},
        {"TileSelectionTarget", 255, 0, 160, 255, 16},
        {"TileSelectionSupply", 40, 255, 40, 255, 16},
        {"TileSelectionGoalGlow", 255, 120, 120, 200, 26},
        {"TileSelectionTargetGlow", 255, 120, 200, 200, 26},
        {"TileSelectionSupplyGlow", 120, 255, 120, 200, 26},
        {"TileSelectionSpawnGlow", 200, 200, 255, 200, 26},
        {"iconLandActive", 255, 255, 0, 255, 10},
        {"ControllerFieldSelection", 0, 255, 255, 255, 30},
        {"iconPlaceBunkerActive", 160, 100, 40, 255, 10},
        {"RadarDetected1", 0, 255, 0, 255, 8},
        {"SpawnEntrance", 200, 0, 255, 255, 12},
        {"TankWreck", 50, 40, 30, 255, 18},
        {"ShipWreck3", 30, 40, 50, 255, 18},
        {"triangleCost", 255, 255, 255, 255, 10},
        {"SupplyingAnimation04", 230, 160, 40, 255, 10},
    };
}

// A pointy-top hexagon of the radius centred in the cell (rows top first, as the texture takes them).
inline void paintHexagon(std::vector<unsigned char>& pixels, int side, int left, int top, int cell,
                         const PlaceholderFrame& look) {
    const float centre = static_cast<float>(cell) / 2.0f;
    const float halfWidth = look.radius * 0.8660254f;
    for (int y = 0; y < cell; ++y) {
        for (int x = 0; x < cell; ++x) {
            const float dx = std::fabs(static_cast<float>(x) + 0.5f - centre);
            const float dy = std::fabs(static_cast<float>(y) + 0.5f - centre);
            if (dx > halfWidth || dy > look.radius - dx * 0.57735027f) {
                continue;
            }
            unsigned char* p = &pixels[(static_cast<size_t>(top + y) * static_cast<size_t>(side) +
                                        static_cast<size_t>(left + x)) *
                                       4];
            p[0] = look.r;
            p[1] = look.g;
            p[2] = look.b;
            p[3] = look.a;
        }
    }
}

// False when a texture cannot be made.
inline bool registerPlaceholderMapFrames() {
    const std::vector<PlaceholderFrame> frames = placeholderMapFrames();
    std::vector<std::string> names;
    for (const PlaceholderFrame& frame : frames) {
        names.push_back(frame.name);
    }
    // The arrows and the marker animation in light grey.
    for (int direction = 1; direction <= 6; ++direction) {
        names.push_back("RotationArrow" + std::to_string(direction));
        names.push_back("RotationArrow" + std::to_string(direction) + "Press");
    }
    for (int number = 1; number <= 3; ++number) {
        names.push_back("Marker0" + std::to_string(number));
    }
    for (int number = 1; number <= 71; number += 2) {
        names.push_back(std::string("MarkerAnimation") + (number < 10 ? "0" : "") + std::to_string(number));
    }
    constexpr int kCell = 64;
    constexpr int kColumns = 16;
    constexpr int kRows = 8;
    if (names.size() > static_cast<size_t>(kColumns * kRows)) {
        return false;
    }
    std::vector<unsigned char> pixels(static_cast<size_t>(kCell) * kColumns * kCell * kRows * 4, 0);
    for (size_t cell = 0; cell < names.size(); ++cell) {
        const PlaceholderFrame look =
            cell < frames.size() ? frames[cell] : PlaceholderFrame{"", 230, 230, 230, 255, 20};
        paintHexagon(pixels, kCell * kColumns, static_cast<int>(cell % kColumns) * kCell,
                     static_cast<int>(cell / kColumns) * kCell, kCell, look);
    }
    auto* texture = new gannet::GNTexture2D();
    if (!texture->initWithData(pixels.data(), gannet::kGNTexture2DPixelFormat_RGBA8888, kCell * kColumns,
                               kCell * kRows, gannet::GNSize(kCell * kColumns, kCell * kRows))) {
        texture->release();
        return false;
    }
    gannet::GNSpriteFrameCache* cache = gannet::GNSpriteFrameCache::sharedSpriteFrameCache();
    for (size_t cell = 0; cell < names.size(); ++cell) {
        // The cost triangle is smaller than a tile.
        const bool triangle = names[cell] == "triangleCost";
        const gannet::GNRect rect(static_cast<float>(cell % kColumns) * kCell,
                                  static_cast<float>(cell / kColumns) * kCell, triangle ? 20 : kCell,
                                  triangle ? 16 : kCell);
        cache->addSpriteFrame(
            gannet::GNSpriteFrame::createWithTexture(texture, rect, false, gannet::GNPointZero, rect.size),
            names[cell].c_str());
    }
    texture->release();

    auto* second = new gannet::GNTexture2D();
    std::vector<unsigned char> rock(static_cast<size_t>(kCell) * kCell * 4, 0);
    paintHexagon(rock, kCell, 0, 0, kCell, PlaceholderFrame{"Rock2", 120, 120, 120, 255, 32});
    const bool made = second->initWithData(rock.data(), gannet::kGNTexture2DPixelFormat_RGBA8888, kCell,
                                           kCell, gannet::GNSize(kCell, kCell));
    if (made) {
        const gannet::GNRect rect(0, 0, kCell, kCell);
        cache->addSpriteFrame(
            gannet::GNSpriteFrame::createWithTexture(second, rect, false, gannet::GNPointZero, rect.size),
            "Rock2");
    }
    second->release();
    if (!made) {
        return false;
    }

    // Ten white 12 x 18 digit cells, the size the low resolution set's atlas scale asks for.
    std::vector<unsigned char> digits(120 * 18 * 4, 255);
    auto* image = new gannet::GNImage();
    const bool digitsMade =
        image->initWithImageData(digits.data(), static_cast<int>(digits.size()), gannet::GNImage::kFmtRawData,
                                 120, 18, 8) &&
        gannet::GNTextureCache::sharedTextureCache()->addUIImage(image, "gfx/numbers.PNG") != nullptr &&
        // Every unit's gold display lays its number out with the outlined sheet.
        gannet::GNTextureCache::sharedTextureCache()->addUIImage(image, "gfx/numbersOutlined.PNG") != nullptr &&
        // A single-player battle that ends shows its end scene's counters.
        gannet::GNTextureCache::sharedTextureCache()->addUIImage(image, "gfx/numbers4.PNG") != nullptr &&
        gannet::GNTextureCache::sharedTextureCache()->addUIImage(image, "gfx/numbersOutlinedBig.PNG") != nullptr;
    image->release();
    return digitsMade;
}

// A frame of the given size in points over the texture of "Grass1" (registered first), for widgets
// whose layout depends on their frames' sizes.
inline void addSizedFrame(const char* name, float width, float height) {
    gannet::GNSpriteFrameCache* cache = gannet::GNSpriteFrameCache::sharedSpriteFrameCache();
    gannet::GNTexture2D* texture = cache->spriteFrameByName("Grass1")->getTexture();
    const gannet::GNRect rect(0.0f, 0.0f, width, height);
    cache->addSpriteFrame(gannet::GNSpriteFrame::createWithTexture(texture, rect, false, gannet::GNPointZero, rect.size),
                          name);
}

} // namespace kmtest
