#pragma once

// The engine's way into the service library, which links against the engine and so cannot be called
// by it directly.

namespace gannet {

// The service library installs its main-thread task step here; null uninstalls it.
void setMainThreadTaskRunner(void (*runner)());
// Runs the installed task step once; nothing when none is installed.
void runMainThreadTasks();

} // namespace gannet
