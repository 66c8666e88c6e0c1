#include "gannet/support/GNLog.h"

#include <cstdarg>
#include <cstdio>

namespace gannet {

namespace {

void writeLine(const char* prefix, const char* format, va_list args) {
    char buffer[kGNMaxLogLength + 1] = {};
    vsnprintf(buffer, kGNMaxLogLength, format, args);
    // One write per line so that lines from several threads do not interleave.
    std::printf("Gannet: %s%s\n", prefix, buffer);
    std::fflush(stdout);
}

} // namespace

void GNLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeLine("", format, args);
    va_end(args);
}

void gnLogError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeLine("Error: ", format, args);
    va_end(args);
}

void gnLogWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeLine("Warning: ", format, args);
    va_end(args);
}

void GNLuaLog(const char* text) {
    std::printf("%s\n", text ? text : "");
    std::fflush(stdout);
}

} // namespace gannet
