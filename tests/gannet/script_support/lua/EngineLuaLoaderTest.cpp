/*
 * Runs Lua's require against small module files and checks which file answers, what is refused and
 * what is logged. A module returns its own file name, so the value of require tells which file was
 * loaded. The files are written first, then a Lua state gets its search paths, and only then is
 * the module required. A refused module shows up both as a Lua error and as a log line.
 */
#include "gannet/script_support/lua/EngineLuaLoader.h"

#include "support/LogCapture.h"
#include "support/LuaScripts.h"
#include "support/ResourceFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace gannet;

namespace {

// Each module file answers with its own name.
void addModule(const kmtest::ResourceFolders& folders, const std::string& name) {
    folders.addResource(name, "return '" + name + "'");
}

} // namespace

TEST(EngineLuaLoaderTest, ModulesAreFoundAlongTheSearchPathCompiledFormFirst) {
    // Dots in a module name stand for folders, and a trailing .lua or .luac is accepted. The order
    // of search paths outranks the compiled form: lua/first/m.lua wins over lua/second/m.luac.
    const struct {
        std::vector<std::string> files;
        std::vector<std::string> searchPaths;
        const char* module;
        const char* found;
    } cases[] = {
        {{"lua/a/b.luac", "lua/a/b.lua"}, {"lua"}, "a.b", "lua/a/b.luac"},
        {{"lua/a/b.lua"}, {"lua"}, "a.b", "lua/a/b.lua"},
        {{"lua/a/b.lua"}, {"lua"}, "a.b.lua", "lua/a/b.lua"},
        {{"lua/a/b.luac"}, {"lua"}, "a.b.luac", "lua/a/b.luac"},
        {{"lua/first/m.lua", "lua/second/m.luac"}, {"lua/first", "lua/second"}, "m", "lua/first/m.lua"},
        {{"lua/second/m.lua"}, {"lua/first", "lua/second"}, "m", "lua/second/m.lua"},
        {{"lua/m.lua"}, {"./lua"}, "m", "lua/m.lua"},
        // The resource folder itself, as the script manager adds it, with the folder in the module name.
        {{"lua/m.lua"}, {"<root>"}, "lua.m", "lua/m.lua"},
    };
    for (const auto& c : cases) {
        // Folders and state are made anew for each case, as leftover files would change the choice
        // and require remembers "m" once it is loaded.
        kmtest::ResourceFolders folders;
        kmtest::LuaStackFixture lua;
        for (const std::string& file : c.files) {
            addModule(folders, file);
        }
        for (const std::string& path : c.searchPaths) {
            // The absolute path of the resource folder is known only at run time, so the table
            // carries a mark that is replaced here.
            lua.stack->addSearchPath(path == "<root>" ? folders.resources.path().c_str() : path.c_str());
        }
        EXPECT_EQ(lua.eval(std::string("return require('") + c.module + "')"), c.found) << c.module;
    }
}

TEST(EngineLuaLoaderTest, NothingOutsideTheModuleFolderIsRead) {
    kmtest::ResourceFolders folders;
    addModule(folders, "data/m.lua");
    addModule(folders, "lua/m.lua");
    folders.writable.write("m.lua", "return 'outside'");
    // Both links lie in lua/ by name but lead out of it, one to the writable folder and one to
    // data/, so checking the text of the path alone would let them through.
    std::filesystem::create_symlink(folders.writablePath("m.lua"), folders.resourcePath("lua/linked.lua"));
    std::filesystem::create_symlink(folders.resourcePath("data/m.lua"), folders.resourcePath("lua/up.lua"));
    const std::string writable = folders.writable.path();
    const struct {
        std::string searchPath;
        const char* module;
    } cases[] = {
        {"data", "m"},
        {"lua/..", "data.m"},
        {"lua/../data", "m"},
        {"lua", "..m"},
        {"lua", "linked"},
        {"lua", "up"},
        {writable, "m"},
    };
    for (const auto& c : cases) {
        kmtest::LuaStackFixture lua;
        lua.stack->addSearchPath(c.searchPath.c_str());
        kmtest::LogCapture log;
        const std::string result = lua.eval(std::string("return require('") + c.module + "')");
        // rfind at position 0 tests for a prefix: eval reports a Lua error as text that starts
        // with "error: ".
        EXPECT_EQ(result.rfind("error: ", 0), 0u) << c.searchPath << " " << c.module << ": " << result;
        // The message shows that the file counted as not found, rather than being read and then
        // failing to run.
        EXPECT_NE(log.take().find("can not get file data of "), std::string::npos) << c.searchPath;
    }
}

TEST(EngineLuaLoaderTest, AMissAndALoadErrorAreLogged) {
    kmtest::ResourceFolders folders;
    folders.addResource("lua/broken.lua", "x = = 1");
    kmtest::LuaStackFixture lua;
    lua.stack->addSearchPath("lua");
    {
        kmtest::LogCapture log;
        EXPECT_NE(lua.run("require('a.b')"), "");
        // The name is logged with its dots turned into slashes and without a suffix.
        EXPECT_EQ(log.take(), "Gannet: Error: can not get file data of a/b\n");
    }
    kmtest::LogCapture log;
    const std::string error = lua.run("require('broken')");
    EXPECT_NE(error.find("lua/broken.lua"), std::string::npos) << error;
    EXPECT_EQ(log.take(),
              "Gannet: Error: [LUA ERROR] load \"lua/broken.lua\", error: syntax error during pre-compilation.\n");
    // A module required again is not loaded again.
    addModule(folders, "lua/once.lua");
    EXPECT_EQ(lua.eval("return require('once') .. require('once')"), "lua/once.lualua/once.lua");
}
