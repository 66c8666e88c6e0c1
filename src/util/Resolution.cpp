#include "src/util/Resolution.h"

namespace kestrelmoor {

// The low set's values until the launch chooses a set.
int resolutionLevel = 0;
int atlasScaleFactor = 2;
int labelScaleFactor = 1;
bool highResolutionScreen = false;
bool startupDone = false;

} // namespace kestrelmoor
