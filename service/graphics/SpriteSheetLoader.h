#pragma once

// Loads a sprite sheet by its base name (for example "gfx/tileset") and registers its frames, trying the
// ".atlas" text format, then the simple XML format, then the engine's property-list sheet. Main thread only.

#include <string>

namespace gannet {
class GNSpriteFrameCache;
class GNTexture2D;
} // namespace gannet

namespace mvutil {

// Loads baseName + ".png" first; false when it cannot be loaded.
bool loadSpriteSheet(const std::string& baseName, unsigned int flags);
// Into the shared sprite-frame cache.
bool loadSpriteSheet(const std::string& baseName, gannet::GNTexture2D* texture, unsigned int flags);
// A null cache means the shared one. Always true: a sheet none of the readers finds registers nothing (one
// error line names it; formats whose file is absent are skipped silently).
// Flag bit 0 is passed to the simple XML reader (see SpriteSheetParser_SimpleXml).
bool loadSpriteSheet(const std::string& baseName, gannet::GNTexture2D* texture, gannet::GNSpriteFrameCache* cache,
                     unsigned int flags);

} // namespace mvutil
