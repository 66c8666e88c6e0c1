#include "src/sprite/CosmeticRandom.h"

namespace kestrelmoor {

mvutil::Random& cosmeticRandom() {
    // A fixed start: looks need no surprise, and a run's pictures come out the same every time.
    static mvutil::Random random(0x5eedULL);
    return random;
}

} // namespace kestrelmoor
