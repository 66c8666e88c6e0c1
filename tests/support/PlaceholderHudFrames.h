#pragma once

// Stand-ins for the unit overlay's pictures in tests and benchmarks: its frames at the sizes of the kit's
// sheet (over the texture of "Grass1", so registerPlaceholderMapFrames comes first) and the two bar images,
// white so that the tint alone gives their colour, "kHudBarWidth" points wide. Main thread only.

#include "gannet/support/GNImage.h"
#include "gannet/textures/GNTextureCache.h"
#include "PlaceholderMapFrames.h"

#include <vector>

namespace kmtest {

constexpr int kHudBarWidth = 100;

// False when the bar images cannot be made.
inline bool registerPlaceholderHudFrames() {
    const struct {
        const char* name;
        float width, height;
    } frames[] = {{"triangle", 22, 20},           {"triangleShot", 22, 20},      {"triangleExtention1", 30, 14},
                  {"triangleExtention2", 50, 14}, {"smallWings", 30, 8},         {"wing", 14, 10},
                  {"attackLeft", 8, 8},           {"supplies icon", 8, 8},       {"countdown icon", 8, 8},
                  {"ammo icon", 8, 8},            {"fuel icon", 8, 8},           {"slot icon", 8, 8},
                  {"triangleFlagNeutral", 12, 12}, {"enemyNeutral", 16, 14},     {"iconAttackActive", 32, 32},
                  {"iconSupplyActive", 32, 32},   {"iconRepairActive", 32, 32},  {"iconCaptureActive", 32, 32},
                  {"iconRestockActive", 32, 32},  {"iconBoardActive", 32, 32},   {"iconBoardShipActive", 32, 32},
                  {"iconBoardBunkerActive", 32, 32}, {"iconAlertActive", 32, 32}};
    for (const auto& frame : frames) {
        addSizedFrame(frame.name, frame.width, frame.height);
    }
    std::vector<unsigned char> white(static_cast<size_t>(kHudBarWidth) * 6 * 4, 255);
    auto* image = new gannet::GNImage();
    bool made = image->initWithImageData(white.data(), static_cast<int>(white.size()), gannet::GNImage::kFmtRawData,
                                         kHudBarWidth, 6, 8);
    for (const char* name : {"gfx/greenBar.PNG", "gfx/neutralBar.PNG"}) {
        made = made && gannet::GNTextureCache::sharedTextureCache()->addUIImage(image, name) != nullptr;
    }
    image->release();
    return made;
}

} // namespace kmtest
