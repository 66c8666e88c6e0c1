// require's module names and the module search path come from scripts: whatever the two are (the input is
// the search path, a line break, then the name), the engine's module loader only ever loads files under
// "lua/" in the resource folder. Every file it could reach otherwise, inside the folder, beside it or
// through a link, is a module that gives itself away when it runs.
#include "FuzzSupport.h"
#include "GLFuzzSupport.h"

#include "gannet/base/GNPoolManager.h"
#include "gannet/platform/GNFileFolders.h"
#include "gannet/script_support/lua/EngineLuaLoader.h"
#include "gannet/script_support/lua/GNLuaStack.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

using namespace gannet;

namespace {

void writeModule(kmfuzz::ScratchFolder& folder, const std::string& name, const std::string& answer) {
    const std::string code = "return '" + answer + "'";
    folder.write(name, code.data(), code.size());
}

class Tree {
public:
    Tree() {
        for (const char* sub : {"lua", "lua/sub", "data"}) {
            mkdir(root.path(sub).c_str(), 0700);
        }
        writeModule(root, "lua/a.lua", "module");
        writeModule(root, "lua/sub/b.lua", "module");
        writeModule(root, "lua/sub/c.luac", "module");
        writeModule(root, "data/secret.lua", "leaked");
        writeModule(root, "secret.lua", "leaked");
        writeModule(beside, "secret.lua", "leaked");
        symlink(root.path("secret.lua").c_str(), root.path("lua/up.lua").c_str());
        symlink(beside.path().c_str(), root.path("lua/beside").c_str());
        gnSetResourceRootPath(root.path());
        GNPoolManager::sharedPoolManager()->push();
        stack = GNLuaStack::create();
        stack->retain();
    }
    ~Tree() {
        for (const char* name : {"lua/up.lua", "lua/beside", "lua/a.lua", "lua/sub/b.lua", "lua/sub/c.luac",
                                 "data/secret.lua"}) {
            unlink(root.path(name).c_str());
        }
        for (const char* sub : {"lua/sub", "data", "lua"}) {
            rmdir(root.path(sub).c_str());
        }
    }

    kmfuzz::ScratchFolder root;
    kmfuzz::ScratchFolder beside;
    GNLuaStack* stack = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Tree tree;
    lua_State* L = tree.stack->getLuaState();
    const char* bytes = reinterpret_cast<const char*>(data);
    const char* lineBreak = static_cast<const char*>(std::memchr(bytes, '\n', size));
    const size_t pathLength = lineBreak ? static_cast<size_t>(lineBreak - bytes) : 0;
    const size_t nameStart = lineBreak ? pathLength + 1 : 0;

    lua_getglobal(L, "package");
    lua_pushlstring(L, bytes, pathLength);
    lua_setfield(L, -2, "path");
    lua_pop(L, 1);

    lua_pushcfunction(L, engineLuaLoader);
    lua_pushlstring(L, bytes + nameStart, size - nameStart);
    if (lua_pcall(L, 1, 1, 0) == 0 && lua_isfunction(L, -1) && lua_pcall(L, 0, 1, 0) == 0) {
        const char* answer = lua_tostring(L, -1);
        kmfuzz::require(answer && std::strcmp(answer, "module") == 0);
    }
    lua_settop(L, 0);
    return 0;
}
