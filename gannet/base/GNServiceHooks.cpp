/*
 * Keeps one process-wide function pointer through which the main-thread task step is installed,
 * replaced and run.
 */
#include "gannet/base/GNServiceHooks.h"

namespace gannet {

namespace {
void (*mainThreadTaskRunner)() = nullptr;
}

void setMainThreadTaskRunner(void (*runner)()) {
    mainThreadTaskRunner = runner;
}

void runMainThreadTasks() {
    if (mainThreadTaskRunner) {
        mainThreadTaskRunner();
    }
}

} // namespace gannet
