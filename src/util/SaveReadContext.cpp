/*
 * Checks tile positions against the map size given at construction.
 */
#include "src/util/SaveReadContext.h"

namespace kestrelmoor {

SaveReadContext::SaveReadContext(DataInputStream* stream, int32_t version, int32_t mapWidth, int32_t mapHeight)
    : mStream(stream), mVersion(version), mMapWidth(mapWidth), mMapHeight(mapHeight) {}

// Both upper bounds are exclusive: on a 10 by 8 map (9, 7) passes and (10, 7) fails.
bool SaveReadContext::isOnMap(int32_t column, int32_t row) const {
    return column >= 0 && row >= 0 && column < mMapWidth && row < mMapHeight;
}

// Only the full pair means no tile; (-1, 4) fails.
bool SaveReadContext::isOnMapOrNone(int32_t column, int32_t row) const {
    return (column == -1 && row == -1) || isOnMap(column, row);
}

} // namespace kestrelmoor
