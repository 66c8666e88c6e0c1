#pragma once

#include <string>

namespace gannet {

// Longest text one GNLog line carries; longer texts are cut.
constexpr int kGNMaxLogLength = 16384;

// Writes "Gannet: ", the printf-formatted text and a line feed to standard output (through GNLogSink).
void GNLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// GNLog with "Error: " or "Warning: " before the text: the one way engine, service and game code report
// a failure or a doubtful input.
void gnLogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void gnLogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Outside input (an option's value, a path, a line of a file) as an error line may show it: at most 200
// characters, then "…"; line breaks, tabs, other control characters, quotes, backslashes and bytes that are
// not UTF-8 written as escapes (\n, \t, \x1b, \u009b, \", \\, \xff), so that nothing reaches the
// terminal as a command.
std::string gnPrintableExcerpt(const std::string& input);
// The excerpt in double quotes.
std::string gnQuotedExcerpt(const std::string& input);

// Writes the text and a line feed to standard output, unchanged.
void GNLuaLog(const char* text);

// Lines reach standard output at the end of the frame, or at once for an error. This writes out what has
// gathered: code about to write to standard output or standard error by other means calls it first, so
// that the order stays.
void gnFlushLog();

} // namespace gannet
