#pragma once

// What every block of a battle save is read with: the stream, the format version the file states and the
// size of the battle's map. Made once where the battle is loaded, as soon as the file has named its level,
// and handed down to every block, so that every place a block names is checked against the same map.
// Main thread only.

#include <cstdint>

namespace kestrelmoor {

class DataInputStream;

class SaveReadContext {
public:
    // A map of no size (blocks that name no place) has no tile on it.
    SaveReadContext(DataInputStream* stream, int32_t version, int32_t mapWidth = 0, int32_t mapHeight = 0);

    DataInputStream* stream() const { return mStream; }
    int32_t version() const { return mVersion; }

    bool isOnMap(int32_t column, int32_t row) const;
    // On the map, or (-1, -1): no tile, as the game writes a place it does not have.
    bool isOnMapOrNone(int32_t column, int32_t row) const;

private:
    DataInputStream* mStream;
    int32_t mVersion;
    int32_t mMapWidth;
    int32_t mMapHeight;
};

} // namespace kestrelmoor
