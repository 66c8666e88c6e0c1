#include "gannet/platform/GNStopRequest.h"

#include <csignal>

namespace gannet {

namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void noteStopSignal(int signal) {
    stopSignal = signal;
}

} // namespace

void gnInstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    // Reads and waits go on after the note; the main loop looks at it between frames.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool gnStopRequested() {
    return stopSignal != 0;
}

int gnStopSignal() {
    return stopSignal;
}

void gnRequestStop(int signal) {
    stopSignal = signal;
}

void gnClearStopRequest() {
    stopSignal = 0;
}

} // namespace gannet
