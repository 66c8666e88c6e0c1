#pragma once

#include <cstdint>

namespace mvutil {

// An axis that drives two buttons, one per direction; 0 for none.
struct AxisToButtonMap {
    int32_t negative = 0;
    int32_t positive = 0;
};

} // namespace mvutil
