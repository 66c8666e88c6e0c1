#pragma once

// Reads one unit type record of a "UNIT" chunk with its component records. Main thread only (the
// component records are announced through the engine log).

#include "src/level/LevelFileStream.h"
#include "src/level/UnitTemplate.h"

#include <vector>

namespace kestrelmoor {

class UnitTemplateReader {
public:
    // Fills unit, a new record. The cost tables of movement records start from baseCosts, the base cost of
    // each tile type loaded.
    static void read(LevelFileStream& stream, const std::vector<int>& baseCosts, UnitTemplate& unit);
};

} // namespace kestrelmoor
