// The faults a match store on a server must survive: the server gone mid-commit, errors and hangs, and
// files on the server that lie.
#include "service/multiplayer/WebDavMatchStore.h"

#include "service/multiplayer/MatchRecordCodec.h"
#include "support/ApacheDavServer.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using kmtest::ApacheDavServer;
using kmtest::LoopbackHttpServer;
using mvutil::MatchRecord;
using mvutil::MatchRecordCodec;
using mvutil::MatchStore;
using mvutil::WebDavMatchStore;
using DavBytes = std::vector<unsigned char>;

namespace {

// The match id is left unset here: createMatch fills it in, so a test may use record.matchId only
// after that call. The data must be the same bytes that are later handed to the store, because
// describeData ties the record to them.
MatchRecord davOpenRecord(const DavBytes& data) {
    MatchRecord record;
    record.kind = 75;
    record.seats = {{"p0", std::string(32, 'a'), 0}};
    MatchRecordCodec::describeData(record, data);
    return record;
}

// Takes the record by value, so the caller's copy keeps its version: from version 1 and the bytes
// {2, 2} comes a version 2 that describes those two bytes. Call it after createMatch, or the
// successor lacks the match id.
MatchRecord davNextOf(MatchRecord record, const DavBytes& data) {
    ++record.version;
    MatchRecordCodec::describeData(record, data);
    return record;
}

// The request timeout bounds how long a test waits on a server that accepts a request and stays
// silent: 1.5 seconds.
mvinternal::WebDavSettings davStoreSettings(const std::string& url) {
    mvinternal::WebDavSettings settings;
    settings.baseUrl = url;
    settings.connectTimeoutMs = 2000;
    settings.requestTimeoutMs = 1500;
    return settings;
}

TEST(WebDavMatchStoreTest, ACommitCutOffByAStoppedServerChangesNothingAndSucceedsOnceItIsBack) {
    ApacheDavServer dav;
    ASSERT_TRUE(dav.start());
    WebDavMatchStore store(davStoreSettings(dav.url()));
    std::string why;
    MatchRecord record = davOpenRecord({1});
    ASSERT_EQ(store.createMatch(record, {1}, why), MatchStore::kOk) << why;
    // Built while the server is still up, from the record that already has its id, so the very
    // same commit can be tried during the outage and again after it.
    const MatchRecord next = davNextOf(record, {2, 2});
    dav.stop();
    EXPECT_EQ(store.commitMatch(next, {2, 2}, why), MatchStore::kFailed);
    EXPECT_NE(why.find("cannot be reached"), std::string::npos) << why;
    std::string cursor;
    std::vector<std::string> ids;
    EXPECT_EQ(store.listChanges(cursor, ids, why), MatchStore::kFailed);
    // The store is not made anew, so it must recover by itself, and the server must return at the
    // same address with its files.
    ASSERT_TRUE(dav.restart());
    MatchRecord read;
    DavBytes data;
    ASSERT_EQ(store.readMatch(record.matchId, read, data, why), MatchStore::kOk) << why;
    // Still version 1 with its single byte: the failed commit left no half-written state, which is
    // also why version 2 is accepted as the direct successor below.
    EXPECT_EQ(read.version, 1u);
    EXPECT_EQ(data, DavBytes{1});
    ASSERT_EQ(store.commitMatch(next, {2, 2}, why), MatchStore::kOk) << "sent again: " << why;
    ASSERT_EQ(store.readMatch(record.matchId, read, data, why), MatchStore::kOk);
    EXPECT_EQ(data, (DavBytes{2, 2}));
}

TEST(WebDavMatchStoreTest, ErrorsAndHangsEndInAFailureWithoutAnswer) {
    for (const auto behaviour : {LoopbackHttpServer::Behaviour::Answer, LoopbackHttpServer::Behaviour::Silent}) {
        // The handler holds the loop variable by reference, which works because the server lives
        // only within one pass of the loop.
        LoopbackHttpServer server([&](const LoopbackHttpServer::Request&) {
            LoopbackHttpServer::Reply reply;
            reply.status = 503;
            reply.behaviour = behaviour;
            return reply;
        });
        WebDavMatchStore store(davStoreSettings(server.url("/dav/")));
        std::string why;
        std::string cursor;
        std::vector<std::string> ids;
        MatchRecord record = davOpenRecord({});
        DavBytes data;
        EXPECT_EQ(store.listChanges(cursor, ids, why), MatchStore::kFailed);
        EXPECT_EQ(store.createMatch(record, {}, why), MatchStore::kFailed);
        // The id has the full 32 characters, so that the failure comes from the server and not
        // from a malformed id.
        EXPECT_EQ(store.readMatch(std::string(32, '1'), record, data, why), MatchStore::kFailed);
        EXPECT_TRUE(ids.empty());
    }
}

TEST(WebDavMatchStoreTest, FilesOnTheServerThatLieAreRefusedOrSkipped) {
    ApacheDavServer dav;
    ASSERT_TRUE(dav.start());
    WebDavMatchStore store(davStoreSettings(dav.url()));
    std::string why;
    MatchRecord record = davOpenRecord({1});
    ASSERT_EQ(store.createMatch(record, {1}, why), MatchStore::kOk) << why;
    const std::string matches = dav.documentRoot() + "/matches/";
    std::ofstream(matches + "not-an-id.record") << "x";
    // The right length but capital letters: an id is judged by its characters too, not by its
    // length alone.
    std::ofstream(matches + std::string(32, 'A') + ".record") << "x";
    std::string cursor;
    std::vector<std::string> ids;
    ASSERT_EQ(store.listChanges(cursor, ids, why), MatchStore::kOk) << why;
    EXPECT_EQ(ids, std::vector<std::string>{record.matchId}) << "names that are no ids are skipped";

    struct Lie {
        const char* what;
        std::string recordText;
        const char* reason;
    };
    // Each lie is placed under the name of the real match. The first is a well-formed record
    // carrying a different id, the second a version 2 describing the byte 9, which was never
    // uploaded, and the third is not a record at all.
    MatchRecord other = record;
    other.matchId = std::string(32, 'c');
    MatchRecord wrongHash = davNextOf(record, {9});
    const Lie lies[] = {
        {"another match", MatchRecordCodec::encode(other), "another match"},
        {"data not its own", MatchRecordCodec::encode(wrongHash), ""},
        {"no record", "GET /etc/passwd", "no record header"},
    };
    for (const Lie& lie : lies) {
        SCOPED_TRACE(lie.what);
        // Truncating lets each lie fully replace the one before, and the temporary stream closes
        // at the end of the statement, so the text is on disk before readMatch asks for it.
        std::ofstream(matches + record.matchId + ".record", std::ios::trunc) << lie.recordText;
        MatchRecord read;
        DavBytes data;
        const MatchStore::Result result = store.readMatch(record.matchId, read, data, why);
        EXPECT_NE(result, MatchStore::kOk);
        EXPECT_NE(why.find(lie.reason), std::string::npos) << why;
    }
}

} // namespace
