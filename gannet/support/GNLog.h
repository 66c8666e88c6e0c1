#pragma once

namespace gannet {

// Longest text one GNLog line carries; longer texts are cut.
constexpr int kGNMaxLogLength = 16384;

// Writes "Gannet: ", the printf-formatted text and a line feed to standard output.
void GNLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// GNLog with "Error: " or "Warning: " before the text: the one way engine, service and game code report
// a failure or a doubtful input.
void gnLogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void gnLogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes the text and a line feed to standard output, unchanged.
void GNLuaLog(const char* text);

} // namespace gannet
