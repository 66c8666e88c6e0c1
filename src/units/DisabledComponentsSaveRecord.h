#pragma once

#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace kestrelmoor {

// One unit's disabled components in the battle save: the unit's id and, in the unit's component order,
// the (type id, id) of each disabled component that has a type id.
struct DisabledComponentsSaveRecord {
    // Bytes a record takes in the file at least.
    static constexpr int32_t kSmallestSize = 8;

    int32_t unitId = -1;
    std::vector<std::pair<int32_t, int32_t>> components;

    void write(const SaveWriteContext& context) const;
    // False when the stream fails or states more components than it holds.
    bool read(const SaveReadContext& context);
};

} // namespace kestrelmoor
