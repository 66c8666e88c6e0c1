#pragma once

#include "service/util/Random.h"

namespace kestrelmoor {

// The generator for looks only (smoke, aircraft bobbing): never the battle's, whose state replays restore
// and whose draws decide damage. Main thread only.
mvutil::Random& cosmeticRandom();

} // namespace kestrelmoor
