#pragma once

// One tileset of a TMX map: an image cut into equal tiles, numbered from firstGid. Main thread only.

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNObject.h"

#include <cstdint>
#include <string>

namespace gannet {

class GNTMXTilesetInfo : public GNObject {
public:
    // The tile's rectangle in the image, in pixels; flag bits of the gid are ignored.
    GNRect rectForGID(uint32_t gid) const;

    std::string mName;
    uint32_t mFirstGid = 0;
    // Pixels.
    GNSize mTileSize;
    uint32_t mSpacing = 0;
    uint32_t mMargin = 0;
    std::string mSourceImage;
    // Pixels; zero until a layer drawing from the tileset sets it from its texture.
    GNSize mImageSize;
};

} // namespace gannet
