#pragma once

// Engine assertions report and let execution go on; they never stop the program, except where
// GANNET_ABORT_ON_ASSERT asks for it (below). Every report knows its place: GNAssert passes __FILE__ and
// __LINE__, and gnCheck and gnReportAssert take their caller's place when none is given.

namespace gannet {

// Offers the message to the script engine, else logs "Assert failed: <message>" (nothing for ""). Debug
// builds also write the place and the message to standard error, so that no failed check, not even one
// without a message, passes unseen. With the environment variable GANNET_ABORT_ON_ASSERT set (to anything
// but "" or "0") a report the script engine does not take aborts the program after saying where; the game
// layer's tests run so.
void gnReportAssert(const char* message, const char* file = __builtin_FILE(), int line = __builtin_LINE());

// Reports when the condition is false and returns it, so callers can skip a step that would be unsafe.
inline bool gnCheck(bool condition, const char* message, const char* file = __builtin_FILE(),
                    int line = __builtin_LINE()) {
    if (!condition) {
        gnReportAssert(message, file, line);
    }
    return condition;
}

} // namespace gannet

#define GNAssert(condition, message)                                                                         \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            ::gannet::gnReportAssert((message), __FILE__, __LINE__);                                         \
        }                                                                                                    \
    } while (0)
