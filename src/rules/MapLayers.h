#pragma once

// How the layers that units stand on meet: 6 submerged submarines, 8 ground and sea units, 10 landed
// aircraft, 12 flying aircraft. Any thread.

#include "src/object/MessageAndTaskIds.h"

#include <cstdint>

namespace kestrelmoor {

// Layers 8 and 10 count as one.
inline bool isSameLayer(int32_t layerA, int32_t layerB) {
    return layerA == layerB || (layerA == kGroundLayer && layerB == kLowAirLayer) ||
           (layerA == kLowAirLayer && layerB == kGroundLayer);
}

} // namespace kestrelmoor
