/*
 * Checks how file names become full paths, how whole files and zip members are read, and how files
 * are replaced, cleaned up and set aside when damaged. The lookup tests share one file utilities
 * object over temporary resource folders: a name goes through the lookup dictionary, then the
 * search paths and resolution folders, and a hit is cached, so a test that deletes a file has to
 * empty the cache to see the change. Zip archives are assembled byte by byte, which allows headers
 * that contradict their data. The write tests call static or free functions on a plain temporary
 * folder and so need no fixture.
 */
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNFilePieces.h"

#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNString.h"
#include "gannet/base/TypeInfo.h"
#include "support/LogCapture.h"
#include "support/ResourceFolders.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace gannet;

namespace {

class GNFileUtilsTest : public testing::Test {
protected:
    // Gives the test a pool for autoreleased objects, which TearDown drops together with the
    // manager.
    void SetUp() override { GNPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { GNPoolManager::purgePoolManager(); }

    GNFileUtils* files() { return GNFileUtils::sharedFileUtils(); }
    // Builds the full path that a lookup is expected to give for a resource.
    std::string root(const std::string& name) { return folders.resourcePath(name); }

    // Sets a text-keyed dictionary of names as the lookup dictionary.
    void setLookup(const std::vector<std::pair<std::string, std::string>>& entries) {
        // Each object is released as soon as its next holder has been given it, name to dictionary
        // and dictionary to file utilities, so the test keeps no reference. The first text of a
        // pair is the requested name and becomes the key; the second is the name to use instead.
        auto* dictionary = new GNDictionary();
        for (const auto& entry : entries) {
            auto* name = new GNString(entry.second);
            dictionary->setObject(name, entry.first);
            name->release();
        }
        files()->setFilenameLookupDictionary(dictionary);
        dictionary->release();
    }

    kmtest::ResourceFolders folders;
};

// ---- Zip archives written by hand, so that sizes and checksums can lie ----

struct ZipMember {
    std::string name;
    std::string content;
    // Chooses between compressed data, marked as method 8 in both headers, and the plain bytes,
    // marked as method 0.
    bool deflate = false;
    // When set, both headers claim this uncompressed size.
    unsigned long claimedSize = 0;
    // Makes both headers carry the same wrong checksum while the data stays intact, so only a
    // reader that computes the checksum notices.
    bool wrongChecksum = false;
};

// Zip fields are little-endian, so the low byte goes first: 0x0304 becomes 04 03. Bits above the
// sixteenth are dropped.
void put16(std::vector<unsigned char>* out, unsigned value) {
    out->push_back(static_cast<unsigned char>(value));
    out->push_back(static_cast<unsigned char>(value >> 8));
}

// The low half goes first, so 0x04034b50 comes out as 50 4b 03 04, the letters "PK" followed by 3
// and 4.
void put32(std::vector<unsigned char>* out, unsigned long value) {
    put16(out, static_cast<unsigned>(value & 0xFFFF));
    put16(out, static_cast<unsigned>((value >> 16) & 0xFFFF));
}

// Compresses in a single call and gives the bare deflate stream that a zip member holds.
std::string rawDeflate(const std::string& text) {
    z_stream stream{};
    // Negative window bits leave out the zlib header and trailer. With +15 they would be written
    // too, and a zip reader would take them for compressed data.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest possible output for this stream, so one call with Z_FINISH
    // has room to end. The string is cut to the bytes really written afterwards.
    std::string out(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Writes each member's local header and data into the archive while collecting its directory
// record in a second buffer. The directory follows after the last member, then the end record that
// tells a reader where the directory starts.
std::vector<unsigned char> makeZip(const std::vector<ZipMember>& members) {
    std::vector<unsigned char> zip;
    std::vector<unsigned char> directory;
    for (const ZipMember& member : members) {
        const std::string stored = member.deflate ? rawDeflate(member.content) : member.content;
        // The checksum covers the uncompressed content, for a deflated member as well.
        unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(member.content.data()),
                                  static_cast<uInt>(member.content.size()));
        if (member.wrongChecksum) {
            // Flipping sixteen bits always gives a different value, so the checksum cannot be
            // right by chance.
            crc ^= 0xFFFF;
        }
        // Only the uncompressed size can lie. The stored size stays true, so a reader still finds
        // where the data ends.
        const unsigned long size = member.claimedSize ? member.claimedSize : member.content.size();
        // Taken before the local header is appended, so it is the header's own position, which the
        // directory record needs.
        const unsigned long offset = zip.size();
        const unsigned method = member.deflate ? 8 : 0;

        put32(&zip, 0x04034b50);
        put16(&zip, 20);
        put16(&zip, 0);
        put16(&zip, method);
        put16(&zip, 0);
        put16(&zip, 0x21);
        put32(&zip, crc);
        // The stored size comes before the uncompressed one. They are equal for a plain member, so
        // a swap would show up only with a deflated one.
        put32(&zip, stored.size());
        put32(&zip, size);
        put16(&zip, static_cast<unsigned>(member.name.size()));
        put16(&zip, 0);
        zip.insert(zip.end(), member.name.begin(), member.name.end());
        zip.insert(zip.end(), stored.begin(), stored.end());

        // The directory record repeats the local header's method, checksum, sizes and name, and
        // adds the member's offset. It has one version field more, hence the second 20.
        put32(&directory, 0x02014b50);
        put16(&directory, 20);
        put16(&directory, 20);
        put16(&directory, 0);
        put16(&directory, method);
        put16(&directory, 0);
        put16(&directory, 0x21);
        put32(&directory, crc);
        put32(&directory, stored.size());
        put32(&directory, size);
        put16(&directory, static_cast<unsigned>(member.name.size()));
        put16(&directory, 0);
        put16(&directory, 0);
        put16(&directory, 0);
        put16(&directory, 0);
        put32(&directory, 0);
        put32(&directory, offset);
        directory.insert(directory.end(), member.name.begin(), member.name.end());
    }
    // Taken before the directory is appended, so it marks the directory's first byte.
    const unsigned long directoryOffset = zip.size();
    zip.insert(zip.end(), directory.begin(), directory.end());
    put32(&zip, 0x06054b50);
    put16(&zip, 0);
    put16(&zip, 0);
    // The count is written twice, for this disk and for the whole archive, and they match because
    // there is only one disk.
    put16(&zip, static_cast<unsigned>(members.size()));
    put16(&zip, static_cast<unsigned>(members.size()));
    put32(&zip, directory.size());
    put32(&zip, directoryOffset);
    put16(&zip, 0);
    return zip;
}

} // namespace

TEST_F(GNFileUtilsTest, StartsWithOneEmptySearchPathAndResolutionFolder) {
    EXPECT_EQ(files()->getSearchPaths(), std::vector<std::string>{""});
    EXPECT_EQ(files()->getSearchResolutionsOrder(), std::vector<std::string>{""});
    // The type id is a hash of the class's mangled name in the Itanium C++ form, so the class or
    // its namespace cannot be renamed without changing this text.
    EXPECT_EQ(files()->getClassTypeInfo(), gnHashCodeByString("N6gannet11GNFileUtilsE"));
}

TEST_F(GNFileUtilsTest, HighResolutionFolderWinsAndTheAnswerIsCached) {
    folders.addResource("gfx-hd/tank.png");
    folders.addResource("tank.png");
    files()->setSearchPaths({"gfx-hd/", ""});

    EXPECT_EQ(files()->fullPathForFilename("tank.png"), root("gfx-hd/tank.png"));
    // With the file gone, the same answer can come only from the cache.
    std::filesystem::remove(root("gfx-hd/tank.png"));
    EXPECT_EQ(files()->fullPathForFilename("tank.png"), root("gfx-hd/tank.png"));

    // Without this the deleted path would still be returned and the fallback to the plain folder
    // would not be seen.
    files()->purgeCachedEntries();
    EXPECT_EQ(files()->fullPathForFilename("tank.png"), root("tank.png"));
}

// A miss must not be cached, or a file that appears later would stay hidden until the cache is
// emptied.
TEST_F(GNFileUtilsTest, UnknownNameComesBackUnchangedAndIsNotCached) {
    EXPECT_EQ(files()->fullPathForFilename("later.png"), "later.png");
    folders.addResource("later.png");
    EXPECT_EQ(files()->fullPathForFilename("later.png"), root("later.png"));
}

// An absolute name skips the search, so getting a path back does not prove that the file exists.
TEST_F(GNFileUtilsTest, AbsoluteNameComesBackUnchangedEvenWhenMissing) {
    EXPECT_EQ(files()->fullPathForFilename("/no/such/file.png"), "/no/such/file.png");
}

TEST_F(GNFileUtilsTest, NullNameAssertsAndGivesEmptyPath) {
    kmtest::LogCapture log;
    EXPECT_EQ(files()->fullPathForFilename(nullptr), "");
    EXPECT_EQ(files()->fullPathForDataFilename(nullptr), "");
    EXPECT_EQ(log.take(), "Gannet: Error: Assert failed: GNFileUtils: Invalid path\n"
                          "Gannet: Error: Assert failed: GNFileUtils: Invalid path\n");
}

// The resolution folder goes between the name's own folder and the file name. For "fonts/menu.fnt"
// the order is gfx-hd/fonts/hd/, gfx-hd/fonts/, fonts/hd/ and then fonts/, as both lists end with
// an added empty entry.
TEST_F(GNFileUtilsTest, SearchPathsAreSearchedBeforeResolutionFolders) {
    folders.addResource("gfx-hd/fonts/menu.fnt");
    folders.addResource("fonts/hd/menu.fnt");
    folders.addResource("gfx-hd/fonts/hd/menu.fnt");
    files()->setSearchPaths({"gfx-hd"});
    files()->setSearchResolutionsOrder({"hd"});
    // The search path is the outer loop: gfx-hd/fonts/hd/ comes first.
    EXPECT_EQ(files()->fullPathForFilename("fonts/menu.fnt"), root("gfx-hd/fonts/hd/menu.fnt"));
    // With the first candidate gone, two remain, and the one in gfx-hd/ must win although the
    // other lies in a resolution folder.
    std::filesystem::remove(root("gfx-hd/fonts/hd/menu.fnt"));
    files()->purgeCachedEntries();
    EXPECT_EQ(files()->fullPathForFilename("fonts/menu.fnt"), root("gfx-hd/fonts/menu.fnt"));
}

// Both setters add a missing final slash and append an empty entry unless one was given. An empty
// entry that was given keeps its place, so {"a/", "", "b"} becomes {"a/", "", "b/"}, with the
// resource root searched before b/.
TEST_F(GNFileUtilsTest, SearchListsAreNormalised) {
    struct Case {
        std::vector<std::string> given;
        std::vector<std::string> paths;
        std::vector<std::string> resolutions;
    };
    const Case cases[] = {
        {{"x"}, {"x/", ""}, {"x/", ""}},
        {{""}, {""}, {""}},
        {{"a/", "", "b"}, {"a/", "", "b/"}, {"a/", "", "b/"}},
        {{"/abs"}, {"/abs/", ""}, {"/abs/", ""}},
        {{}, {""}, {""}},
    };
    for (const Case& c : cases) {
        files()->setSearchPaths(c.given);
        files()->setSearchResolutionsOrder(c.given);
        EXPECT_EQ(files()->getSearchPaths(), c.paths);
        EXPECT_EQ(files()->getSearchResolutionsOrder(), c.resolutions);
    }
}

TEST_F(GNFileUtilsTest, AddAndRemoveChangeTheListsWithoutEmptyingTheCache) {
    folders.addResource("a.png");
    EXPECT_EQ(files()->fullPathForFilename("a.png"), root("a.png"));

    files()->addSearchPath("extra");
    // Both spellings end up as "extra/", and the duplicate is kept.
    files()->addSearchPath("extra/");
    // Unlike the setter, this call stores the name as given, without a slash.
    files()->addSearchResolutionsOrder("md");
    EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string>{"", "extra/", "extra/"}));
    EXPECT_EQ(files()->getSearchResolutionsOrder(), (std::vector<std::string>{"", "md"}));

    // The name gets its slash before the comparison, and one of the two equal entries goes.
    // Removing an unknown path changes nothing.
    files()->removeSearchPath("extra");
    files()->removeSearchPath("missing");
    EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string>{"", "extra/"}));

    // The cached path survives the additions and removals above, so code that changes the lists
    // this way may still get answers found under the old ones.
    std::filesystem::remove(root("a.png"));
    EXPECT_EQ(files()->fullPathForFilename("a.png"), root("a.png"));
}

TEST_F(GNFileUtilsTest, LookupDictionaryMapsNamesAndCachesUnderTheRequestedName) {
    folders.addResource("a.png");
    folders.addResource("b.png");
    // An empty replacement counts as no entry, so c.png keeps its own name.
    setLookup({{"a.png", "b.png"}, {"c.png", ""}});

    EXPECT_EQ(files()->fullPathForFilename("a.png"), root("b.png"));
    EXPECT_EQ(files()->getNewFilename("c.png"), "c.png");
    // The hit is stored under a.png, the name asked for, so it outlives the file it was mapped to.
    std::filesystem::remove(root("b.png"));
    EXPECT_EQ(files()->fullPathForFilename("a.png"), root("b.png"));

    // Setting a dictionary empties the cache.
    files()->setFilenameLookupDictionary(nullptr);
    // Without the dictionary, a.png finds its own file, which the mapping had hidden.
    EXPECT_EQ(files()->fullPathForFilename("a.png"), root("a.png"));
}

TEST_F(GNFileUtilsTest, LookupEntriesThatLeaveTheResourceFoldersAreIgnored) {
    folders.addResource("a.png");
    const std::string outside = folders.writablePath("secret.png");
    folders.writable.write("secret.png", "secret");
    // One entry leaves the folders by an absolute path, the other by climbing up. In both cases
    // the requested name is used as if there were no entry, and the log says so.
    setLookup({{"a.png", outside}, {"b.png", "../secret.png"}});

    kmtest::LogCapture log;
    EXPECT_EQ(files()->fullPathForFilename("a.png"), root("a.png"));
    EXPECT_EQ(files()->getNewFilename("b.png"), "b.png");
    const std::string text = log.take();
    EXPECT_NE(text.find("the lookup entry for a.png leaves the resource folders"), std::string::npos) << text;
    EXPECT_NE(text.find("the lookup entry for b.png leaves the resource folders"), std::string::npos) << text;
}

// The version may be a number or text as long as it reads as 1. Any other version, or none, leaves
// the mapping unchanged without reading the names.
TEST_F(GNFileUtilsTest, LookupDictionaryFileAppliesOnlyVersionOne) {
    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>";
    const std::string filenames = "<key>filenames</key><dict><key>a.png</key><string>b.png</string></dict>";
    struct Case {
        const char* name;
        std::string body;
        bool applied;
    };
    const Case cases[] = {
        {"number version",
         "<key>metadata</key><dict><key>version</key><integer>1</integer></dict>" + filenames, true},
        {"text version", "<key>metadata</key><dict><key>version</key><string>1</string></dict>" + filenames,
         true},
        {"version 2", "<key>metadata</key><dict><key>version</key><integer>2</integer></dict>" + filenames,
         false},
        {"no version", "<key>metadata</key><dict/>" + filenames, false},
        {"no metadata", filenames, false},
    };
    folders.addResource("b.png");
    for (const Case& c : cases) {
        // Drops the mapping of the case before; otherwise a refused file would still seem to map
        // a.png to b.png.
        files()->setFilenameLookupDictionary(nullptr);
        folders.addResource("lookup.plist", header + c.body + "</dict></plist>");
        files()->loadFilenameLookupDictionaryFromFile("lookup.plist");
        EXPECT_EQ(files()->getNewFilename("a.png"), c.applied ? "b.png" : "a.png") << c.name;
    }
}

// The folder part of the second name is put before the first: "tiles/b.png" named in
// "/abs/maps/level.tmx" gives "/abs/maps/tiles/b.png". The second name may be absolute, but the
// first may be neither absolute nor climb upwards, and gives an empty text then.
TEST_F(GNFileUtilsTest, FullPathFromRelativeFileTakesTheOtherFilesFolder) {
    struct Case {
        const char* name;
        const char* relativeTo;
        const char* expected;
    };
    const Case cases[] = {
        {"b.png", "maps/level.tmx", "maps/b.png"},
        {"b.png", "level.tmx", "b.png"},
        {"tiles/b.png", "/abs/maps/level.tmx", "/abs/maps/tiles/b.png"},
        {"../b.png", "maps/level.tmx", ""},
        {"/etc/passwd", "maps/level.tmx", ""},
    };
    kmtest::LogCapture log;
    for (const Case& c : cases) {
        EXPECT_STREQ(files()->fullPathFromRelativeFile(c.name, c.relativeTo), c.expected) << c.name;
    }
    const std::string text = log.take();
    EXPECT_NE(text.find("../b.png (named in maps/level.tmx) leaves the resource folders"), std::string::npos);
}

// A name is refused when it is empty, absolute or has ".." as a whole part. Dots inside a longer
// part are fine, so "a../b.png" passes, while "gfx/.." fails although it would end inside the
// resource folders: the parts are judged, not where they lead.
TEST_F(GNFileUtilsTest, DataFileNamesMustStayInsideTheResourceFolders) {
    struct Case {
        const char* name;
        bool safe;
    };
    const Case cases[] = {
        {"a.png", true},   {"gfx/a.png", true}, {"..a.png", true},    {"a../b.png", true},
        {"", false},       {"/abs.png", false}, {"../a.png", false},  {"gfx/../../a.png", false},
        {"gfx/..", false}, {"..", false},       {"gfx//../a", false},
    };
    folders.addResource("gfx/a.png");
    for (const Case& c : cases) {
        EXPECT_EQ(GNFileUtils::isSafeDataFilename(c.name), c.safe) << c.name;
        // The refused names also go through the full lookup, to show that it applies the same rule
        // and logs the refusal.
        if (!c.safe) {
            kmtest::LogCapture log;
            EXPECT_EQ(files()->fullPathForDataFilename(c.name), "") << c.name;
            EXPECT_NE(log.take().find("leaves the resource folders"), std::string::npos) << c.name;
        }
    }
    EXPECT_EQ(files()->fullPathForDataFilename("gfx/a.png"), root("gfx/a.png"));
}

TEST_F(GNFileUtilsTest, GetFileDataReadsWholeFiles) {
    // The explicit length keeps the zero byte in the text; without it the content would stop at
    // "ab".
    folders.addResource("data/level.dat", std::string("ab\0cd", 5));
    folders.addResource("empty.dat", "");
    // A starting value that no file here has shows that the call really set the size.
    unsigned long size = 99;

    unsigned char* bytes = files()->getFileData("data/level.dat", "rb", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), std::string("ab\0cd", 5));
    // Without the last argument the buffer comes from new[] and needs delete[]. With true, as
    // below, it is released with free, and the two must not be mixed.
    delete[] bytes;

    bytes = files()->getFileData("data/level.dat", "rb", &size, true);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 5u);
    std::free(bytes);

    bytes = files()->getFileData("empty.dat", "rb", &size);
    // An empty file still gives a buffer, so a null result means failure and nothing else.
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 0u);
    delete[] bytes;
}

TEST_F(GNFileUtilsTest, GetFileDataFailsCleanlyForWhatIsNotARegularFile) {
    std::filesystem::create_directories(root("folder"));
    // Nothing writes into it: opened the usual way, it would block for ever.
    ASSERT_EQ(mkfifo(root("pipe").c_str(), 0600), 0);
    struct Case {
        const char* name;
    };
    // /dev/null would read as an empty file and /dev/zero would never end, so the refusal has to
    // come from the kind of file and not from a failed read.
    const Case cases[] = {{"missing.dat"}, {"folder"}, {"/dev/zero"}, {"/dev/null"}, {"pipe"}};
    for (const Case& c : cases) {
        kmtest::LogCapture log;
        unsigned long size = 99;
        EXPECT_EQ(files()->getFileData(c.name, "rb", &size), nullptr) << c.name;
        // The size is cleared on failure, so a caller that looks only at the size does not use a
        // stale one.
        EXPECT_EQ(size, 0u) << c.name;
        EXPECT_EQ(log.take(), std::string("Gannet: Warning: Get data from file(") + c.name + ") failed!\n");
    }
}

// Reads by exact path, without any search, and checks both the errno value and the words of the
// reason. The last argument is a size limit: 1 << 20 is 1048576 bytes, and the large file has
// twice that.
TEST_F(GNFileUtilsTest, WholeFileReadsSayWhyTheyRefuseAFile) {
    std::filesystem::create_directories(root("folder"));
    ASSERT_EQ(mkfifo(root("pipe").c_str(), 0600), 0);
    // Two megabytes that take no room on the disk.
    ASSERT_EQ(truncate(folders.addResource("large.dat", "").c_str(), 2 << 20), 0);
    folders.addResource("small.dat", "abc");
    struct Case {
        const char* name;
        int error;
        const char* reason;
    };
    const Case cases[] = {
        {"missing.dat", ENOENT, "No such file or directory"},
        {"folder", EISDIR, "a folder, not a regular file"},
        {"pipe", EINVAL, "a FIFO, not a regular file"},
        {"/dev/zero", EINVAL, "a device, not a regular file"},
        {"large.dat", EFBIG, "2097152 bytes, more than the 1048576 such a file may have"},
        {"small.dat", 0, ""},
    };
    for (const Case& c : cases) {
        // The device already has an absolute path; the other names lie in the resource folder.
        const std::string path = c.name[0] == '/' ? c.name : root(c.name);
        unsigned long size = 0;
        std::string reason;
        unsigned char* bytes = GNFileUtils::readWholeFile(path, "rb", &size, false, &reason, 1 << 20);
        // Saved at once, because the checks below may make calls that change errno.
        const int error = errno;
        EXPECT_EQ(bytes != nullptr, c.error == 0) << c.name;
        if (bytes) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), "abc");
        } else {
            EXPECT_EQ(error, c.error) << c.name;
            EXPECT_EQ(reason, c.reason) << c.name;
        }
        // The false passed above asks for a new[] buffer. On a refusal the pointer is null, which
        // delete[] ignores.
        delete[] bytes;
    }
}

TEST_F(GNFileUtilsTest, GetFileDataRejectsMissingParameters) {
    unsigned long size = 0;
    kmtest::LogCapture log;
    EXPECT_EQ(files()->getFileData(nullptr, "rb", &size), nullptr);
    EXPECT_EQ(files()->getFileData("a", nullptr, &size), nullptr);
    // With no place for the size, the call has to stop before it clears it.
    EXPECT_EQ(files()->getFileData("a", "rb", nullptr), nullptr);
    EXPECT_EQ(log.take(), "Gannet: Error: Assert failed: Invalid parameters.\n"
                          "Gannet: Error: Assert failed: Invalid parameters.\n"
                          "Gannet: Error: Assert failed: Invalid parameters.\n");
}

TEST_F(GNFileUtilsTest, ZipMembersAreReadByExactName) {
    // One repeated letter shrinks greatly when deflated, so the stored and the uncompressed size
    // differ widely and cannot be confused unnoticed.
    const std::string text(5000, 'k');
    const std::string zip = folders.resources.write(
        "pack.zip", makeZip({{"a.txt", "alpha"}, {"dir/b.txt", text, true}, {"empty.txt", ""}}));
    struct Case {
        const char* member;
        const char* content;
    };
    const Case cases[] = {{"a.txt", "alpha"}, {"dir/b.txt", text.c_str()}, {"empty.txt", ""}};
    for (const Case& c : cases) {
        // The empty member has to set this to 0 and still return a buffer, as an empty file on
        // disk does.
        unsigned long size = 99;
        unsigned char* bytes = files()->getFileDataFromZip(zip.c_str(), c.member, &size);
        ASSERT_NE(bytes, nullptr) << c.member;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), c.content) << c.member;
        delete[] bytes;
    }
}

// Names are matched with their case, so "A.TXT" does not find "a.txt". Null arguments, a missing
// archive and a file that is no archive fail in the same silent way, whereas getFileData asserts
// on null.
TEST_F(GNFileUtilsTest, ZipReadsThatCannotSucceedGiveNothing) {
    const std::string zip = folders.resources.write("pack.zip", makeZip({{"a.txt", "alpha"}}));
    const std::string notZip = folders.addResource("plain.txt", "not a zip archive");
    struct Case {
        const char* zip;
        const char* member;
    };
    const Case cases[] = {
        {zip.c_str(), "A.TXT"}, {zip.c_str(), "b.txt"},    {zip.c_str(), nullptr},    {nullptr, "a.txt"},
        {"", "a.txt"},          {notZip.c_str(), "a.txt"}, {"/no/such.zip", "a.txt"},
    };
    kmtest::LogCapture log;
    for (const Case& c : cases) {
        unsigned long size = 99;
        EXPECT_EQ(files()->getFileDataFromZip(c.zip, c.member, &size), nullptr);
        EXPECT_EQ(size, 0u);
    }
    EXPECT_EQ(log.take(), "");
}

TEST_F(GNFileUtilsTest, ShortOrCorruptZipMemberGivesNothing) {
    ZipMember shortMember{"short.txt", "abc"};
    // Three bytes are stored but ten are promised, so the read comes up short of the claimed size.
    shortMember.claimedSize = 10;
    ZipMember corrupt{"corrupt.txt", "abcdef"};
    // The length is right here, so only the checksum can reveal the damage.
    corrupt.wrongChecksum = true;
    const std::string zip = folders.resources.write("pack.zip", makeZip({shortMember, corrupt}));
    struct Case {
        const char* member;
        const char* message;
    };
    const Case cases[] = {
        {"short.txt", "Gannet: Error: Assert failed: the file size is wrong\n"},
        {"corrupt.txt", "fails its checksum"},
    };
    for (const Case& c : cases) {
        kmtest::LogCapture log;
        unsigned long size = 99;
        EXPECT_EQ(files()->getFileDataFromZip(zip.c_str(), c.member, &size), nullptr) << c.member;
        EXPECT_EQ(size, 0u);
        EXPECT_NE(log.take().find(c.message), std::string::npos) << c.member;
    }
}

// The purge drops the shared object with its lists, and the next call makes one with the default
// search path. A pointer kept from before the purge must not be used.
TEST_F(GNFileUtilsTest, PurgeGivesAFreshLookup) {
    files()->setSearchPaths({"gfx-hd"});
    GNFileUtils::purgeFileUtils();
    EXPECT_EQ(files()->getSearchPaths(), std::vector<std::string>{""});
}

// ---- Files written so that a crash keeps the old or the new one ----

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty text, the same as an empty file, so this alone does
// not prove that a file exists.
std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every temporary file of the atomic write below the folder.
std::vector<std::string> temporaryFilesIn(const std::string& folder) {
    std::vector<std::string> found;
    // Subfolders are searched too, because a write through a link may put its temporary file
    // beside the link's target.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (GNFileUtils::isAtomicWriteTemporaryName(entry.path().filename().string())) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

// The umask belongs to the whole process, so it is put back on leaving the scope, even when a
// failed ASSERT returns early from the test.
class ScopedUmask {
public:
    // umask sets the new mask and returns the old one in the same call, so no separate read is
    // needed.
    explicit ScopedUmask(mode_t mask) : mSaved(umask(mask)) {}
    ~ScopedUmask() { umask(mSaved); }

private:
    mode_t mSaved;
};

} // namespace

// Each case prepares a different thing at "target", writes three bytes to that path and checks
// where they land. Links are followed to the file they name and stay links; folders, unread FIFOs
// and loops are refused and left as they were.
TEST(GNFileUtilsWriteTest, OnlyRegularFilesAreReplacedAndLinksAndSpecialFilesStay) {
    kmtest::TemporaryFolder folder;
    const fs::path root = folder.path();
    struct Case {
        const char* name;
        // Makes what lies at "target" (and around it) before the write.
        std::function<void()> make;
        bool written;
        // Where the new bytes must be found after a write, or a part of the reason after a failure.
        std::string landing;
        // The type of "target" itself, without following it: a link has to remain a link even when
        // its file was replaced.
        fs::file_type typeAfter;
    };
    const Case cases[] = {
        {"new file", [] {}, true, "target", fs::file_type::regular},
        {"regular file", [&] { folder.write("target", "old"); }, true, "target", fs::file_type::regular},
        {"link to a file",
         [&] {
             folder.write("real", "old");
             fs::create_symlink("real", root / "target");
         },
         true, "real", fs::file_type::symlink},
        {"chain of relative links through a folder",
         [&] {
             fs::create_directories(root / "sub");
             folder.write("sub/real", "old");
             // A relative link counts from the folder it lies in. target leads to sub/middle,
             // whose "../sub/real" is taken from sub/ and gives sub/real; taken from the root it
             // would point outside the folder.
             fs::create_symlink("sub/middle", root / "target");
             fs::create_symlink("../sub/real", root / "sub/middle");
         },
         true, "sub/real", fs::file_type::symlink},
        {"link to a missing file", [&] { fs::create_symlink("made", root / "target"); }, true, "made",
         fs::file_type::symlink},
        {"folder", [&] { fs::create_directories(root / "target"); }, false, "it is a folder",
         fs::file_type::directory},
        {"link to a folder",
         [&] {
             fs::create_directories(root / "real");
             fs::create_directory_symlink("real", root / "target");
         },
         false, "it is a folder", fs::file_type::symlink},
        {"FIFO nobody reads", [&] { ASSERT_EQ(mkfifo((root / "target").c_str(), 0600), 0); }, false,
         "nothing reads from the FIFO", fs::file_type::fifo},
        {"loop of links",
         [&] {
             // The two links name each other, so no file is ever reached and the reason is the
             // system's text for ELOOP.
             fs::create_symlink("other", root / "target");
             fs::create_symlink("target", root / "other");
         },
         false, std::strerror(ELOOP), fs::file_type::symlink},
    };
    for (const Case& c : cases) {
        // Each case needs an empty folder, since creating a link fails when "target" already
        // exists. remove_all deletes a link itself and not what it points to.
        for (const auto& entry : fs::directory_iterator(root)) {
            fs::remove_all(entry.path());
        }
        c.make();
        std::string reason;
        EXPECT_EQ(GNFileUtils::writeFileAtomically((root / "target").string(), "new", 3, &reason), c.written)
            << c.name << ": " << reason;
        if (c.written) {
            EXPECT_EQ(contentOf(root / c.landing), "new") << c.name;
        } else {
            EXPECT_NE(reason.find(c.landing), std::string::npos) << c.name << ": " << reason;
        }
        EXPECT_EQ(fs::symlink_status(root / "target").type(), c.typeAfter) << c.name;
        // A refused write must clean up after itself just as a successful one does.
        EXPECT_EQ(temporaryFilesIn(root), std::vector<std::string>()) << c.name;
    }
    // A path that ends in a slash names a folder, so it is refused with EISDIR. The null reason
    // shows that a caller may do without the text.
    EXPECT_FALSE(GNFileUtils::writeFileAtomically(root.string() + "/", "x", 1, nullptr));
    EXPECT_EQ(errno, EISDIR);
}

TEST(GNFileUtilsWriteTest, AFifoThatIsReadGetsTheBytesAndStaysAFifo) {
    kmtest::TemporaryFolder folder;
    const std::string path = folder.path("pipe");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // Opened for reading first, so that the write finds a reader; the bytes fit in the pipe's buffer.
    const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(GNFileUtils::writeFileAtomically(path, std::string("picture")));
    // Zero-filled and longer than the seven bytes sent, so the text is terminated for the
    // comparison.
    char bytes[16] = {};
    EXPECT_EQ(read(reader, bytes, sizeof bytes), 7);
    EXPECT_STREQ(bytes, "picture");
    close(reader);
    EXPECT_EQ(fs::symlink_status(path).type(), fs::file_type::fifo);
}

// The pieces must join without gaps, whether they go to a new file, over an older one or into a
// FIFO.
TEST(GNFileUtilsWriteTest, PiecesAreWrittenInTheirOrderToAFileAndToAFifo) {
    kmtest::TemporaryFolder folder;
    const std::string header = "head\n";
    const std::vector<unsigned char> body(70000, 'b');
    // The pieces only point at the bytes, so header and body have to outlive the list. The empty
    // piece in the middle must be passed over without ending the write or reading through its null
    // pointer.
    const std::vector<GNFilePiece> pieces = {{header.data(), header.size()}, {nullptr, 0}, {body.data(), body.size()}};
    const std::string expected = header + std::string(body.begin(), body.end());
    const std::string path = folder.path("file");
    // New, then replacing a file.
    for (const char* before : {"", "the older file"}) {
        // The first round finds no file and creates it; the second puts a shorter text in its
        // place and replaces that.
        if (*before) {
            std::ofstream(path) << before;
        }
        ASSERT_TRUE(gnWriteFileAtomically(path, pieces));
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), expected);
    }
    const std::string pipe = folder.path("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(gnWriteFileAtomically(pipe, {{"pic", 3}, {"ture", 4}}));
    char bytes[16] = {};
    // Both pieces were written before this read, so they wait in the pipe as one run of 3 + 4 = 7
    // bytes.
    EXPECT_EQ(read(reader, bytes, sizeof bytes), 7);
    EXPECT_STREQ(bytes, "picture");
    close(reader);
}

// A new file gets 0666 without the umask bits, so 027 gives 0640. A replaced file keeps its mode
// whatever the umask: 0664 stays 0664 under 077. The 0444 case shows that a read-only file is
// replaced too and stays read-only.
TEST(GNFileUtilsWriteTest, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirMode) {
    kmtest::TemporaryFolder folder;
    struct Case {
        mode_t umask;
        // 0: no file before the write.
        mode_t before;
        mode_t after;
    };
    const Case cases[] = {
        {022, 0, 0644}, {027, 0, 0640}, {0, 0, 0666}, {022, 0600, 0600}, {077, 0664, 0664}, {022, 0444, 0444},
    };
    for (const Case& c : cases) {
        const std::string path = folder.path("file");
        // The path is the same in each case, so a file left by the last one would pass its mode
        // on.
        fs::remove(path);
        if (c.before) {
            folder.write("file", "old");
            // chmod ignores the umask, which makes the starting mode exact.
            ASSERT_EQ(chmod(path.c_str(), c.before), 0);
        }
        // Set only after the old file is in place, so it affects the write alone, and restored at
        // the end of each round.
        ScopedUmask mask(c.umask);
        ASSERT_TRUE(GNFileUtils::writeFileAtomically(path, std::string("new")));
        struct stat status;
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        // st_mode also holds the file type, so only the permission bits are compared.
        EXPECT_EQ(status.st_mode & 0777, c.after)
            << std::oct << "umask " << c.umask << ", before " << c.before;
    }
}

// A leftover goes only if it is a regular file directly in the folder, is older than the run, and
// has a name ending in ".gnwrite-" and twelve lowercase hex digits after a non-empty beginning.
// Each entry that stays breaks one of these rules.
TEST(GNFileUtilsWriteTest, LeftoverTemporaryFilesOlderThanTheRunGoAndOthersStay) {
    kmtest::TemporaryFolder folder;
    const fs::path root = folder.path();
    const auto runStarted = std::chrono::system_clock::now();
    const auto before = fs::file_time_type::clock::now() - std::chrono::hours(1);
    struct Entry {
        std::string name;
        enum Kind { File, Folder, Link } kind;
        bool old;
        bool removed;
    };
    const Entry entries[] = {
        {"save.dat.gnwrite-0123456789ab", Entry::File, true, true},
        {"UserDefaults.plist.gnwrite-ffffffffffff", Entry::File, true, true},
        // Being written by a run that started after this one.
        {"save.dat.gnwrite-00000000000a", Entry::File, false, false},
        {"save.dat.gnwrite-0123", Entry::File, true, false},
        {"save.dat.gnwrite-0123456789AB", Entry::File, true, false},
        {".gnwrite-0123456789ab", Entry::File, true, false},
        {"notes.tmp-backup", Entry::File, true, false},
        {"save.dat", Entry::File, true, false},
        {"folder.gnwrite-0123456789ab", Entry::Folder, true, false},
        {"link.gnwrite-0123456789ab", Entry::Link, true, false},
    };
    folder.write("elsewhere", "keep");
    for (const Entry& entry : entries) {
        const fs::path path = root / entry.name;
        if (entry.kind == Entry::Folder) {
            fs::create_directories(path);
        } else if (entry.kind == Entry::Link) {
            fs::create_symlink("elsewhere", path);
        } else {
            folder.write(entry.name, "partial");
        }
        // Setting the time of a link would change the file it points to, so links are left out
        // here.
        if (entry.old && entry.kind != Entry::Link) {
            fs::last_write_time(path, before);
        }
    }
    fs::create_directories(root / "sub");
    // Matches in name and age but lies one level down, which shows that subfolders are not
    // cleaned.
    folder.write("sub/deeper.gnwrite-0123456789ab", "partial");
    fs::last_write_time(root / "sub/deeper.gnwrite-0123456789ab", before);
    // Makes the link's target old as well, so the link is not spared merely because its target is
    // recent.
    fs::last_write_time(root / "elsewhere", before);
    // The one written after the run started.
    fs::last_write_time(root / "save.dat.gnwrite-00000000000a",
                        fs::file_time_type::clock::now() + std::chrono::seconds(1));

    // The result is the number of files removed, here the first two entries. The folder is passed
    // with a final slash, which must not matter.
    EXPECT_EQ(GNFileUtils::removeLeftoverTemporaryFiles(root.string() + "/", runStarted), 2);
    for (const Entry& entry : entries) {
        // Looks at the entry itself, so the link is counted as present without regard to its
        // target.
        EXPECT_EQ(fs::exists(fs::symlink_status(root / entry.name)), !entry.removed) << entry.name;
    }
    EXPECT_TRUE(fs::exists(root / "sub/deeper.gnwrite-0123456789ab"));
    EXPECT_EQ(contentOf(root / "elsewhere"), "keep");
}

// Three copies are kept for each file, so the fourth damage removes the first copy. Files that
// merely resemble a copy are neither counted nor removed: one lacks the time stamp, the other
// belongs to a different file.
TEST(GNFileUtilsWriteTest, DamagedFileIsMovedAsideAndOnlyItsOwnCopiesAreCounted) {
    kmtest::TemporaryFolder folder;
    const std::string path = folder.path("settings.plist");
    folder.write("settings.plist.damaged-notes", "mine");
    folder.write("other.plist.damaged-20200101T000000Z", "not its copy");
    std::vector<std::string> copies;
    // The rounds can fall within the same second, so a time stamp alone would not keep the names
    // apart.
    for (int damage = 1; damage <= 4; ++damage) {
        folder.write("settings.plist", "damage " + std::to_string(damage));
        std::string error;
        const std::string copy = GNFileUtils::keepDamagedFile(path, &error);
        ASSERT_FALSE(copy.empty()) << error;
        // 9 is the length of ".damaged-", so this compares the whole beginning of the new name.
        EXPECT_EQ(copy.compare(0, path.size() + 9, path + ".damaged-"), 0) << copy;
        EXPECT_EQ(contentOf(copy), "damage " + std::to_string(damage));
        // The file is moved, not copied, which leaves the path free for a new one.
        EXPECT_FALSE(fs::exists(path));
        copies.push_back(copy);
    }
    EXPECT_FALSE(fs::exists(copies[0]));
    for (size_t i = 1; i < copies.size(); ++i) {
        EXPECT_TRUE(fs::exists(copies[i])) << copies[i];
    }
    EXPECT_EQ(contentOf(folder.path("settings.plist.damaged-notes")), "mine");
    EXPECT_TRUE(fs::exists(folder.path("other.plist.damaged-20200101T000000Z")));

    std::string error;
    // A failure gives an empty path, with the cause in the error text.
    EXPECT_EQ(GNFileUtils::keepDamagedFile(folder.path("missing.plist"), &error), "");
    EXPECT_EQ(error, std::strerror(ENOENT));
}

// The time of the last change decides, not the stamp in the name. With room for three, the new
// copy and those changed 5 and 10 hours ago stay, while 20 and 30 hours go. Sorting by name would
// have dropped the one stamped 2000 first, although it changed last.
TEST(GNFileUtilsWriteTest, DamagedCopiesAreRankedByWhenTheyChangedAndTheNewOneIsKept) {
    kmtest::TemporaryFolder folder;
    const std::string path = folder.path("settings.plist");
    // Copies stamped in the future, as a clock set back later leaves them, and one older stamp that was
    // changed last.
    const auto now = std::filesystem::file_time_type::clock::now();
    const struct {
        const char* name;
        int hoursAgo;
        bool kept;
    } copies[] = {
        {"settings.plist.damaged-20990101T000000Z", 30, false},
        {"settings.plist.damaged-20990101T000000Z-2", 20, false},
        {"settings.plist.damaged-20990101T000000Z-3", 10, true},
        {"settings.plist.damaged-20000101T000000Z", 5, true},
    };
    for (const auto& copy : copies) {
        folder.write(copy.name, copy.name);
        std::filesystem::last_write_time(folder.path(copy.name), now - std::chrono::hours(copy.hoursAgo));
    }
    folder.write("settings.plist", "damaged now");
    // The damaged file is older than all four copies. Ranked by its own time it would be the first
    // to go, so the copy just made has to be kept regardless.
    std::filesystem::last_write_time(path, now - std::chrono::hours(40));

    std::string error;
    const std::string made = GNFileUtils::keepDamagedFile(path, &error);
    ASSERT_FALSE(made.empty()) << error;
    // Shows that the kept copy is the file just moved and not one of the earlier ones.
    EXPECT_EQ(contentOf(made), "damaged now");
    for (const auto& copy : copies) {
        EXPECT_EQ(std::filesystem::exists(folder.path(copy.name)), copy.kept) << copy.name;
    }
}
