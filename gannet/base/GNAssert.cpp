/*
 * Reports a failed check in steps: the script engine is offered the message first and ends the
 * report if it takes it; otherwise the message is logged, and the program aborts if the
 * environment asks for it.
 */
#include "gannet/base/GNAssert.h"

#include "gannet/script_support/GNScriptEngineManager.h"
#include "gannet/support/GNLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace gannet {

namespace {

bool abortsOnAssert() {
    const char* value = std::getenv("GANNET_ABORT_ON_ASSERT");
    return value && *value && std::strcmp(value, "0") != 0;
}

void writePlace(const char* message, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: Assert failed: %s\n", file ? file : "(unknown)", line,
                 message && *message ? message : "(no message)");
}

} // namespace

void gnReportAssert(const char* message, const char* file, int line) {
    if (assertScriptCompatible(message)) {
        return;
    }
    if (message && *message) {
        gnLogError("Assert failed: %s", message);
    }
#ifndef NDEBUG
    writePlace(message, file, line);
#endif
    if (abortsOnAssert()) {
#ifdef NDEBUG
        // Builds without NDEBUG have already written the place above, so it is written here only
        // for the others.
        writePlace(message, file, line);
#endif
        std::abort();
    }
}

} // namespace gannet
