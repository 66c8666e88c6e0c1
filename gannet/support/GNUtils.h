#pragma once

#include <cstdint>

namespace gannet {

// The smallest power of two not below x; 0 for 0 and for values above 2 to the power 63.
uint64_t gnNextPOT(uint64_t x);

} // namespace gannet
