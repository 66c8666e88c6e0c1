#include "src/sprite/CosmeticRandom.h"

namespace kestrelmoor {

mvutil::Random& cosmeticRandom() {
    static mvutil::Random random;
    return random;
}

} // namespace kestrelmoor
