#include "gannet/support/GNLog.h"

#include <cstdarg>
#include <cstdio>

namespace gannet {

void GNLog(const char* format, ...) {
    char buffer[kGNMaxLogLength + 1] = {};
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, kGNMaxLogLength, format, args);
    va_end(args);
    // One write per line so that lines from several threads do not interleave.
    std::printf("Gannet: %s\n", buffer);
    std::fflush(stdout);
}

void GNLuaLog(const char* text) {
    std::printf("%s\n", text ? text : "");
    std::fflush(stdout);
}

} // namespace gannet
