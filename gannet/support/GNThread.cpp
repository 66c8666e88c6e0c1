#include "gannet/support/GNThread.h"

namespace gannet {

// Linux has no platform autorelease scope: worker threads own what they make with new, so there is
// nothing to create or drain and the pool stays null.
void GNThread::createAutoreleasePool() {}

GNThread::~GNThread() {
    mAutoreleasePool = nullptr;
}

} // namespace gannet
