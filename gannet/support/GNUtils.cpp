#include "gannet/support/GNUtils.h"

namespace gannet {

uint64_t gnNextPOT(uint64_t x) {
    x = x - 1;
    x = x | (x >> 1);
    x = x | (x >> 2);
    x = x | (x >> 4);
    x = x | (x >> 8);
    x = x | (x >> 16);
    // Without the last step values above 2 to the power 32 would come back unrounded.
    x = x | (x >> 32);
    return x + 1;
}

} // namespace gannet
