/*
 * Supplies the engine's version text as a string literal, which callers must not free.
 */
#include "gannet/GNVersion.h"

namespace gannet {

const char* gannetVersion() {
    return "gannet 2.2.6";
}

} // namespace gannet
