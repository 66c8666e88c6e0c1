#pragma once

// The fixed lists of sprite sheets each place of the game needs (splash, menus, level selection, battle),
// each sheet with the pixel format its texture is made in, and how one sheet of a list is loaded and let go.
// Main thread only.

#include "gannet/textures/GNTexture2D.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrelmoor {

struct SpriteSheetEntry {
    // Folder and base name without extension ("gfx/tileset"): the texture is the name + ".png", the frame
    // description is found from the name by the sheet loader.
    std::string name;
    // 0 (RGBA8888) or 6 (RGBA4444), in the engine's numbering.
    int32_t pixelFormat = gannet::kGNTexture2DPixelFormat_RGBA8888;
};

using SpriteSheetGroup = std::vector<SpriteSheetEntry>;

SpriteSheetGroup getMapSpriteSheets();
// The map sheets, the unit, ship, explosion and wreck sheets in RGBA4444, then the battle interface.
SpriteSheetGroup getBattleSpriteSheets(int32_t resolutionLevel);
SpriteSheetGroup getMenuSpriteSheets();
SpriteSheetGroup getArtworkSpriteSheets();
// The low set has one mission sheet, the others four.
SpriteSheetGroup getMissionSpriteSheets(int32_t resolutionLevel);
SpriteSheetGroup getGlobalHudSpriteSheets();
SpriteSheetGroup getStartupSpriteSheets(int32_t resolutionLevel);
SpriteSheetGroup getMenuAndBattleSpriteSheets();
SpriteSheetGroup getLowMemoryUnitSpriteSheets();

// The texture cached under that name, else the texture loaded through the texture cache; null when it
// cannot be loaded.
gannet::GNTexture2D* getSheetTexture(const std::string& fileName);

// Registers the sheet's frames. A texture already cached is used as it is; otherwise it is made in the
// entry's pixel format ("gfx/tileset" with nearest filtering) and the default format goes back to
// RGBA8888. False when the texture cannot be loaded.
bool loadSpriteSheetEntry(const SpriteSheetEntry& entry);
// Removes the frames on the sheet's texture, and the texture from the cache when nothing else holds it.
void unloadSpriteSheetEntry(const SpriteSheetEntry& entry);

} // namespace kestrelmoor
