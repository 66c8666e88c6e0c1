// Script text is run as a chunk in a fresh, fully set-up Lua stack (the engine's classes included) under an
// instruction budget and a memory budget. Whatever the bytes, nothing crashes, the stack is balanced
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

constexpr size_t kMemoryBudget = size_t{64} << 20;
// Hook calls, one per thousand instructions.
constexpr int kInstructionBudget = 300;

struct MemoryBudget {
    size_t used = 0;
    size_t limit = kMemoryBudget;
};
MemoryBudget memory;
int hookCalls = 0;

// Lua's own allocation, refused past the budget (shrinking never fails).
void* budgetedAlloc(void* userData, void* block, size_t oldSize, size_t newSize) {
    auto* budget = static_cast<MemoryBudget*>(userData);
    const size_t held = block ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        budget->used -= held;
        return nullptr;
    }
    if (newSize > held && budget->used + (newSize - held) > budget->limit) {
        return nullptr;
    }
    void* grown = std::realloc(block, newSize);
    if (grown) {
        budget->used = budget->used - held + newSize;
    }
    return grown;
}

// Once the budget is spent every instruction fails, so that a script's own protected calls cannot keep it
// running.
void countInstructions(lua_State* L, lua_Debug*) {
    if (++hookCalls > kInstructionBudget) {
        lua_sethook(L, countInstructions, LUA_MASKCOUNT, 1);
        luaL_error(L, "instruction budget spent");
    }
}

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
    memory.used = static_cast<size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 + static_cast<size_t>(lua_gc(L, LUA_GCCOUNTB, 0));
    memory.limit = memory.used + kMemoryBudget;
    lua_setallocf(L, budgetedAlloc, &memory);
    hookCalls = 0;
    lua_sethook(L, countInstructions, LUA_MASKCOUNT, 1000);

    const std::string code(reinterpret_cast<const char*>(data), size);
    stack->executeString(code.c_str());
    kmfuzz::require(lua_gettop(L) == 0);

    // Closing and cleaning up are not the script's: no budget for them.
    memory.limit = static_cast<size_t>(-1);
    lua_sethook(L, nullptr, 0, 0);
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
