/*
 * Loads one library with dlopen and keeps the verdict in mComplete, which starts true and only
 * ever turns false: open comes first, then the lookups, then finish.
 */
#include "service/platform/linux/LazyLibrary.h"

#include "gannet/support/GNLog.h"

#include <dlfcn.h>

namespace mvinternal {

bool LazyLibrary::open() {
    mHandle = dlopen(mFileName, RTLD_NOW | RTLD_LOCAL);
    if (!mHandle) {
        gannet::gnLogError("%s: cannot load %s: %s", mLogTag, mFileName, dlerror());
        mComplete = false;
    }
    return mHandle != nullptr;
}

void* LazyLibrary::lookUp(const char* symbol) {
    void* found = mHandle ? dlsym(mHandle, symbol) : nullptr;
    // Only the first missing symbol is logged; after a failed open mComplete is already false, so
    // lookups stay silent.
    if (!found && mComplete) {
        gannet::gnLogError("%s: %s has no %s", mLogTag, mFileName, symbol);
    }
    if (!found) {
        mComplete = false;
    }
    return found;
}

bool LazyLibrary::finish() {
    if (!mComplete && mHandle) {
        dlclose(mHandle);
        mHandle = nullptr;
    }
    return mComplete;
}

} // namespace mvinternal
