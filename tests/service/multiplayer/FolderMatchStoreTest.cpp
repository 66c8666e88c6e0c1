// The folder another process writes into is untrusted: what it plants there is skipped or refused, and
// nothing is written through a link.
#include "service/multiplayer/FolderMatchStore.h"

#include "service/multiplayer/MatchRecordCodec.h"
#include "support/TemporaryFolder.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using mvutil::FolderMatchStore;
using mvutil::MatchRecord;
using mvutil::MatchRecordCodec;
using mvutil::MatchStore;
namespace fs = std::filesystem;

namespace {

// Leaves the id unset, since createMatch assigns it. The record is described for the data {5}, so
// the caller has to pass exactly these bytes along with it.
MatchRecord folderOpenRecord() {
    MatchRecord record;
    record.seats = {{"p0", std::string(32, 'a'), 0}};
    MatchRecordCodec::describeData(record, {5});
    return record;
}

TEST(FolderMatchStoreTest, PlantedEntriesAreSkippedOrRefusedAndNothingIsWrittenThroughALink) {
    kmtest::TemporaryFolder folder;
    const std::string root = folder.path("store");
    std::string why;
    ASSERT_TRUE(FolderMatchStore::prepareFolder(root, why)) << why;
    FolderMatchStore store(root);
    MatchRecord record = folderOpenRecord();
    ASSERT_EQ(store.createMatch(record, {5}, why), MatchStore::kOk) << why;
    const std::string matches = root + "/matches/";

    // A victim outside the store, reached through links planted in it.
    const std::string victim = folder.path("victim");
    // The temporary stream is closed at the end of this statement, so the word is in the file
    // before a link points to it.
    std::ofstream(victim) << "precious";
    fs::create_directory(matches + "not-an-id");
    // The name has the form of a valid id, so the listing can leave this entry out only for being
    // a link; not-an-id above already fails by its name.
    fs::create_directory_symlink(folder.path(""), matches + std::string(32, 'e'));
    std::string cursor;
    std::vector<std::string> ids;
    ASSERT_EQ(store.listChanges(cursor, ids, why), MatchStore::kOk);
    EXPECT_EQ(ids, std::vector<std::string>{record.matchId}) << "no other name, no link";
    MatchRecord read;
    std::vector<unsigned char> data;
    // A linked match folder counts as missing, while the name with path parts below is refused
    // outright.
    EXPECT_EQ(store.readMatch(std::string(32, 'e'), read, data, why), MatchStore::kMissing);
    EXPECT_EQ(store.readMatch("../../victim0000000000000000000000", read, data, why), MatchStore::kRefused);

    // The bytes matter only for a plant that is no link. The oversized one has 70 * 1024 = 71680
    // bytes, above the 65536 allowed.
    struct Plant {
        const char* what;
        const char* file;
        bool link;
        std::string bytes;
    };
    const Plant plants[] = {
        {"a record that is a link", "record", true, ""},
        {"data that are a link", "data", true, ""},
        {"a record over 64 KiB", "record", false, std::string(70 * 1024, 'x')},
    };
    for (const Plant& plant : plants) {
        SCOPED_TRACE(plant.what);
        MatchRecord fresh = folderOpenRecord();
        ASSERT_EQ(store.createMatch(fresh, {5}, why), MatchStore::kOk);
        const std::string path = matches + fresh.matchId + "/" + plant.file;
        // The genuine file has to go first: create_symlink throws when the name is taken.
        fs::remove(path);
        if (plant.link) {
            fs::create_symlink(victim, path);
        } else {
            std::ofstream(path) << plant.bytes;
        }
        EXPECT_EQ(store.readMatch(fresh.matchId, read, data, why), MatchStore::kRefused);
        // A proper successor, with the next version and matching data, so the commit has no other
        // reason to fail than the link. Which failure is returned is left open.
        MatchRecord next = fresh;
        ++next.version;
        MatchRecordCodec::describeData(next, {6});
        // A damaged record gives way to an honest commit; a link is never written through.
        if (plant.link) {
            EXPECT_NE(store.commitMatch(next, {6}, why), MatchStore::kOk);
        }
    }
    std::string left;
    // Reads up to the first white space, which takes in the single word written above.
    std::ifstream(victim) >> left;
    EXPECT_EQ(left, "precious");
}

TEST(FolderMatchStoreTest, AFolderOthersMayWriteInOrThatIsNoFolderIsRefused) {
    kmtest::TemporaryFolder folder;
    std::string why;
    fs::create_directory(folder.path("open"));
    // Set in a step of its own because the umask would take write bits away from a newly created
    // folder, and the refusal depends on others being able to write.
    fs::permissions(folder.path("open"), fs::perms::all);
    EXPECT_FALSE(FolderMatchStore::prepareFolder(folder.path("open"), why));
    EXPECT_NE(why.find("written by others"), std::string::npos) << why;
    std::ofstream(folder.path("file")) << "x";
    EXPECT_FALSE(FolderMatchStore::prepareFolder(folder.path("file"), why));
    // The target is an existing folder, so a check that followed the link would see a folder.
    fs::create_directory_symlink(folder.path(""), folder.path("link"));
    EXPECT_FALSE(FolderMatchStore::prepareFolder(folder.path("link"), why)) << "a link is no folder of ours";
    // A missing folder is not an error: prepareFolder creates it.
    ASSERT_TRUE(FolderMatchStore::prepareFolder(folder.path("new"), why)) << why;
    struct stat info {};
    ASSERT_EQ(::stat(folder.path("new").c_str(), &info), 0);
    // The mask drops the file type bits from the mode; what remains must be access for the owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

} // namespace
