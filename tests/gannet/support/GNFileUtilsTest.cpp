#include "gannet/support/GNFileUtils.h"

#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNString.h"
#include "gannet/base/TypeInfo.h"
#include "support/LogCapture.h"
#include "support/ResourceFolders.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace gannet;

namespace {

class GNFileUtilsTest : public testing::Test {
protected:
    void SetUp() override { GNPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { GNPoolManager::purgePoolManager(); }

    GNFileUtils* files() { return GNFileUtils::sharedFileUtils(); }
    std::string root(const std::string& name) { return folders.resourcePath(name); }

    // Sets a text-keyed dictionary of names as the lookup dictionary.
    void setLookup(const std::vector<std::pair<std::string, std::string>>& entries) {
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
    bool deflate = false;
    // When set, both headers claim this uncompressed size.
    unsigned long claimedSize = 0;
    bool wrongChecksum = false;
};

void put16(std::vector<unsigned char>* out, unsigned value) {
    out->push_back(static_cast<unsigned char>(value));
    out->push_back(static_cast<unsigned char>(value >> 8));
}

void put32(std::vector<unsigned char>* out, unsigned long value) {
    put16(out, static_cast<unsigned>(value & 0xFFFF));
    put16(out, static_cast<unsigned>((value >> 16) & 0xFFFF));
}

std::string rawDeflate(const std::string& text) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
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

std::vector<unsigned char> makeZip(const std::vector<ZipMember>& members) {
    std::vector<unsigned char> zip;
    std::vector<unsigned char> directory;
    for (const ZipMember& member : members) {
        const std::string stored = member.deflate ? rawDeflate(member.content) : member.content;
        unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(member.content.data()),
                                  static_cast<uInt>(member.content.size()));
        if (member.wrongChecksum) {
            crc ^= 0xFFFF;
        }
        const unsigned long size = member.claimedSize ? member.claimedSize : member.content.size();
        const unsigned long offset = zip.size();
        const unsigned method = member.deflate ? 8 : 0;

        put32(&zip, 0x04034b50);
        put16(&zip, 20);
        put16(&zip, 0);
        put16(&zip, method);
        put16(&zip, 0);
        put16(&zip, 0x21);
        put32(&zip, crc);
        put32(&zip, stored.size());
        put32(&zip, size);
        put16(&zip, static_cast<unsigned>(member.name.size()));
        put16(&zip, 0);
        zip.insert(zip.end(), member.name.begin(), member.name.end());
        zip.insert(zip.end(), stored.begin(), stored.end());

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
    const unsigned long directoryOffset = zip.size();
    zip.insert(zip.end(), directory.begin(), directory.end());
    put32(&zip, 0x06054b50);
    put16(&zip, 0);
    put16(&zip, 0);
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
    EXPECT_EQ(files()->getClassTypeInfo(), gnHashCodeByString("N6gannet11GNFileUtilsE"));
}

TEST_F(GNFileUtilsTest, HighResolutionFolderWinsAndTheAnswerIsCached) {
    folders.addResource("gfx-hd/tank.png");
    folders.addResource("tank.png");
    files()->setSearchPaths({"gfx-hd/", ""});

    EXPECT_EQ(files()->fullPathForFilename("tank.png"), root("gfx-hd/tank.png"));
    std::filesystem::remove(root("gfx-hd/tank.png"));
    EXPECT_EQ(files()->fullPathForFilename("tank.png"), root("gfx-hd/tank.png"));

    files()->purgeCachedEntries();
    EXPECT_EQ(files()->fullPathForFilename("tank.png"), root("tank.png"));
}

TEST_F(GNFileUtilsTest, UnknownNameComesBackUnchangedAndIsNotCached) {
    EXPECT_EQ(files()->fullPathForFilename("later.png"), "later.png");
    folders.addResource("later.png");
    EXPECT_EQ(files()->fullPathForFilename("later.png"), root("later.png"));
}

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

TEST_F(GNFileUtilsTest, SearchPathsAreSearchedBeforeResolutionFolders) {
    folders.addResource("gfx-hd/fonts/menu.fnt");
    folders.addResource("fonts/hd/menu.fnt");
    folders.addResource("gfx-hd/fonts/hd/menu.fnt");
    files()->setSearchPaths({"gfx-hd"});
    files()->setSearchResolutionsOrder({"hd"});
    // The search path is the outer loop: gfx-hd/fonts/hd/ comes first.
    EXPECT_EQ(files()->fullPathForFilename("fonts/menu.fnt"), root("gfx-hd/fonts/hd/menu.fnt"));
    std::filesystem::remove(root("gfx-hd/fonts/hd/menu.fnt"));
    files()->purgeCachedEntries();
    EXPECT_EQ(files()->fullPathForFilename("fonts/menu.fnt"), root("gfx-hd/fonts/menu.fnt"));
}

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
    files()->addSearchPath("extra/");
    files()->addSearchResolutionsOrder("md");
    EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string>{"", "extra/", "extra/"}));
    EXPECT_EQ(files()->getSearchResolutionsOrder(), (std::vector<std::string>{"", "md"}));

    files()->removeSearchPath("extra");
    files()->removeSearchPath("missing");
    EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string>{"", "extra/"}));

    std::filesystem::remove(root("a.png"));
    EXPECT_EQ(files()->fullPathForFilename("a.png"), root("a.png"));
}

TEST_F(GNFileUtilsTest, LookupDictionaryMapsNamesAndCachesUnderTheRequestedName) {
    folders.addResource("a.png");
    folders.addResource("b.png");
    setLookup({{"a.png", "b.png"}, {"c.png", ""}});

    EXPECT_EQ(files()->fullPathForFilename("a.png"), root("b.png"));
    EXPECT_EQ(files()->getNewFilename("c.png"), "c.png");
    std::filesystem::remove(root("b.png"));
    EXPECT_EQ(files()->fullPathForFilename("a.png"), root("b.png"));

    // Setting a dictionary empties the cache.
    files()->setFilenameLookupDictionary(nullptr);
    EXPECT_EQ(files()->fullPathForFilename("a.png"), root("a.png"));
}

TEST_F(GNFileUtilsTest, LookupEntriesThatLeaveTheResourceFoldersAreIgnored) {
    folders.addResource("a.png");
    const std::string outside = folders.writablePath("secret.png");
    folders.writable.write("secret.png", "secret");
    setLookup({{"a.png", outside}, {"b.png", "../secret.png"}});

    kmtest::LogCapture log;
    EXPECT_EQ(files()->fullPathForFilename("a.png"), root("a.png"));
    EXPECT_EQ(files()->getNewFilename("b.png"), "b.png");
    const std::string text = log.take();
    EXPECT_NE(text.find("the lookup entry for a.png leaves the resource folders"), std::string::npos) << text;
    EXPECT_NE(text.find("the lookup entry for b.png leaves the resource folders"), std::string::npos) << text;
}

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
        files()->setFilenameLookupDictionary(nullptr);
        folders.addResource("lookup.plist", header + c.body + "</dict></plist>");
        files()->loadFilenameLookupDictionaryFromFile("lookup.plist");
        EXPECT_EQ(files()->getNewFilename("a.png"), c.applied ? "b.png" : "a.png") << c.name;
    }
}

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
        if (!c.safe) {
            kmtest::LogCapture log;
            EXPECT_EQ(files()->fullPathForDataFilename(c.name), "") << c.name;
            EXPECT_NE(log.take().find("leaves the resource folders"), std::string::npos) << c.name;
        }
    }
    EXPECT_EQ(files()->fullPathForDataFilename("gfx/a.png"), root("gfx/a.png"));
}

TEST_F(GNFileUtilsTest, GetFileDataReadsWholeFiles) {
    folders.addResource("data/level.dat", std::string("ab\0cd", 5));
    folders.addResource("empty.dat", "");
    unsigned long size = 99;

    unsigned char* bytes = files()->getFileData("data/level.dat", "rb", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), std::string("ab\0cd", 5));
    delete[] bytes;

    bytes = files()->getFileData("data/level.dat", "rb", &size, true);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 5u);
    std::free(bytes);

    bytes = files()->getFileData("empty.dat", "rb", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 0u);
    delete[] bytes;
}

TEST_F(GNFileUtilsTest, GetFileDataFailsCleanlyForWhatIsNotARegularFile) {
    std::filesystem::create_directories(root("folder"));
    struct Case {
        const char* name;
    };
    const Case cases[] = {{"missing.dat"}, {"folder"}, {"/dev/zero"}, {"/dev/null"}};
    for (const Case& c : cases) {
        kmtest::LogCapture log;
        unsigned long size = 99;
        EXPECT_EQ(files()->getFileData(c.name, "rb", &size), nullptr) << c.name;
        EXPECT_EQ(size, 0u) << c.name;
        EXPECT_EQ(log.take(), std::string("Gannet: Warning: Get data from file(") + c.name + ") failed!\n");
    }
}

TEST_F(GNFileUtilsTest, GetFileDataRejectsMissingParameters) {
    unsigned long size = 0;
    kmtest::LogCapture log;
    EXPECT_EQ(files()->getFileData(nullptr, "rb", &size), nullptr);
    EXPECT_EQ(files()->getFileData("a", nullptr, &size), nullptr);
    EXPECT_EQ(files()->getFileData("a", "rb", nullptr), nullptr);
    EXPECT_EQ(log.take(), "Gannet: Error: Assert failed: Invalid parameters.\n"
                          "Gannet: Error: Assert failed: Invalid parameters.\n"
                          "Gannet: Error: Assert failed: Invalid parameters.\n");
}

TEST_F(GNFileUtilsTest, ZipMembersAreReadByExactName) {
    const std::string text(5000, 'k');
    const std::string zip = folders.resources.write(
        "pack.zip", makeZip({{"a.txt", "alpha"}, {"dir/b.txt", text, true}, {"empty.txt", ""}}));
    struct Case {
        const char* member;
        const char* content;
    };
    const Case cases[] = {{"a.txt", "alpha"}, {"dir/b.txt", text.c_str()}, {"empty.txt", ""}};
    for (const Case& c : cases) {
        unsigned long size = 99;
        unsigned char* bytes = files()->getFileDataFromZip(zip.c_str(), c.member, &size);
        ASSERT_NE(bytes, nullptr) << c.member;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), c.content) << c.member;
        delete[] bytes;
    }
}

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
    shortMember.claimedSize = 10;
    ZipMember corrupt{"corrupt.txt", "abcdef"};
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

TEST_F(GNFileUtilsTest, PurgeGivesAFreshLookup) {
    files()->setSearchPaths({"gfx-hd"});
    GNFileUtils::purgeFileUtils();
    EXPECT_EQ(files()->getSearchPaths(), std::vector<std::string>{""});
}
