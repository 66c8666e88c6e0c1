/*
 * Runs CloudWebDavStore against a real Apache DAV server started for the test, so each expected
 * outcome comes from files that went over HTTP. The first test lets two stores with different ids
 * work on one slot, and the version counter carries the story: a save names the version it builds
 * on and is refused once another store has moved past it. The second test prepares misleading
 * entries straight in the document root, then stops the server during a large upload and reads the
 * slot back after a restart.
 */
#include "service/cloud/CloudWebDavStore.h"

#include "support/ApacheDavServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using mvinternal::CloudFolderSnapshot;
using mvinternal::CloudWebDavStore;
using Outcome = mvinternal::CloudSnapshotStore::Outcome;

namespace {

std::vector<unsigned char> bytesOf(const std::string& text) {
    return std::vector<unsigned char>(text.begin(), text.end());
}

std::string textOf(const std::vector<unsigned char>& data) {
    return std::string(data.begin(), data.end());
}

// The user and password must equal the pair the first test gives to the server, otherwise its
// requests are refused.
mvinternal::WebDavSettings settingsFor(const kmtest::ApacheDavServer& dav) {
    mvinternal::WebDavSettings settings;
    settings.baseUrl = dav.url();
    settings.user = "player";
    settings.password = "secret";
    return settings;
}

TEST(CloudWebDavStoreTest, TwoDataFoldersSyncThroughTheServerAndResolveAConflictOnce) {
    kmtest::ApacheDavServer dav("player", "secret");
    ASSERT_TRUE(dav.start());
    CloudWebDavStore first(settingsFor(dav), "aaaa");
    CloudWebDavStore second(settingsFor(dav), "bbbb");
    CloudFolderSnapshot snapshot;
    CloudFolderSnapshot kept;
    std::string conflictId;
    bool created = false;
    // Opening without the create flag must not make the slot, so this has to come before the first
    // store creates it.
    EXPECT_EQ(second.open("slot", false, snapshot, created, &kept, conflictId), Outcome::kMissing);
    ASSERT_EQ(first.open("slot", true, snapshot, created, &kept, conflictId), Outcome::kDone);
    EXPECT_TRUE(created);
    uint64_t version = 0;
    // The 1 is the version this save builds on, the one creation left behind; success reports the
    // next, 2.
    ASSERT_EQ(first.save("slot", "first", 5, bytesOf("one"), 1, version), Outcome::kDone);
    EXPECT_EQ(version, 2u);

    std::vector<CloudFolderSnapshot> listed;
    ASSERT_TRUE(second.list(listed));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].description, "first");
    ASSERT_EQ(second.open("slot", false, snapshot, created, &kept, conflictId), Outcome::kDone);
    EXPECT_EQ(textOf(snapshot.data), "one");

    ASSERT_EQ(first.save("slot", "again", 6, bytesOf("two"), 2, version), Outcome::kDone);
    // The second store last read version 2, but the save above made version 3, so building on 2
    // conflicts. The refused data is not lost: the next open hands it back in kept, next to the
    // winning data in snapshot.
    EXPECT_EQ(second.save("slot", "mine", 7, bytesOf("mine"), 2, version), Outcome::kConflict);
    ASSERT_EQ(second.open("slot", false, snapshot, created, &kept, conflictId), Outcome::kConflict);
    EXPECT_EQ(textOf(snapshot.data), "two");
    EXPECT_EQ(textOf(kept.data), "mine");
    CloudFolderSnapshot written;
    ASSERT_EQ(second.resolve("slot", conflictId, "chosen", 8, bytesOf("chosen"), written), Outcome::kDone);
    // A conflict id can be used up once; repeating the same resolve finds nothing to settle.
    EXPECT_EQ(second.resolve("slot", conflictId, "chosen", 8, bytesOf("chosen"), written), Outcome::kMissing);
    ASSERT_EQ(first.open("slot", false, snapshot, created, &kept, conflictId), Outcome::kDone);
    EXPECT_EQ(textOf(snapshot.data), "chosen");
    // Creation gave 1, "one" 2, "two" 3 and the resolved data 4; the refused save took no number.
    EXPECT_EQ(snapshot.version, 4u);

    EXPECT_EQ(first.remove("slot"), Outcome::kDone);
    EXPECT_EQ(second.remove("slot"), Outcome::kMissing);
}

TEST(CloudWebDavStoreTest, ALyingListingIsSkippedAndAStoppedServerLeavesTheSnapshotWhole) {
    kmtest::ApacheDavServer dav;
    ASSERT_TRUE(dav.start());
    mvinternal::WebDavSettings settings;
    settings.baseUrl = dav.url();
    CloudWebDavStore store(settings, "aaaa");
    CloudFolderSnapshot liar;
    // The snapshot calls itself "liar" but is stored in the folder for "other", so its content
    // contradicts its place.
    liar.name = "liar";
    liar.version = 1;
    const std::string root = dav.documentRoot();
    std::filesystem::create_directories(root + "/" + CloudWebDavStore::entryName("other"));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the listing reads it.
    std::ofstream(root + "/" + CloudWebDavStore::entryName("other") + "/snapshot") << CloudWebDavStore::encode(liar);
    std::filesystem::create_directories(root + "/zz");
    std::ofstream(root + "/" + CloudWebDavStore::entryName("file")) << "not a collection";
    std::vector<CloudFolderSnapshot> listed;
    ASSERT_TRUE(store.list(listed));
    EXPECT_TRUE(listed.empty());

    CloudFolderSnapshot snapshot;
    CloudFolderSnapshot kept;
    std::string conflictId;
    bool created = false;
    ASSERT_EQ(store.open("slot", true, snapshot, created, &kept, conflictId), Outcome::kDone);
    uint64_t version = 0;
    ASSERT_EQ(store.save("slot", "before", 1, bytesOf("before"), 1, version), Outcome::kDone);
    // A large save with the server stopped under it: the old version or the whole new one, never a part.
    std::thread saving([&] { store.save("slot", "big", 2, std::vector<unsigned char>(8u << 20, 'b'), 2, version); });
    // Gives the upload time to get under way. How far it gets varies from run to run, which is why
    // the last check accepts two results.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    dav.stop();
    // The thread uses the store and writes version by reference, so it must end before the store
    // is used again here.
    saving.join();
    ASSERT_TRUE(dav.restart());
    ASSERT_EQ(store.open("slot", false, snapshot, created, &kept, conflictId), Outcome::kDone);
    EXPECT_TRUE(textOf(snapshot.data) == "before" || snapshot.data == std::vector<unsigned char>(8u << 20, 'b'));
}

} // namespace
