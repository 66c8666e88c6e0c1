#pragma once

// Small host switches and formats that need no answer.

#include <cstdint>
#include <string>

namespace mvinternal {

// While disabled, the screen stays on (the screen saver does not start). Main thread.
void setIdleTimerDisabled(bool disabled);

// Keeps the host sound libraries from writing their own diagnostics to standard error (a machine without a
// sound card would get dozens of lines from every device probe); the game says itself when it has no
// sound. Main thread, before the first sound device is opened.
void quietSoundLibraryDiagnostics();

// A date in the locale's short style, and a long date with the time, both in the local time zone; the
// locale is a text such as "de_AT". Any thread.
std::string formatShortDate(int64_t secondsSince1970, const std::string& locale);
std::string formatLongDateTime(int64_t secondsSince1970, const std::string& locale);
// Installs this platform's store (payment queue and product information) over "store/" of the data
// folder; nothing when one is installed already. Main thread, before the game launches.
void installStore();
// A price (decimal text such as "1.99") in the locale's currency style with the ISO currency code ("USD");
// empty when it cannot be formatted. Any thread.
std::string formatCurrency(const std::string& decimalPrice, const std::string& currencyCode,
                           const std::string& locale);

} // namespace mvinternal
