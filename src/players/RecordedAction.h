#pragma once

#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

// One unit action of a recorded turn, as the replay plays it again. Main thread only.
struct RecordedAction {
    // Bytes a record takes in the file at least (an empty int list).
    static constexpr int32_t kSmallestSize = 52;
    // A record's int list never holds more values than this (cargo ids and templates).
    static constexpr int32_t kMostListValues = 1024;

    // 0 to 25.
    int32_t type = -1;
    int32_t unitId = -1;
    int32_t templateId = -1;
    // The target, transporter or builder, or an extra value.
    int32_t otherId = -1;
    int32_t playerId = -1;
    int32_t reserved = 0;
    int32_t column = -1;
    int32_t row = -1;
    // The new rotation of a rotation record.
    int32_t value = -1;
    int32_t squadId = -1;
    // -1 in surrender and transformation records.
    int32_t secondReserved = 0;
    // False when the action was hidden from the other players when it happened.
    bool visible = true;
    // Build records: the cost comes from the builder's ammunition instead of its supply load.
    bool flag = false;
    // Build records: the cost; 16 bits in the file.
    int32_t amount = -1;
    // Spawn-with-cargo records: unit id and template id of each loaded unit, in load order.
    std::vector<int32_t> values;

    void write(const SaveWriteContext& context) const;
    // False when the stream fails or the list is longer than the file.
    bool read(const SaveReadContext& context);

    bool operator==(const RecordedAction& other) const;
};

} // namespace kestrelmoor
