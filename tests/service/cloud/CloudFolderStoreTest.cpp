/*
 * Drives a snapshot store whose shared state is a folder on disk. The first test lets two stores
 * with different identifiers work on one temporary folder and follows a single entry through
 * creation, saving, a conflict, its resolution and removal, so each step depends on the version
 * left by the one before. The second plants hand-written entries that are wrong in different ways
 * next to a good one and checks what listing returns. It ends with saves over a link and with
 * oversized input.
 */
#include "service/cloud/CloudFolderStore.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using mvinternal::CloudFolderSnapshot;
using mvinternal::CloudFolderStore;
using Outcome = mvinternal::CloudFolderStore::Outcome;

namespace {

std::vector<unsigned char> bytes(const std::string& text) {
    return std::vector<unsigned char>(text.begin(), text.end());
}

std::string text(const std::vector<unsigned char>& data) {
    return std::string(data.begin(), data.end());
}

// The parent folders come first because an ofstream does not create them. The stream is a
// temporary, so it is flushed and closed when its statement ends and the file can be read as soon
// as this returns.
void writeFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

TEST(CloudFolderStoreTest, TwoDataFoldersShareSnapshotsAndResolveAConflictOnce) {
    kmtest::TemporaryFolder cloud;
    CloudFolderStore first(cloud.path(), "aaaa");
    CloudFolderStore second(cloud.path(), "bbbb");
    CloudFolderSnapshot snapshot;
    CloudFolderSnapshot kept;
    std::string conflictId;
    bool created = false;
    // With false as second argument a name nobody has created is reported as kMissing; with true,
    // as on the next line, the entry is made at version 1.
    EXPECT_EQ(second.open("slot", false, snapshot, created, &kept, conflictId), Outcome::kMissing);
    ASSERT_EQ(first.open("slot", true, snapshot, created, &kept, conflictId), Outcome::kDone);
    EXPECT_TRUE(created);
    EXPECT_EQ(snapshot.version, 1u);

    uint64_t version = 0;
    ASSERT_EQ(first.save("slot", "first", 5, bytes("one"), 1, version), Outcome::kDone);
    EXPECT_EQ(version, 2u);
    std::vector<CloudFolderSnapshot> listed;
    ASSERT_TRUE(second.list(listed));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, "slot");
    EXPECT_EQ(listed[0].description, "first");
    // Listing fills in name and description but leaves the data out, although "one" has been
    // saved; opening the entry brings the bytes.
    EXPECT_TRUE(listed[0].data.empty());
    ASSERT_EQ(second.open("slot", true, snapshot, created, &kept, conflictId), Outcome::kDone);
    EXPECT_FALSE(created);
    EXPECT_EQ(text(snapshot.data), "one");

    // Both save from version 2: the later save is kept beside the entry.
    ASSERT_EQ(first.save("slot", "first again", 6, bytes("two"), 2, version), Outcome::kDone);
    // The save above moved the entry from version 2 to 3, so a save still based on 2 is a
    // conflict.
    EXPECT_EQ(second.save("slot", "second", 7, bytes("mine"), 2, version), Outcome::kConflict);
    // The conflict belongs to the store whose save lost: the first store opens the entry normally,
    // while the second gets the current data in snapshot and its own in kept.
    EXPECT_EQ(first.open("slot", false, snapshot, created, &kept, conflictId), Outcome::kDone);
    ASSERT_EQ(second.open("slot", false, snapshot, created, &kept, conflictId), Outcome::kConflict);
    EXPECT_EQ(text(snapshot.data), "two");
    EXPECT_EQ(text(kept.data), "mine");
    EXPECT_EQ(kept.saveValue, 7);

    CloudFolderSnapshot written;
    // An identifier other than the one handed out by open resolves nothing.
    EXPECT_EQ(second.resolve("slot", "other id", "x", 0, bytes("x"), written), Outcome::kMissing);
    ASSERT_EQ(second.resolve("slot", conflictId, "chosen", 8, bytes("chosen"), written), Outcome::kDone);
    // Creation gave version 1, the two saves of the first store 2 and 3, and the resolution 4.
    EXPECT_EQ(written.version, 4u);
    // Resolving uses the conflict up, so the same identifier fails the second time.
    EXPECT_EQ(second.resolve("slot", conflictId, "chosen", 8, bytes("chosen"), written), Outcome::kMissing);
    ASSERT_EQ(first.open("slot", false, snapshot, created, &kept, conflictId), Outcome::kDone);
    EXPECT_EQ(text(snapshot.data), "chosen");

    EXPECT_EQ(first.remove("slot"), Outcome::kDone);
    EXPECT_EQ(second.remove("slot"), Outcome::kMissing);
    ASSERT_TRUE(first.list(listed));
    EXPECT_TRUE(listed.empty());
}

TEST(CloudFolderStoreTest, EntriesThatDoNotReadBackAsTheirNameAreSkipped) {
    kmtest::TemporaryFolder cloud;
    CloudFolderStore store(cloud.path(), "aaaa");
    CloudFolderSnapshot good;
    good.name = "good";
    good.version = 3;
    good.description = "kept";
    const std::string goodEntry = cloud.path(CloudFolderStore::entryName("good"));
    writeFile(goodEntry + "/snapshot", CloudFolderStore::encode(good));
    // An unfinished write of a newer version leaves the old one readable.
    writeFile(goodEntry + "/snapshot.gnwrite-0123456789ab", CloudFolderStore::encode(good).substr(0, 12));

    // The record itself is well formed, but it names "liar" and lies in the folder belonging to
    // "other".
    CloudFolderSnapshot liar = good;
    liar.name = "liar";
    writeFile(cloud.path(CloudFolderStore::entryName("other")) + "/snapshot", CloudFolderStore::encode(liar));
    writeFile(cloud.path("zz/snapshot"), CloudFolderStore::encode(good));
    writeFile(cloud.path(CloudFolderStore::entryName("ABC")) + "/snapshot", "KMCLOUD1\n1\n0\n0\n0\n99999999999\n");
    // A name of 121 characters is skipped when listing and, further down, refused when saving.
    std::string longName(121, 'n');
    good.name = longName;
    writeFile(cloud.path(CloudFolderStore::entryName(longName)) + "/snapshot", CloudFolderStore::encode(good));
    // Here the record carries the right name but is reached through a symbolic link, which is
    // enough for listing to skip it.
    const std::string linked = cloud.path(CloudFolderStore::entryName("linked"));
    std::filesystem::create_directories(linked);
    good.name = "linked";
    writeFile(cloud.path("elsewhere"), CloudFolderStore::encode(good));
    ASSERT_EQ(symlink(cloud.path("elsewhere").c_str(), (linked + "/snapshot").c_str()), 0);

    std::vector<CloudFolderSnapshot> listed;
    ASSERT_TRUE(store.list(listed));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, "good");
    EXPECT_EQ(listed[0].version, 3u);

    // A save replaces a link instead of writing through it.
    uint64_t version = 0;
    EXPECT_EQ(store.save("linked", "", 0, bytes("new"), 0, version), Outcome::kDone);
    struct stat status {};
    // lstat looks at the path itself; stat would follow a link and report a regular file even if
    // the link were still there.
    ASSERT_EQ(lstat((linked + "/snapshot").c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    CloudFolderSnapshot untouched;
    std::ifstream in(cloud.path("elsewhere"), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string elsewhere((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The link's old target still parses as the entry "linked", so the save did not write to it.
    EXPECT_TRUE(CloudFolderStore::parse(elsewhere, "linked", true, untouched));

    // Names and sizes out of bounds are refused.
    EXPECT_EQ(store.save(longName, "", 0, bytes("x"), 0, version), Outcome::kFailed);
    EXPECT_EQ(store.save("big", std::string(4097, 'd'), 0, bytes("x"), 0, version), Outcome::kFailed);
}

} // namespace
