#pragma once

#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

#include <cstdint>

namespace kestrelmoor {

// One unit transformation started in a recorded turn. Main thread only.
struct RecordedTransform {
    // Bytes a record takes in the file.
    static constexpr int32_t kSize = 14;

    int32_t unitId = -1;
    // 16 bits in the file.
    int32_t oldTemplateId = -1;
    int32_t newTemplateId = -1;
    // 8 bits in the file.
    int32_t transformationIndex = 0;
    int32_t resultingUnitId = -1;
    // The transformation places the resulting unit on another tile.
    bool needsTargetTile = false;

    void write(const SaveWriteContext& context) const;
    // False when the stream fails.
    bool read(const SaveReadContext& context);

    bool operator==(const RecordedTransform& other) const;
};

} // namespace kestrelmoor
