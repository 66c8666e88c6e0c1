#include "gannet/tilemap/GNTMXTilesetInfo.h"

#include "gannet/tilemap/GNTMXFormat.h"

namespace gannet {

GNRect GNTMXTilesetInfo::rectForGID(uint32_t gid) const {
    const uint32_t index = (gid & kGNFlippedMask) - mFirstGid;
    const double spacing = mSpacing;
    const double margin = mMargin;
    // An image narrower than one tile (or one not measured yet) is read as a single column.
    const double step = static_cast<double>(mTileSize.width) + spacing;
    const int perRowRead = step > 0 ? gnTMXTruncateToInt((mImageSize.width - 2.0 * margin + spacing) / step) : 0;
    const auto perRow = static_cast<uint32_t>(perRowRead > 0 ? perRowRead : 1);
    const uint32_t column = index % perRow;
    const uint32_t row = index / perRow;
    return GNRect(static_cast<float>(column * (mTileSize.width + spacing) + margin),
                  static_cast<float>(row * (mTileSize.height + spacing) + margin), mTileSize.width,
                  mTileSize.height);
}

} // namespace gannet
