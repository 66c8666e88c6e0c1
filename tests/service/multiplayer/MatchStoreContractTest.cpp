// What every match store promises, run over each store.
#include "service/multiplayer/FolderMatchStore.h"
#include "service/multiplayer/MatchRecordCodec.h"
#include "service/multiplayer/MemoryMatchStore.h"
#include "service/multiplayer/WebDavMatchStore.h"
#include "support/ApacheDavServer.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

using mvutil::MatchRecord;
using mvutil::MatchRecordCodec;
using mvutil::MatchStore;
using testing::UnorderedElementsAre;
using Bytes = std::vector<unsigned char>;

namespace {

// A store of the type in a fresh place.
template <class Store> struct StoreMaker;

template <> struct StoreMaker<mvutil::MemoryMatchStore> {
    std::unique_ptr<MatchStore> make() { return std::make_unique<mvutil::MemoryMatchStore>(); }
};

// The folder must be prepared before a store is opened on it. A failure is only recorded by
// EXPECT, so the store is made in any case and the test goes on to its own checks.
template <> struct StoreMaker<mvutil::FolderMatchStore> {
    std::unique_ptr<MatchStore> make() {
        std::string why;
        EXPECT_TRUE(mvutil::FolderMatchStore::prepareFolder(folder.path("store"), why)) << why;
        return std::make_unique<mvutil::FolderMatchStore>(folder.path("store"));
    }
    // Holds the place the store works in, so it has to live longer than the store.
    kmtest::TemporaryFolder folder;
};

// Debian's Apache with mod_dav_fs on loopback; a server that does not start fails the test.
template <> struct StoreMaker<mvutil::WebDavMatchStore> {
    std::unique_ptr<MatchStore> make() {
        // The server is started before its address is asked for.
        EXPECT_TRUE(dav.start());
        mvinternal::WebDavSettings settings;
        settings.baseUrl = dav.url();
        return std::make_unique<mvutil::WebDavMatchStore>(settings);
    }
    kmtest::ApacheDavServer dav;
};

// Runs the same promises against one store type. googletest builds a new fixture for each test, so
// each starts with a store of its own and nothing in it.
template <class Store> class MatchStoreContractTest : public testing::Test {
protected:
    void SetUp() override { store = maker.make(); }

    // An open match of one seated player with the data.
    static MatchRecord openRecord(const Bytes& data, const std::string& player = std::string(32, 'a')) {
        // The id is left for createMatch to fill in. Length and hash are taken from the data, so
        // the store can check the bytes it is given against the record.
        MatchRecord record;
        record.kind = 75;
        record.createdMs = 1000;
        record.seats = {{"p0", player, 0}};
        MatchRecordCodec::describeData(record, data);
        return record;
    }
    // The next version of the record with the data.
    static MatchRecord nextOf(MatchRecord record, const Bytes& data) {
        ++record.version;
        record.status = MatchRecord::kPlaying;
        MatchRecordCodec::describeData(record, data);
        return record;
    }
    // Uses a record and a reason of its own, so it does not disturb those of the test. After a
    // failed read the test is marked as failed and the returned bytes mean nothing.
    Bytes dataOf(const std::string& matchId) {
        MatchRecord record;
        Bytes data;
        std::string why;
        EXPECT_EQ(store->readMatch(matchId, record, data, why), MatchStore::kOk) << why;
        return data;
    }

    // Declared before the store on purpose: members are destroyed in reverse order, so the store
    // goes first and its folder or server after it.
    StoreMaker<Store> maker;
    std::unique_ptr<MatchStore> store;
    std::string why;
};

using Stores = testing::Types<mvutil::MemoryMatchStore, mvutil::FolderMatchStore, mvutil::WebDavMatchStore>;
// Makes each TYPED_TEST below run once per store type. The fixture is a template, so its members
// have to be reached through this->.
TYPED_TEST_SUITE(MatchStoreContractTest, Stores);

TYPED_TEST(MatchStoreContractTest, AMatchReadsBackAsCreatedUnderAFreshId) {
    MatchRecord record = this->openRecord({1, 2, 3});
    MatchRecord other = this->openRecord({});
    ASSERT_EQ(this->store->createMatch(record, {1, 2, 3}, this->why), MatchStore::kOk) << this->why;
    ASSERT_EQ(this->store->createMatch(other, {}, this->why), MatchStore::kOk) << this->why;
    // The id was written into the caller's record by createMatch.
    EXPECT_TRUE(MatchRecordCodec::isStoreId(record.matchId));
    EXPECT_NE(record.matchId, other.matchId);
    MatchRecord read;
    Bytes data;
    ASSERT_EQ(this->store->readMatch(record.matchId, read, data, this->why), MatchStore::kOk) << this->why;
    EXPECT_EQ(MatchRecordCodec::encode(read), MatchRecordCodec::encode(record));
    EXPECT_EQ(data, (Bytes{1, 2, 3}));
    // A well-formed id that was never created is missing, not refused.
    EXPECT_EQ(this->store->readMatch(std::string(32, 'f'), read, data, this->why), MatchStore::kMissing);
    // The record describes {9} but {8} is handed over, and the store must notice the mismatch.
    MatchRecord unchecked = this->openRecord({9});
    EXPECT_EQ(this->store->createMatch(unchecked, {8}, this->why), MatchStore::kRefused) << "data not the record's";
}

// A commit is accepted only if its version is one above the stored one. With the created record at
// version v, first and second both claim v + 1: the first is taken, the second comes too late, and
// v itself is a step back. The successor of first is v + 2 and fits again.
TYPED_TEST(MatchStoreContractTest, AStaleCommitIsRefusedAndTheWinnersBytesStay) {
    MatchRecord record = this->openRecord({1});
    ASSERT_EQ(this->store->createMatch(record, {1}, this->why), MatchStore::kOk);
    const MatchRecord first = this->nextOf(record, {2});
    const MatchRecord second = this->nextOf(record, {3});
    EXPECT_EQ(this->store->commitMatch(first, {2}, this->why), MatchStore::kOk) << this->why;
    EXPECT_EQ(this->store->commitMatch(second, {3}, this->why), MatchStore::kConflict);
    EXPECT_EQ(this->store->commitMatch(record, {1}, this->why), MatchStore::kConflict) << "a version back";
    EXPECT_EQ(this->dataOf(record.matchId), Bytes{2});
    EXPECT_EQ(this->store->commitMatch(this->nextOf(first, {4}), {4}, this->why), MatchStore::kOk);
    EXPECT_EQ(this->dataOf(record.matchId), Bytes{4});
    MatchRecord unknown = first;
    // A good successor under an id that does not exist gives missing, not conflict.
    unknown.matchId = std::string(32, 'e');
    EXPECT_EQ(this->store->commitMatch(unknown, {2}, this->why), MatchStore::kMissing);
}

// Each listing moves the cursor on and replaces the ids of the one before. The match a is named
// once for its creation, not at all while nothing happens, and again after its commit, together
// with the new b.
TYPED_TEST(MatchStoreContractTest, AListingSinceACursorMissesNothing) {
    std::string cursor;
    std::vector<std::string> ids;
    ASSERT_EQ(this->store->listChanges(cursor, ids, this->why), MatchStore::kOk);
    EXPECT_TRUE(ids.empty());
    MatchRecord a = this->openRecord({});
    ASSERT_EQ(this->store->createMatch(a, {}, this->why), MatchStore::kOk);
    ASSERT_EQ(this->store->listChanges(cursor, ids, this->why), MatchStore::kOk);
    EXPECT_THAT(ids, UnorderedElementsAre(a.matchId));
    ASSERT_EQ(this->store->listChanges(cursor, ids, this->why), MatchStore::kOk);
    EXPECT_TRUE(ids.empty()) << "nothing changed since";
    MatchRecord b = this->openRecord({});
    ASSERT_EQ(this->store->createMatch(b, {}, this->why), MatchStore::kOk);
    ASSERT_EQ(this->store->commitMatch(this->nextOf(a, {5}), {5}, this->why), MatchStore::kOk);
    ASSERT_EQ(this->store->listChanges(cursor, ids, this->why), MatchStore::kOk);
    EXPECT_THAT(ids, UnorderedElementsAre(a.matchId, b.matchId));
    // A second cursor starts from the beginning, regardless of how far the first has come.
    std::string fresh;
    ASSERT_EQ(this->store->listChanges(fresh, ids, this->why), MatchStore::kOk);
    EXPECT_THAT(ids, UnorderedElementsAre(a.matchId, b.matchId)) << "an empty cursor names every match";
}

// Both threads commit a successor of the same version, so exactly one may win and the other has to
// learn of the conflict.
TYPED_TEST(MatchStoreContractTest, OfTwoCommittersOneWins) {
    // A server round takes a second or two: fewer rounds there.
    const int rounds = std::is_same<TypeParam, mvutil::WebDavMatchStore>::value ? 4 : 20;
    for (int round = 0; round < rounds; ++round) {
        MatchRecord record = this->openRecord({0});
        ASSERT_EQ(this->store->createMatch(record, {0}, this->why), MatchStore::kOk);
        MatchStore::Result results[2] = {};
        std::vector<std::thread> committers;
        for (int i = 0; i < 2; ++i) {
            // The index is captured by value because the loop goes on changing it. Each thread
            // writes its own element of results and has its own why; the shared record is only
            // read, as nextOf works on a copy.
            committers.emplace_back([&, i] {
                const Bytes data(100, static_cast<unsigned char>(i + 1));
                std::string why;
                results[i] = this->store->commitMatch(this->nextOf(record, data), data, why);
            });
        }
        // Joining comes before the results are read, and also before the threads are destroyed:
        // destroying a joinable std::thread ends the program.
        for (std::thread& committer : committers) {
            committer.join();
        }
        const int winners = (results[0] == MatchStore::kOk) + (results[1] == MatchStore::kOk);
        // Has to stop the test on failure, because the lines below take it that exactly one of the
        // two has won.
        ASSERT_EQ(winners, 1) << "round " << round;
        const int winner = results[0] == MatchStore::kOk ? 0 : 1;
        EXPECT_EQ(results[1 - winner], MatchStore::kConflict);
        // The committer i wrote 100 bytes of the value i + 1, so a mixture of both writes would
        // show as well as the wrong winner.
        EXPECT_EQ(this->dataOf(record.matchId), Bytes(100, static_cast<unsigned char>(winner + 1)));
    }
}

TYPED_TEST(MatchStoreContractTest, PlayersArePublishedWithTheirAvatars) {
    const std::string id(32, 'b');
    ASSERT_EQ(this->store->publishPlayer({id, "Ann"}, {7, 7}, this->why), MatchStore::kOk) << this->why;
    mvutil::PlayerRecord player;
    Bytes avatar;
    ASSERT_EQ(this->store->readPlayer(id, player, avatar, this->why), MatchStore::kOk) << this->why;
    EXPECT_EQ(player.name, "Ann");
    EXPECT_EQ(avatar, (Bytes{7, 7}));
    // Publishing under the same id replaces the player as a whole: the name changes, and the old
    // avatar is gone instead of being kept.
    ASSERT_EQ(this->store->publishPlayer({id, "Ann B"}, {}, this->why), MatchStore::kOk);
    ASSERT_EQ(this->store->readPlayer(id, player, avatar, this->why), MatchStore::kOk);
    EXPECT_EQ(player.name, "Ann B");
    EXPECT_TRUE(avatar.empty());
    EXPECT_EQ(this->store->readPlayer(std::string(32, 'c'), player, avatar, this->why), MatchStore::kMissing);
    // The three refusals concern an id that is a path, a name with a control character and an
    // avatar of 1048577 bytes, one more than 1 MiB.
    EXPECT_EQ(this->store->publishPlayer({"../x", "Eve"}, {}, this->why), MatchStore::kRefused);
    EXPECT_EQ(this->store->publishPlayer({id, "line\nbreak"}, {}, this->why), MatchStore::kRefused);
    EXPECT_EQ(this->store->publishPlayer({id, "Big"}, Bytes((1u << 20) + 1), this->why), MatchStore::kRefused);
}

} // namespace
