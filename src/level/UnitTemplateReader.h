#pragma once

// Reads one unit type record of a "UNIT" chunk with its component records. Main thread only (the
// component records are announced through the engine log).

#include "src/level/LevelFileStream.h"
#include "src/level/UnitTemplate.h"

#include <memory>

namespace kestrelmoor {

class UnitTemplateReader {
public:
    // The cost tables of movement records get one entry per tile type loaded now.
    static std::unique_ptr<UnitTemplate> read(LevelFileStream& stream);
};

} // namespace kestrelmoor
