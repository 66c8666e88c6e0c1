/*
 * Exercises the file helpers on real files: reading through resource folders, making directories,
 * copying, renaming, moving, deleting and listing. Most tests build their input in a
 * TemporaryFolder and check both the returned result and what is left on disk, because a refused
 * operation must not damage its source or leave half a result. Tests that pass relative paths also
 * enter that folder through ScopedWorkingFolder, which changes state shared by the whole process.
 */
#include "brisquell/files/FileHelpers.h"

#include "support/LogCapture.h"
#include "support/ResourceFolders.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace brisquell;

namespace {

// Runs a test in another working folder and goes back afterwards.
class ScopedWorkingFolder {
public:
    // The old folder is stored in the initializer list, before the body switches. If the switch
    // throws, the destructor does not run, and the working folder is still the old one.
    explicit ScopedWorkingFolder(const std::string& folder) : mPrevious(fs::current_path()) {
        fs::current_path(folder);
    }
    ~ScopedWorkingFolder() { fs::current_path(mPrevious); }

private:
    fs::path mPrevious;
};

// Takes its own copy to sort, because a folder listing comes in no guaranteed order.
std::vector<std::string> sorted(std::vector<std::string> paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace

TEST(FileHelpersTest, ReadFileFindsResourcesAndIsQuietAboutMissingOnes) {
    kmtest::ResourceFolders folders;
    // The length is given because a string built from the bare literal would end at the zero byte
    // and hold only "a".
    folders.addResource("data/table.txt", std::string("a\0b", 3));
    folders.addResource("data/empty.txt", "");
    // Turned on here so that the last check can show that a failed read leaves the setting as it
    // was.
    gannet::GNFileUtils::sharedFileUtils()->setPopupNotify(true);

    EXPECT_EQ(readFile("data/table.txt").toString(), std::string("a\0b", 3));
    EXPECT_EQ(readFile("data/empty.txt").size(), 0u);

    // The capture starts after the successful reads, so only the missing file could add to it.
    kmtest::LogCapture log;
    EXPECT_EQ(readFile("data/missing.txt").size(), 0u);
    EXPECT_EQ(log.take(), "");
    EXPECT_TRUE(gannet::GNFileUtils::sharedFileUtils()->isPopupNotify());
}

TEST(FileHelpersTest, MakeDirectoriesCreatesTheFoldersBeforeEachSlash) {
    kmtest::TemporaryFolder root;
    struct Case {
        const char* path;
        std::vector<const char*> made;
        std::vector<const char*> notMade;
    };
    // Text after the last slash counts as a file name: "a/b/c" makes a and a/b but not c, while
    // "d/e/f/" makes f too. A doubled slash acts as one.
    const Case cases[] = {
        {"a/b/c", {"a", "a/b"}, {"a/b/c"}},
        {"d/e/f/", {"d", "d/e", "d/e/f"}, {}},
        {"g//h/", {"g", "g/h"}, {}},
    };
    // Declared after root and so destroyed before it: the working folder is restored before the
    // temporary folder goes.
    ScopedWorkingFolder inRoot(root.path());
    for (const Case& c : cases) {
        EXPECT_TRUE(makeDirectories(c.path)) << c.path;
        for (const char* folder : c.made) {
            EXPECT_TRUE(fs::is_directory(folder)) << c.path << ": " << folder;
        }
        for (const char* absent : c.notMade) {
            EXPECT_FALSE(fs::exists(absent)) << c.path << ": " << absent;
        }
    }
    // Existing folders on the way, an absolute path included, are fine.
    EXPECT_TRUE(makeDirectories(root.path("a/b/x/")));
    EXPECT_TRUE(fs::is_directory(root.path("a/b/x")));
}

TEST(FileHelpersTest, MakeDirectoriesTakesTildeLiterallyAndReportsFailures) {
    kmtest::TemporaryFolder root;
    ScopedWorkingFolder inRoot(root.path());
    // No home-folder expansion: without a folder named "~" here the chain cannot be made.
    EXPECT_FALSE(makeDirectories("~/kestrelmoor-test/"));
    // Unlike "a" in the test above, a missing "~" is not created on the way.
    EXPECT_FALSE(fs::exists("~"));
    // With the first folder in place, the same call succeeds and makes the one below it.
    fs::create_directory("~");
    EXPECT_TRUE(makeDirectories("~/kestrelmoor-test/"));
    EXPECT_TRUE(fs::is_directory("~/kestrelmoor-test"));

    // A regular file stands where the chain needs a folder.
    root.write("file", "x");
    EXPECT_FALSE(makeDirectories("file/below/"));
}

TEST(FileHelpersTest, CopyFileReportsWhetherTheCopyWasMade) {
    kmtest::TemporaryFolder root;
    const std::string source = root.write("source.bin", std::string("\x01\x00\x02", 3));
    EXPECT_TRUE(copyFile(source, root.path("copy.bin")));
    EXPECT_EQ(root.read("copy.bin"), root.read("source.bin"));

    // Copying a file onto itself must be refused before the target is opened for writing, which
    // would cut the source to nothing. The size of 3 below shows the source survived.
    EXPECT_FALSE(copyFile(source, source));
    EXPECT_EQ(root.read("source.bin").size(), 3u);
    EXPECT_FALSE(copyFile(root.path("missing"), root.path("copy2.bin")));
    // A failed copy leaves no empty target behind.
    EXPECT_FALSE(fs::exists(root.path("copy2.bin")));
    // Missing parent folders are not created for the target.
    EXPECT_FALSE(copyFile(source, root.path("no/such/folder/copy.bin")));

    // Bigger than one copy block.
    const std::string large(100000, 'k');
    root.write("large.bin", large);
    EXPECT_TRUE(copyFile(root.path("large.bin"), root.path("large-copy.bin")));
    EXPECT_EQ(root.read("large-copy.bin").size(), large.size());
}

TEST(FileHelpersTest, RenameMoveAndDeleteReportTheirResult) {
    kmtest::TemporaryFolder root;
    // One file passes through all the steps, a to b to c, so each call depends on the one before
    // it. The second rename fails because "a" is already gone, and the second delete because "c"
    // is.
    root.write("a", "1");
    EXPECT_TRUE(renameFile(root.path("a"), root.path("b")));
    EXPECT_TRUE(moveFile(root.path("b"), root.path("c")));
    EXPECT_FALSE(renameFile(root.path("a"), root.path("d")));
    EXPECT_TRUE(deleteFile(root.path("c")));
    EXPECT_FALSE(deleteFile(root.path("c")));
}

TEST(FileHelpersTest, ListingsGiveFullPathsOfOneKindWithOrWithoutTrailingSlash) {
    kmtest::TemporaryFolder root;
    root.write("one.txt", "1");
    root.write("two.txt", "2");
    fs::create_directory(root.path("sub"));
    // The link points to a regular file, yet it belongs in neither list.
    fs::create_symlink(root.path("one.txt"), root.path("link"));

    const std::vector<std::string> files = {root.path("one.txt"), root.path("two.txt")};
    EXPECT_EQ(sorted(listFiles(root.path())), files);
    // A trailing slash must not be doubled: the paths have to match those listed without it.
    EXPECT_EQ(sorted(listFiles(root.path() + "/")), files);
    EXPECT_EQ(listDirectories(root.path()), std::vector<std::string>{root.path("sub")});
    EXPECT_EQ(listDirectories(root.path() + "/"), std::vector<std::string>{root.path("sub")});
    EXPECT_TRUE(listFiles(root.path("missing")).empty());
    EXPECT_TRUE(listDirectories(root.path("missing")).empty());
}

TEST(FileHelpersTest, DeleteDirectoryRemovesTreesButNotLinks) {
    kmtest::TemporaryFolder root;
    fs::create_directories(root.path("tree/a/b"));
    root.write("tree/top", "x");
    root.write("tree/a/b/deep", "y");
    EXPECT_TRUE(deleteDirectory(root.path("tree")));
    EXPECT_FALSE(fs::exists(root.path("tree")));

    fs::create_directories(root.path("linked/sub"));
    root.write("target", "z");
    // One link deep in the tree is enough to make the deletion report failure. The link stays, and
    // so does the file it points to.
    fs::create_symlink(root.path("target"), root.path("linked/sub/link"));
    EXPECT_FALSE(deleteDirectory(root.path("linked")));
    EXPECT_TRUE(fs::is_symlink(root.path("linked/sub/link")));
    EXPECT_TRUE(fs::exists(root.path("target")));
    EXPECT_FALSE(deleteDirectory(root.path("missing")));
}
