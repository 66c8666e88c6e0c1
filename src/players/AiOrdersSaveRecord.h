#pragma once

#include "src/players/OrderRecord.h"
#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

#include <cstdint>
#include <map>
#include <vector>

namespace kestrelmoor {

// The computer player's order section of the battle save, as plain data: the squads' open top-level
// orders, the order-id counter and the three target priority tables the mission script and the defend
// orders filled.
struct AiOrdersSaveRecord {
    // Unit ids in the orders from this version on; the last two flag bytes from kFirstVersionWithAllFlags.
    static constexpr int32_t kFirstVersionWithUnitIds = 8;
    static constexpr int32_t kFirstVersionWithAllFlags = 11;

    int32_t orderIdCounter = 0;
    std::vector<OrderRecord> orders;
    std::map<int32_t, int32_t> templatePriorities;
    std::map<int32_t, int32_t> unitPriorities;
    std::map<int32_t, int32_t> defendPriorities;

    void write(const SaveWriteContext& context) const;
    // False when the stream fails, a count or a list is longer than the bytes left, or a tile lies off the
    // context's map.
    bool read(const SaveReadContext& context);
};

} // namespace kestrelmoor
