/*
 * Checks which folders the file utilities use for resources and for written files, working on real
 * temporary folders. Both roots are process-wide settings: a test sets them itself or through the
 * ResourceFolders helper, and an empty path brings back the default. Paths are then looked up
 * through the shared GNFileUtils object, which is purged where the next answer must be worked out
 * afresh. The last two tests cover the checks on folders given by the user and what is remembered
 * between lookups.
 */
#include "gannet/platform/GNFileFolders.h"

#include "support/ResourceFolders.h"
#include "support/TemporaryFolder.h"

#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    // An absolute XDG_DATA_HOME is used as it is. If it is unset or relative, the folder falls
    // back to .local/share under HOME.
    const Case cases[] = {
        {data.c_str(), data + "/kestrelmoor/"},
        {nullptr, home.path() + "/.local/share/kestrelmoor/"},
        {"relative/data", home.path() + "/.local/share/kestrelmoor/"},
    };
    ScopedEnvironment homeVariable("HOME", home.path().c_str());
    // With no folder set, the environment decides.
    gnSetWritableRootPath("");
    for (const Case& c : cases) {
        ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(GNFileUtils::sharedFileUtils()->getWritablePath(), c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << c.expected;
        // Drops the shared object, so that no path kept from this case can answer for the next.
        GNFileUtils::purgeFileUtils();
    }
}

TEST(GNFileUtilsLinuxTest, SetFoldersAreUsedAsGivenWithATrailingSlash) {
    kmtest::ResourceFolders folders;
    EXPECT_EQ(GNFileUtils::sharedFileUtils()->getWritablePath(), folders.writable.path() + "/");
    EXPECT_EQ(gnGetResourceRootPath(), folders.resources.path() + "/");
}

TEST(GNFileUtilsLinuxTest, DefaultResourceFolderIsAnAbsoluteResourcesFolder) {
    // The default's parent folder depends on the machine, so only the leading slash and the last
    // ten characters are checked.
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
    // A file that is not found gives an empty path, not the path where it would have been.
    EXPECT_EQ(files->getFullPathForDirectoryAndFilename("gfx/", "b.png"), "");
    // An absolute directory is taken as it stands, without the resource folder in front.
    EXPECT_EQ(files->getFullPathForDirectoryAndFilename(folders.resources.path() + "/gfx/", "a.png"), full);
    EXPECT_TRUE(files->isFileExist("gfx/a.png"));
    EXPECT_TRUE(files->isFileExist(full));
    EXPECT_FALSE(files->isFileExist("gfx/b.png"));
    EXPECT_FALSE(files->isFileExist(""));
    EXPECT_TRUE(files->isAbsolutePath("/a"));
    EXPECT_FALSE(files->isAbsolutePath("a/b"));
    EXPECT_FALSE(files->isAbsolutePath(""));
}

TEST(GNFileUtilsLinuxTest, FoldersFromTheCommandLineAreCheckedAndAMissingWritableOneIsMade) {
    kmtest::TemporaryFolder folder;
    folder.write("file", "x");
    std::filesystem::create_directories(folder.path("existing"));
    std::filesystem::create_directories(folder.path("locked"));
    std::filesystem::permissions(folder.path("locked"), std::filesystem::perms::none);
    struct Case {
        std::string name;
        const char* resourceProblem;
        const char* writableProblem;
        bool folderAfter;
    };
    // An empty text means no problem. The order matters: "missing" must come before
    // "missing/with/parents", which creates it on the way. "file/below" fails because its parent
    // is a plain file.
    const std::vector<Case> cases = {
        {"existing", "", "", true},
        {"missing", "no such folder", "", true},
        {"missing/with/parents", "no such folder", "", true},
        {"file", "not a folder", "not a folder", false},
        {"file/below", "no such folder", "cannot be created: Not a directory", false},
        // Permissions do not hold back the superuser.
        {"locked", geteuid() == 0 ? "" : "cannot be read: Permission denied",
         geteuid() == 0 ? "" : "cannot be written: Permission denied", true},
    };
    for (const Case& c : cases) {
        const std::string path = folder.path(c.name);
        // The resource check has to run first, since preparing the writable folder creates the
        // missing ones and they would then be found.
        EXPECT_EQ(gnResourceFolderProblem(path), c.resourceProblem) << c.name;
        EXPECT_EQ(gnPrepareWritableFolder(path), c.writableProblem) << c.name;
        // Holds for "locked" too: asking for a folder's type needs access to its parent only.
        EXPECT_EQ(std::filesystem::is_directory(path), c.folderAfter) << c.name;
    }
    // A recursive delete has to read the folder, so the owner gets access back.
    std::filesystem::permissions(folder.path("locked"), std::filesystem::perms::owner_all);
}

// A found resource is remembered (the kit loses no files while the game runs); a missing file is asked for
// every time, so a file written at run time is found at once, in the writable folder as in the resource
// folder, and even when the writable folder lies inside the resource folder.
TEST(GNFileUtilsLinuxTest, FoundResourcesAreRememberedAndAMissingFileIsAskedForEveryTime) {
    kmtest::ResourceFolders folders;
    for (const bool writableInsideResources : {false, true}) {
        const std::string writable =
            writableInsideResources ? folders.resourcePath("saves") : folders.writable.path();
        std::filesystem::create_directories(writable);
        gnSetWritableRootPath(writable);
        GNFileUtils* files = GNFileUtils::sharedFileUtils();
        const std::string save = writable + "/save.dat";
        // Asked before the file exists on purpose: had this miss been remembered, the check after
        // writing would fail.
        EXPECT_FALSE(files->isFileExist(save));
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the next check.
        std::ofstream(save) << "x";
        EXPECT_TRUE(files->isFileExist(save));
        std::filesystem::remove(save);
        // Unlike a resource, a file in the writable folder is not remembered, so its removal shows
        // at once.
        EXPECT_FALSE(files->isFileExist(save)) << (writableInsideResources ? "inside" : "apart");

        // Gives late0.png and late1.png, so neither round meets the other's file.
        const std::string late = "gfx/late" + std::to_string(writableInsideResources) + ".png";
        EXPECT_FALSE(files->isFileExist(late));
        // substr(4) cuts off "gfx/", as the directory is passed separately.
        EXPECT_EQ(files->getFullPathForDirectoryAndFilename("gfx/", late.substr(4)), "");
        folders.addResource(late);
        EXPECT_TRUE(files->isFileExist(late));
        std::filesystem::remove(folders.resourcePath(late));
        EXPECT_TRUE(files->isFileExist(late)) << "a found resource is remembered";
        // Forgets the found paths, so the next call looks at the disk and misses the file.
        files->purgeCachedEntries();
        EXPECT_FALSE(files->isFileExist(late));
    }
}
