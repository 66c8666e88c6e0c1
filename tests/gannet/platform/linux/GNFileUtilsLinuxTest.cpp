#include "gannet/platform/GNFileFolders.h"

#include "support/ResourceFolders.h"
#include "support/TemporaryFolder.h"

#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

using namespace gannet;

namespace {

using kmtest::ScopedEnvironment;

} // namespace

TEST(GNFileUtilsLinuxTest, WritableFolderLiesUnderTheUsersDataHomeAndIsCreated) {
    kmtest::TemporaryFolder home;
    const std::string data = home.path("data");
    struct Case {
        const char* dataHome;
        std::string expected;
    };
    const Case cases[] = {
        {data.c_str(), data + "/kestrelmoor/"},
        {nullptr, home.path() + "/.local/share/kestrelmoor/"},
        {"relative/data", home.path() + "/.local/share/kestrelmoor/"},
    };
    ScopedEnvironment homeVariable("HOME", home.path().c_str());
    gnSetWritableRootPath("");
    for (const Case& c : cases) {
        ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(GNFileUtils::sharedFileUtils()->getWritablePath(), c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << c.expected;
        GNFileUtils::purgeFileUtils();
    }
}

TEST(GNFileUtilsLinuxTest, SetFoldersAreUsedAsGivenWithATrailingSlash) {
    kmtest::ResourceFolders folders;
    EXPECT_EQ(GNFileUtils::sharedFileUtils()->getWritablePath(), folders.writable.path() + "/");
    EXPECT_EQ(gnGetResourceRootPath(), folders.resources.path() + "/");
}

TEST(GNFileUtilsLinuxTest, DefaultResourceFolderIsAnAbsoluteResourcesFolder) {
    gnSetResourceRootPath("");
    const std::string root = gnGetResourceRootPath();
    ASSERT_FALSE(root.empty());
    EXPECT_EQ(root[0], '/');
    EXPECT_EQ(root.substr(root.size() - std::string("resources/").size()), "resources/");
}

TEST(GNFileUtilsLinuxTest, RelativeFoldersAreLookedUpInTheResourceFolder) {
    kmtest::ResourceFolders folders;
    const std::string full = folders.addResource("gfx/a.png");
    GNFileUtils* files = GNFileUtils::sharedFileUtils();

    EXPECT_EQ(files->getFullPathForDirectoryAndFilename("gfx/", "a.png"), full);
    EXPECT_EQ(files->getFullPathForDirectoryAndFilename("gfx/", "b.png"), "");
    EXPECT_EQ(files->getFullPathForDirectoryAndFilename(folders.resources.path() + "/gfx/", "a.png"), full);
    EXPECT_TRUE(files->isFileExist("gfx/a.png"));
    EXPECT_TRUE(files->isFileExist(full));
    EXPECT_FALSE(files->isFileExist("gfx/b.png"));
    EXPECT_FALSE(files->isFileExist(""));
    EXPECT_TRUE(files->isAbsolutePath("/a"));
    EXPECT_FALSE(files->isAbsolutePath("a/b"));
    EXPECT_FALSE(files->isAbsolutePath(""));
}
