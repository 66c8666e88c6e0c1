/*
 * Builds the sprite sheet lists as fresh values, larger ones by appending smaller ones, and moves
 * single entries in and out of the texture and frame caches. Loading finds or makes the texture
 * under the entry's key, then registers the frames on it. Unloading takes the same key in reverse:
 * frames first, then the texture if the cache alone still holds it. The default pixel format is
 * state shared with other texture loads, so it is changed only around one load.
 */
#include "src/menus/SpriteSheets.h"

#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/textures/GNTextureCache.h"
#include "service/graphics/SpriteSheetLoader.h"

namespace kestrelmoor {

namespace {

constexpr int32_t kFullColour = gannet::kGNTexture2DPixelFormat_RGBA8888;
constexpr int32_t kHalfColour = gannet::kGNTexture2DPixelFormat_RGBA4444;
// Its tiles meet edge to edge on a turned map: filtering would blend in their neighbours on the page.
constexpr const char* kNearestFilteredSheet = "gfx/tileset";

void append(SpriteSheetGroup& group, const SpriteSheetGroup& more) {
    group.insert(group.end(), more.begin(), more.end());
}

// Loading and unloading both build the cache key here, so they agree on it: "gfx/tileset" becomes
// "gfx/tileset.png".
std::string textureKey(const SpriteSheetEntry& entry) {
    return entry.name + ".png";
}

} // namespace

SpriteSheetGroup getMapSpriteSheets() {
    return {{"gfx/tileset", kFullColour}, {"gfx/mapobjects", kFullColour}};
}

// Two map sheets, four unit sheets and three more make nine entries, whatever level is passed.
SpriteSheetGroup getBattleSpriteSheets(int32_t /*resolutionLevel*/) {
    SpriteSheetGroup group = getMapSpriteSheets();
    append(group, getLowMemoryUnitSpriteSheets());
    append(group,
           {{"gfx/explosions", kHalfColour}, {"gfx/Destroyed", kHalfColour}, {"gfx/hudGame", kFullColour}});
    return group;
}

SpriteSheetGroup getMenuSpriteSheets() {
    return {{"gfx/factions", kFullColour}, {"gfx/hudMenu", kFullColour}, {"gfx/playMore", kFullColour}};
}

SpriteSheetGroup getArtworkSpriteSheets() {
    return {{"gfx/artwork", kFullColour}};
}

// Only level 0 selects the single sheet; every other value, negative ones included, gets the
// four-sheet set.
SpriteSheetGroup getMissionSpriteSheets(int32_t resolutionLevel) {
    if (resolutionLevel == 0) {
        return {{"gfx/missions", kFullColour}};
    }
    return {{"gfx/missions1", kFullColour},
            {"gfx/missions2", kFullColour},
            {"gfx/missions3", kFullColour},
            {"gfx/missions4", kFullColour}};
}

SpriteSheetGroup getGlobalHudSpriteSheets() {
    SpriteSheetGroup group = getArtworkSpriteSheets();
    group.push_back({"gfx/hudGlobal", kFullColour});
    return group;
}

SpriteSheetGroup getStartupSpriteSheets(int32_t /*resolutionLevel*/) {
    SpriteSheetGroup group = getMenuSpriteSheets();
    append(group, getGlobalHudSpriteSheets());
    return group;
}

// Three menu sheets and nine battle sheets, twelve in all; the 0 has no effect on the battle list.
SpriteSheetGroup getMenuAndBattleSpriteSheets() {
    SpriteSheetGroup group = getMenuSpriteSheets();
    append(group, getBattleSpriteSheets(0));
    return group;
}

SpriteSheetGroup getLowMemoryUnitSpriteSheets() {
    return {{"gfx/JP-Units", kHalfColour},
            {"gfx/US-Units", kHalfColour},
            {"gfx/JP-Units_Ships", kHalfColour},
            {"gfx/US-Units_Ships", kHalfColour}};
}

// Takes the full file name with its extension and sets no pixel format, unlike
// loadSpriteSheetEntry.
gannet::GNTexture2D* getSheetTexture(const std::string& fileName) {
    gannet::GNTextureCache* cache = gannet::GNTextureCache::sharedTextureCache();
    gannet::GNTexture2D* texture = cache->textureForKey(fileName.c_str());
    return texture ? texture : cache->addImage(fileName.c_str());
}

bool loadSpriteSheetEntry(const SpriteSheetEntry& entry) {
    gannet::GNTextureCache* cache = gannet::GNTextureCache::sharedTextureCache();
    const std::string key = textureKey(entry);
    gannet::GNTexture2D* texture = cache->textureForKey(key.c_str());
    if (!texture) {
        // Has to be set before addImage, which takes no format argument of its own. A cached
        // texture skips this block, so the entry's format does not change it.
        gannet::GNTexture2D::setDefaultAlphaPixelFormat(
            static_cast<gannet::GNTexture2DPixelFormat>(entry.pixelFormat));
        texture = cache->addImage(key.c_str());
        if (texture && entry.name == kNearestFilteredSheet) {
            texture->setAliasTexParameters();
        }
        // Runs after a failed load too; otherwise a half-colour entry would leave RGBA4444 as the
        // default for later textures.
        gannet::GNTexture2D::setDefaultAlphaPixelFormat(gannet::kGNTexture2DPixelFormat_RGBA8888);
    }
    return texture && mvutil::loadSpriteSheet(entry.name, texture, 0);
}

void unloadSpriteSheetEntry(const SpriteSheetEntry& entry) {
    gannet::GNTextureCache* cache = gannet::GNTextureCache::sharedTextureCache();
    gannet::GNTexture2D* texture = cache->textureForKey(textureKey(entry).c_str());
    if (!texture) {
        return;
    }
    // Done before the reference test, so that a reference held through these frames no longer
    // counts.
    gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromTexture(texture);
    // The cache's own reference is the last one.
    if (texture->isSingleReference()) {
        cache->removeTexture(texture);
    }
}

} // namespace kestrelmoor
