#pragma once

// Reads a ".atlas" sprite sheet (one page) and registers its regions as sprite frames. Main thread only.

#include <string>

namespace gannet {
class GNSpriteFrameCache;
class GNTexture2D;
} // namespace gannet

class SpriteSheetParser_LibGDX {
public:
    // Reads baseName + ".atlas". With no texture the page image named in the file is loaded, next to the
    // file, in the pixel format of its header. False when the file is missing, empty or has no header;
    // true once its regions are read. A region replaces a frame of its name already in the cache.
    static bool parse(const std::string& baseName, gannet::GNTexture2D* texture, gannet::GNSpriteFrameCache* cache,
                      unsigned int flags);
};
