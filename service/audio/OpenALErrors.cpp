/*
 * Formats OpenAL error codes for the log and reports a pending one.
 */
#include "service/audio/OpenALErrors.h"

#include "gannet/support/GNLog.h"

#include <AL/al.h>

#include <cstdio>

namespace mvinternal {

std::string openALErrorText(const std::string& message, int error) {
    char code[16];
    std::snprintf(code, sizeof(code), "%x", static_cast<unsigned>(error));
    return message + " (Error: 0x" + code + ")";
}

bool reportOpenALError(const std::string& message) {
    // alGetError also clears the error it returns, so a second call would not report the same one.
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR) {
        return false;
    }
    gannet::gnLogError("%s", openALErrorText(message, error).c_str());
    return true;
}

} // namespace mvinternal
