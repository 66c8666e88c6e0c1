/*
 * Finds a Lua module's file from its dotted name and loads it as a chunk. The name becomes a
 * relative file name, which is tried against each entry of Lua's package.path until a module file
 * is found. The bytes then go to GNLuaStack, and whatever that leaves on top of the stack is the
 * loader's one result.
 */
#include "gannet/script_support/lua/EngineLuaLoader.h"

#include "gannet/script_support/lua/GNLuaStack.h"
#include "gannet/script_support/lua/LuaScriptPaths.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNLog.h"

#include <climits>
#include <memory>
#include <string>

namespace gannet {

namespace {

// "a.b" -> "a/b"; a ".luac" cuts the name at its last one, else a final ".lua" goes.
std::string moduleFileName(std::string name) {
    const size_t compiled = name.rfind(".luac");
    if (compiled != std::string::npos) {
        name.erase(compiled);
    } else if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".lua") == 0) {
        name.erase(name.size() - 4);
    }
    // Runs after the extension is cut: "ui.menu.lua" becomes "ui/menu", where the other order
    // would give "ui/menu/lua".
    for (char& character : name) {
        if (character == '.') {
            character = '/';
        }
    }
    return name;
}

std::string moduleSearchPath(lua_State* L) {
    lua_getfield(L, LUA_GLOBALSINDEX, "package");
    std::string path;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "path");
        if (lua_type(L, -1) == LUA_TSTRING) {
            // Copied before the pop, because Lua may free the string once it leaves the stack. A
            // missing or non-string path gives an empty result.
            path = lua_tostring(L, -1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return path;
}

// The first candidate along the path that names a module file: its candidate name and full path.
bool findModuleFile(const std::string& searchPath, const std::string& name, std::string* candidateName,
                    std::string* fullPath) {
    size_t start = 0;
    // With "<=", an empty path still gets one pass with an empty prefix, so the bare name is
    // tried.
    while (start <= searchPath.size()) {
        size_t end = searchPath.find(';', start);
        if (end == std::string::npos) {
            end = searchPath.size();
        }
        std::string entry = searchPath.substr(start, end - start);
        start = end + 1;
        if (entry.compare(0, 2, "./") == 0) {
            entry.erase(0, 2);
        }
        // "./scripts/?.lua" has become "scripts/?.lua" and gives the prefix "scripts/"; an entry
        // without "?.lua" is used whole.
        const std::string prefix = entry.substr(0, entry.find("?.lua"));
        // Compiled wins over source within one entry, but an earlier entry's ".lua" beats a later
        // entry's ".luac".
        for (const char* extension : {".luac", ".lua"}) {
            const std::string candidate = prefix + name + extension;
            const std::string path = gnLuaModuleFilePath(candidate);
            if (!path.empty()) {
                *candidateName = candidate;
                *fullPath = path;
                return true;
            }
        }
    }
    return false;
}

} // namespace

int engineLuaLoader(lua_State* L) {
    size_t length = 0;
    const char* requested = luaL_checklstring(L, 1, &length);
    const std::string name = moduleFileName(std::string(requested, length));

    std::string candidate;
    std::string path;
    if (findModuleFile(moduleSearchPath(L), name, &candidate, &path)) {
        unsigned long size = 0;
        const std::unique_ptr<unsigned char[]> bytes(
            GNFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size));
        // The size is passed on as an int, so a larger file is refused and ends in the log line
        // below, like a failed read.
        if (bytes && size <= static_cast<unsigned long>(INT_MAX)) {
            GNLuaStack::luaLoadBuffer(L, reinterpret_cast<const char*>(bytes.get()), static_cast<int>(size),
                                      candidate.c_str());
            return 1;
        }
    }
    gnLogError("can not get file data of %s", name.c_str());
    return 0;
}

} // namespace gannet
