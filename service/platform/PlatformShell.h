#pragma once

// Small host switches and formats that need no answer.

#include <cstdint>
#include <string>

namespace mvinternal {

// While disabled, the screen stays on (the screen saver does not start). Main thread.
void setIdleTimerDisabled(bool disabled);

// A date in the locale's short style, and a long date with the time, both in the local time zone; the
// locale is a text such as "de_AT". Any thread.
std::string formatShortDate(int64_t secondsSince1970, const std::string& locale);
std::string formatLongDateTime(int64_t secondsSince1970, const std::string& locale);

} // namespace mvinternal
