#pragma once

// The audio layer's report of OpenAL failures: "<message> (Error: 0x<code>)", the code in lower-case
// hexadecimal, through the engine's error log. Main thread only.

#include <string>

namespace mvinternal {

// The message with the code appended as above.
std::string openALErrorText(const std::string& message, int error);

// Takes OpenAL's pending error; when there is one, logs it after the message and returns true.
bool reportOpenALError(const std::string& message);

} // namespace mvinternal
