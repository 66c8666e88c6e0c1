#pragma once

// Engine assertions report and let execution go on; they never stop the program.

namespace gannet {

// Offers the message to the script engine, else logs "Assert failed: <message>" (nothing for "").
void gnReportAssert(const char* message);

// Reports when the condition is false and returns it, so callers can skip a step that would be unsafe.
inline bool gnCheck(bool condition, const char* message) {
    if (!condition) {
        gnReportAssert(message);
    }
    return condition;
}

} // namespace gannet

#define GNAssert(condition, message)                                                                         \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            ::gannet::gnReportAssert(message);                                                               \
        }                                                                                                    \
    } while (0)
