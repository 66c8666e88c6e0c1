#include "service/framework/ServiceModules.h"

namespace mvinternal {

// The game's service modules are not part of this build yet.
void registerServiceModules() {}

} // namespace mvinternal
