#pragma once

#include "src/level/TriggerData.h"
#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

// The trigger list's block of the battle save, as plain data: the records in list order, none removed.
struct TriggerSaveRecord {
    // Type codes run from 0 to this.
    static constexpr int32_t kLastTriggerType = 40;

    std::vector<TriggerData> triggers;

    void write(const SaveWriteContext& context) const;
    // False, the list empty, when the stream fails or a record does not check out (a type outside the
    // codes, a callback name that is no identifier, a text too long, more records than the file holds).
    bool read(const SaveReadContext& context);
};

} // namespace kestrelmoor
