// Script text is run as a chunk in a fresh, fully set-up Lua stack (the engine's classes included) under the
// stack's own instruction and memory budget. Whatever the bytes, nothing crashes, the stack is balanced
// afterwards, and no file is opened outside the resource folder: the working folder, which holds the
// resource folder and, beside it, files a script could name (a module under lua/ among them), is watched
// for any file opened in it.
#include "FuzzSupport.h"
#include "GLFuzzSupport.h"

#include "gannet/actions/GNActionManager.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/platform/GNFileFolders.h"
#include "gannet/script_support/lua/GNLuaStack.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/textures/GNTextureCache.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace gannet;

namespace {

// Looks of the budget's hook (a thousand instructions each) a chunk may take: far below the game's, so that
// runs stay quick.
constexpr int64_t kInstructionLooks = 300;

const char* const kFiles[] = {"lua/probe.lua", "probe.lua", "other.plist", "resources/lua/module.lua"};

int openDescriptors() {
    int count = 0;
    if (DIR* folder = opendir("/proc/self/fd")) {
        while (readdir(folder)) {
            ++count;
        }
        closedir(folder);
    }
    return count;
}

class Sandbox {
public:
    Sandbox() {
        for (const char* sub : {"lua", "resources", "resources/lua"}) {
            mkdir(folder.path(sub).c_str(), 0700);
        }
        for (const char* name : kFiles) {
            folder.write(name, "return 1", 8);
        }
        gnSetResourceRootPath(folder.path("resources"));
        // Names that would fall back to the working folder land in the watched one.
        if (chdir(folder.path().c_str()) != 0) {
            std::abort();
        }
        watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(watch, folder.path().c_str(), IN_OPEN);
        inotify_add_watch(watch, folder.path("lua").c_str(), IN_OPEN);
        GNPoolManager::sharedPoolManager()->push();
    }
    ~Sandbox() {
        for (const char* sub : {"resources/lua", "resources", "lua"}) {
            for (const char* name : kFiles) {
                unlink(folder.path(name).c_str());
            }
            rmdir(folder.path(sub).c_str());
        }
    }

    // Whether anything opened a file in the folder since the last look.
    bool somethingOpened() const {
        alignas(inotify_event) char events[4096];
        return read(watch, events, sizeof events) > 0;
    }

    kmfuzz::ScratchFolder folder;
    int watch = -1;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Sandbox sandbox;
    const int descriptors = openDescriptors();

    GNLuaStack* stack = GNLuaStack::create();
    stack->retain();
    lua_State* L = stack->getLuaState();
    // The game's own budget: its memory cap and instruction hook, with fewer instructions.
    stack->getBudget()->setLooksPerCall(kInstructionLooks);

    const std::string code(reinterpret_cast<const char*>(data), size);
    stack->executeString(code.c_str());
    kmfuzz::require(lua_gettop(L) == 0);

    GNDirector* director = GNDirector::sharedDirector();
    director->getActionManager()->removeAllActions();
    director->getScheduler()->unscheduleAllWithMinPriority(kGNPrioritySystem + 1);
    GNPoolManager::sharedPoolManager()->pop();
    GNPoolManager::sharedPoolManager()->push();
    stack->release();
    GNTextureCache::purgeSharedTextureCache();

    if (sandbox.somethingOpened() || openDescriptors() != descriptors) {
        std::fprintf(stderr, "a script opened a file\n");
        std::abort();
    }
    return 0;
}
