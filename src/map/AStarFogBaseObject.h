#pragma once

#include <cstdint>

namespace kestrelmoor {

// What a breadth-first walk over fog tiles marks on each of them. Main thread only.
class AStarFogBaseObject {
public:
    virtual void reset() { visited = 0; }
    virtual ~AStarFogBaseObject() = default;

    // 1 once the current walk has reached the tile.
    int32_t visited = 0;
};

} // namespace kestrelmoor
