#pragma once

#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

#include <cstdint>
#include <string>

namespace gannet {
class GNNode;
}

namespace kestrelmoor {

// A sprite a unit left on the ground, as the battle save keeps it.
struct UnitRemains {
    // Bytes a record takes in the file at least.
    static constexpr int32_t kSmallestSize = 23;

    float x = -1.0f;
    float y = -1.0f;
    float rotation = 0.0f;
    std::string frameName;
    int32_t unitId = -1;
    int32_t templateId = -1;
    // The unit's facing, 0 to 5.
    int32_t direction = -1;
    // Not retained; the remains layer holds it. Not saved.
    gannet::GNNode* sprite = nullptr;

    void write(const SaveWriteContext& context) const;
    // False when the stream fails.
    bool read(const SaveReadContext& context);
};

} // namespace kestrelmoor
