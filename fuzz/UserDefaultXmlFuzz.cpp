// The settings file of older versions, "UserDefault.xml", takes any bytes: every read moves a value out of
// it into the store, as the game's first reads after an update do, and every write takes one out.
#include "GLFuzzSupport.h"
#include "gannet/platform/GNFileFolders.h"
#include "gannet/support/GNUserDefault.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>

using gannet::GNUserDefault;

namespace {

kmfuzz::ScratchFolder* folder = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static kmfuzz::ScratchFolder scratch;
    folder = &scratch;
    gannet::gnSetWritableRootPath(scratch.path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    folder->write("UserDefault.xml", data, size);
    GNUserDefault* defaults = GNUserDefault::sharedUserDefault();
    defaults->getBoolForKey("sound", true);
    defaults->getIntegerForKey("volume", 7);
    defaults->getFloatForKey("speed");
    defaults->getDoubleForKey("ratio");
    defaults->getStringForKey("name");
    defaults->setIntegerForKey("level", 3);
    // The store is written and read again by the next instance.
    GNUserDefault::purgeSharedUserDefault();
    unlink(folder->path("UserDefault.xml").c_str());
    unlink(folder->path("UserDefaults.plist").c_str());
    return 0;
}
