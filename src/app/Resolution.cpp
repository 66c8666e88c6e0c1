#include "src/app/Resolution.h"

namespace kestrelmoor {

// The low set's value until the launch chooses a set.
int atlasScaleFactor = 2;

} // namespace kestrelmoor
