#pragma once

#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

// The computer player's squad section of the battle save, as plain data: each squad's wanted numbers of
// camouflaged and fortified units. Saves before format version 7 have no such section.
struct AiSquadsSaveRecord {
    static constexpr int32_t kFirstVersionWithSquads = 7;

    struct Squad {
        int32_t squadId = 0;
        int32_t camouCount = -1;
        int32_t fortifyCount = -1;
    };
    std::vector<Squad> squads;

    // Nothing for a version before 7.
    void write(const SaveWriteContext& context) const;
    // False when the stream fails or states more squads than it holds; no squads and nothing read for a
    // version before 7.
    bool read(const SaveReadContext& context);
};

} // namespace kestrelmoor
