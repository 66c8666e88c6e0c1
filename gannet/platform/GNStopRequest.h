#pragma once

// A stop asked of the program from outside (SIGTERM, SIGINT): the handlers only note it, and the main loop
// ends between two frames while a running script is ended through its budget, so that nothing is cut off
// halfway (a save being written, the settings).

namespace gannet {

// Installs the handlers; later signals of the two kinds only set the request.
void gnInstallStopSignals();
// Whether a stop was asked for since the start.
bool gnStopRequested();
// The signal that asked for it; 0 when none did.
int gnStopSignal();
// Asks for the stop as the signal would (tests).
void gnRequestStop(int signal);
// Forgets the request (tests).
void gnClearStopRequest();

} // namespace gannet
