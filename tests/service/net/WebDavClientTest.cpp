#include "service/net/WebDavClient.h"

#include "support/ApacheDavServer.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using kmtest::ApacheDavServer;
using kmtest::LoopbackHttpServer;
using mvinternal::WebDavClient;
using mvinternal::WebDavEntry;
using mvinternal::WebDavResponse;
using mvinternal::WebDavSettings;

namespace {

std::vector<unsigned char> davBytes(const std::string& text) {
    return std::vector<unsigned char>(text.begin(), text.end());
}

std::vector<unsigned char> davPattern(size_t size, unsigned seed) {
    std::vector<unsigned char> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<unsigned char>((i * 131 + seed * 7 + (i >> 9)) & 0xff);
    }
    return bytes;
}

std::vector<unsigned char> davFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

WebDavSettings davSettings(const std::string& url, const std::string& user = {}, const std::string& password = {}) {
    WebDavSettings settings;
    settings.baseUrl = url;
    settings.user = user;
    settings.password = password;
    settings.connectTimeoutMs = 5000;
    settings.requestTimeoutMs = 20000;
    return settings;
}

WebDavResponse davPut(WebDavClient& client, const std::string& path, const std::vector<unsigned char>& bytes,
                      const std::string& ifMatch = {}, bool createOnly = false) {
    return client.put(path, bytes.data(), bytes.size(), ifMatch, createOnly);
}

bool isWeak(const std::string& etag) {
    return etag.compare(0, 2, "W/") == 0;
}

class WebDavApacheTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mDav.start()); }

    // Apache gives a file changed within the last second a weak tag; an older one gets a strong tag.
    std::string strongEtag(WebDavClient& client, const std::string& path) {
        EXPECT_TRUE(mDav.backdate(path));
        const WebDavResponse read = client.get(path);
        EXPECT_EQ(200, read.status);
        EXPECT_FALSE(isWeak(read.etag)) << read.etag;
        return read.etag;
    }

    ApacheDavServer mDav;
};

TEST_F(WebDavApacheTest, PutThenGetGivesTheSameBytesAndAnEtag) {
    WebDavClient client(davSettings(mDav.url()));
    const std::vector<unsigned char> bytes = davPattern(200 * 1024, 1);
    const WebDavResponse created = davPut(client, "turn.bin", bytes, {}, true);
    EXPECT_EQ(201, created.status) << created.error;

    const WebDavResponse read = client.get("turn.bin");
    EXPECT_EQ(200, read.status) << read.error;
    EXPECT_EQ(bytes, read.body);
    EXPECT_FALSE(read.etag.empty());
    EXPECT_EQ(bytes, davFileBytes(mDav.documentRoot() + "/turn.bin"));

    const std::vector<unsigned char> empty;
    EXPECT_TRUE(davPut(client, "empty.bin", empty).ok());
    const WebDavResponse emptyRead = client.get("empty.bin");
    EXPECT_EQ(200, emptyRead.status);
    EXPECT_TRUE(emptyRead.body.empty());

    EXPECT_EQ(404, client.get("missing.bin").status);
}

TEST_F(WebDavApacheTest, CreateOnlyPutIsRefusedWhenTheFileIsThere) {
    WebDavClient client(davSettings(mDav.url()));
    ASSERT_EQ(201, davPut(client, "match.rec", davBytes("first"), {}, true).status);
    const WebDavResponse second = davPut(client, "match.rec", davBytes("second"), {}, true);
    EXPECT_EQ(412, second.status);
    EXPECT_FALSE(second.ok());
    EXPECT_EQ(davBytes("first"), client.get("match.rec").body);
}

TEST_F(WebDavApacheTest, AStaleOrWeakIfMatchIsRefusedAndTheWinnersBytesStay) {
    WebDavClient first(davSettings(mDav.url()));
    WebDavClient second(davSettings(mDav.url()));
    // Apache's answer to a PUT carries no tag: it is read back.
    ASSERT_EQ(201, davPut(first, "match.rec", davBytes("version 1")).status);

    // Read at once, the file is younger than a second: Apache's tag is weak, also in a listing, and a weak
    // tag never matches If-Match, so the caller rereads after that second. (Read later by a slow run, the
    // tag is already strong.)
    const WebDavResponse fresh = first.get("match.rec");
    ASSERT_EQ(200, fresh.status);
    if (isWeak(fresh.etag)) {
        std::vector<WebDavEntry> entries;
        ASSERT_EQ(207, first.list("", entries).status);
        ASSERT_EQ(1u, entries.size());
        EXPECT_EQ(fresh.etag, entries[0].etag);
        EXPECT_EQ(412, davPut(first, "match.rec", davBytes("too early"), fresh.etag).status);
        EXPECT_EQ(davBytes("version 1"), first.get("match.rec").body);
    }

    const std::string agreed = strongEtag(first, "match.rec");
    ASSERT_EQ(agreed, second.get("match.rec").etag);

    const WebDavResponse winner = davPut(first, "match.rec", davBytes("version 2 from the first"), agreed);
    EXPECT_TRUE(winner.ok()) << winner.status;
    const WebDavResponse loser = davPut(second, "match.rec", davBytes("version 2 from the second"), agreed);
    EXPECT_EQ(412, loser.status);

    const WebDavResponse kept = second.get("match.rec");
    EXPECT_EQ(davBytes("version 2 from the first"), kept.body);
    EXPECT_NE(agreed, kept.etag);

    EXPECT_EQ(412, davPut(second, "missing.rec", davBytes("x"), agreed).status) << "If-Match on a missing file";
}

// Apache checks the preconditions of racing PUTs before either has written: without the client's lock two
// committers of one tag, or two creators of one name, could both be told they won.
TEST_F(WebDavApacheTest, OfWritersRacingOnOneTagOrOneNewNameOneWins) {
    WebDavClient setup(davSettings(mDav.url()));
    const size_t writerCount = 6;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const std::string updated = "update" + std::to_string(round) + ".rec";
        const std::string created = "create" + std::to_string(round) + ".rec";
        ASSERT_TRUE(davPut(setup, updated, davBytes("start")).ok());
        const std::string agreed = strongEtag(setup, updated);
        std::vector<int> updates(writerCount, -1);
        std::vector<int> creations(writerCount, -1);
        std::vector<std::thread> writers;
        for (size_t i = 0; i < writerCount; ++i) {
            writers.emplace_back([&, i] {
                WebDavClient client(davSettings(mDav.url()));
                const std::vector<unsigned char> bytes = davPattern(100000, static_cast<unsigned>(i));
                updates[i] = davPut(client, updated, bytes, agreed).status;
                creations[i] = davPut(client, created, bytes, {}, true).status;
            });
        }
        for (std::thread& writer : writers) {
            writer.join();
        }
        for (const auto* statuses : {&updates, &creations}) {
            const auto winner = std::find_if(statuses->begin(), statuses->end(), [](int s) { return s / 100 == 2; });
            ASSERT_NE(statuses->end(), winner);
            EXPECT_EQ(1, std::count_if(statuses->begin(), statuses->end(), [](int s) { return s / 100 == 2; }));
            EXPECT_EQ(writerCount - 1, static_cast<size_t>(std::count(statuses->begin(), statuses->end(), 412)));
            const std::string& name = statuses == &updates ? updated : created;
            EXPECT_EQ(davPattern(100000, static_cast<unsigned>(winner - statuses->begin())), setup.get(name).body);
        }
    }
}

TEST_F(WebDavApacheTest, OfClientsMakingOneCollectionAtOnceOneMakesItAndTheOthersFindIt) {
    const size_t makerCount = 6;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const std::string name = "shared" + std::to_string(round);
        std::vector<int> statuses(makerCount, -1);
        std::vector<std::thread> makers;
        for (size_t i = 0; i < makerCount; ++i) {
            makers.emplace_back([&, i] {
                WebDavClient client(davSettings(mDav.url()));
                statuses[i] = client.makeCollection(name).status;
            });
        }
        for (std::thread& maker : makers) {
            maker.join();
        }
        EXPECT_EQ(1, std::count(statuses.begin(), statuses.end(), 201));
        EXPECT_EQ(makerCount - 1, static_cast<size_t>(std::count(statuses.begin(), statuses.end(), 405)));
    }
}

TEST_F(WebDavApacheTest, ListingNamesSizesAndTagsOfTheMembersOnly) {
    WebDavClient client(davSettings(mDav.url()));
    EXPECT_EQ(201, client.makeCollection("matches").status);
    EXPECT_EQ(405, client.makeCollection("matches").status);
    EXPECT_EQ(201, client.makeCollection("matches/players/").status);
    // Created under a lock: Apache's lock folder (.DAV) beside it is no member.
    ASSERT_TRUE(davPut(client, "matches/a.rec", davBytes("abc"), {}, true).ok());
    ASSERT_TRUE(davPut(client, "matches/b.dat", davPattern(5000, 2)).ok());
    // Names the client would not write itself come percent-encoded from Apache.
    std::ofstream(mDav.documentRoot() + "/matches/with space%.txt") << "12345";

    std::vector<WebDavEntry> entries;
    const WebDavResponse listed = client.list("matches", entries);
    ASSERT_EQ(207, listed.status) << listed.error;
    std::sort(entries.begin(), entries.end(),
              [](const WebDavEntry& a, const WebDavEntry& b) { return a.name < b.name; });
    ASSERT_EQ(4u, entries.size());
    EXPECT_EQ("a.rec", entries[0].name);
    EXPECT_EQ(3u, entries[0].size);
    EXPECT_FALSE(entries[0].collection);
    EXPECT_FALSE(entries[0].etag.empty());
    EXPECT_EQ("b.dat", entries[1].name);
    EXPECT_EQ(5000u, entries[1].size);
    EXPECT_EQ(client.get("matches/b.dat").etag, entries[1].etag);
    EXPECT_EQ("players", entries[2].name);
    EXPECT_TRUE(entries[2].collection);
    EXPECT_EQ("with space%.txt", entries[3].name);
    EXPECT_EQ(5u, entries[3].size);

    std::vector<WebDavEntry> top;
    ASSERT_EQ(207, client.list("", top).status);
    ASSERT_EQ(1u, top.size());
    EXPECT_EQ("matches", top[0].name);
    EXPECT_TRUE(top[0].collection);

    std::vector<WebDavEntry> none = entries;
    EXPECT_EQ(404, client.list("nowhere", none).status);
    EXPECT_TRUE(none.empty());
}

TEST_F(WebDavApacheTest, DeleteRemovesAndHonoursIfMatch) {
    WebDavClient client(davSettings(mDav.url()));
    ASSERT_TRUE(davPut(client, "old.rec", davBytes("old")).ok());
    const std::string etag = strongEtag(client, "old.rec");
    ASSERT_TRUE(davPut(client, "old.rec", davBytes("newer")).ok());
    EXPECT_EQ(412, client.remove("old.rec", etag).status);
    EXPECT_EQ(davBytes("newer"), client.get("old.rec").body);

    EXPECT_EQ(204, client.remove("old.rec").status);
    EXPECT_EQ(404, client.get("old.rec").status);
    EXPECT_EQ(404, client.remove("old.rec").status);
}

TEST_F(WebDavApacheTest, AStoppedServerAnswersStatusZeroAndTheRestartedOneHasTheFiles) {
    WebDavClient client(davSettings(mDav.url()));
    ASSERT_TRUE(davPut(client, "kept.rec", davBytes("kept")).ok());
    mDav.stop();

    const WebDavResponse down = client.get("kept.rec");
    EXPECT_EQ(0, down.status);
    EXPECT_FALSE(down.ok());
    EXPECT_FALSE(down.error.empty());
    std::vector<WebDavEntry> entries(1);
    EXPECT_EQ(0, client.list("", entries).status);
    EXPECT_TRUE(entries.empty());

    ASSERT_TRUE(mDav.restart());
    EXPECT_EQ(davBytes("kept"), client.get("kept.rec").body);
}

TEST(WebDavApacheAuthTest, OnlyTheRightUserAndPasswordGetIn) {
    ApacheDavServer dav("player", "s3cret-pass");
    ASSERT_TRUE(dav.start());

    WebDavClient right(davSettings(dav.url(), "player", "s3cret-pass"));
    EXPECT_EQ(201, davPut(right, "a.rec", davBytes("a")).status);
    std::vector<WebDavEntry> entries;
    EXPECT_EQ(207, right.list("", entries).status);
    EXPECT_EQ(1u, entries.size());

    const struct {
        const char* user;
        const char* password;
    } refusedCases[] = {{"player", "wrong"}, {"other", "s3cret-pass"}, {"", ""}};
    for (const auto& refusedCase : refusedCases) {
        SCOPED_TRACE(refusedCase.user);
        WebDavClient wrong(davSettings(dav.url(), refusedCase.user, refusedCase.password));
        EXPECT_EQ(401, wrong.get("a.rec").status);
        EXPECT_EQ(401, davPut(wrong, "b.rec", davBytes("b")).status);
    }
    EXPECT_EQ(404, right.get("b.rec").status);

    dav.stop();
    const WebDavResponse down = right.get("a.rec");
    EXPECT_EQ(0, down.status);
    EXPECT_EQ(std::string::npos, down.error.find("s3cret-pass"));
}

TEST(WebDavApacheHttpsTest, AnUntrustedCertificateIsRefused) {
    ApacheDavServer dav({}, {}, true);
    ASSERT_TRUE(dav.start());
    ASSERT_EQ(0u, dav.url().find("https://"));
    std::ofstream(dav.documentRoot() + "/a.rec") << "a";

    WebDavClient client(davSettings(dav.url()));
    const WebDavResponse response = client.get("a.rec");
    EXPECT_EQ(0, response.status);
    EXPECT_TRUE(response.body.empty());
    EXPECT_NE(std::string::npos, response.error.find("certificate")) << response.error;
}

// Misbehaving servers, from the loopback test server.
using Behaviour = LoopbackHttpServer::Behaviour;

WebDavSettings shortSettings(const LoopbackHttpServer& server) {
    WebDavSettings settings = davSettings(server.url("/dav/"));
    settings.connectTimeoutMs = 2000;
    settings.requestTimeoutMs = 600;
    settings.maxResponseBytes = 64 * 1024;
    return settings;
}

TEST(WebDavMisbehavingServerTest, HangsAndOversizeAnswersEndInStatusZero) {
    const struct {
        const char* name;
        Behaviour behaviour;
        std::string body;
        uint64_t announced;
        const char* errorHolds;
    } cases[] = {
        {"silent", Behaviour::Silent, "", 0, ""},
        {"trickle", Behaviour::Trickle, "", 1000, ""},
        {"announce only", Behaviour::Announce, "", 100, ""},
        {"endless", Behaviour::Endless, "", 0, "larger than 65536"},
        {"too large", Behaviour::Answer, std::string(64 * 1024 + 1, 'x'), 0, "larger than 65536"},
        {"too large announced", Behaviour::Announce, "", 1u << 30, "larger than 65536"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        LoopbackHttpServer server([&](const LoopbackHttpServer::Request&) {
            LoopbackHttpServer::Reply reply;
            reply.behaviour = testCase.behaviour;
            reply.body = testCase.body;
            reply.announcedLength = testCase.announced;
            return reply;
        });
        ASSERT_NE(0, server.port());
        WebDavSettings settings = shortSettings(server);
        // An answer cut by its size must reach the cap before the timer, even on a busy machine.
        if (*testCase.errorHolds != '\0') settings.requestTimeoutMs = 20000;
        WebDavClient client(settings);
        const WebDavResponse response = client.get("a.rec");
        EXPECT_EQ(0, response.status);
        EXPECT_TRUE(response.body.empty());
        EXPECT_NE(std::string::npos, response.error.find(testCase.errorHolds)) << response.error;
    }
}

TEST(WebDavMisbehavingServerTest, AServerGoneMidAnswerEndsInStatusZero) {
    auto server = std::make_unique<LoopbackHttpServer>([](const LoopbackHttpServer::Request&) {
        LoopbackHttpServer::Reply reply;
        reply.behaviour = Behaviour::Trickle;
        reply.announcedLength = 100000;
        return reply;
    });
    WebDavSettings settings = shortSettings(*server);
    settings.requestTimeoutMs = 20000;
    WebDavClient client(settings);
    WebDavResponse response;
    response.status = -1;
    std::thread request([&] { response = client.get("a.rec"); });
    while (server->requests().empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    server.reset();
    request.join();
    EXPECT_EQ(0, response.status);
    EXPECT_FALSE(response.error.empty());
}

TEST(WebDavMisbehavingServerTest, AListingThatIsNotOneAnswersStatusZeroAndNoEntries) {
    const char* const bodies[] = {
        "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/dav/a</D:href>",
        "not xml at all",
        "<html><body>207</body></html>",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        LoopbackHttpServer server([&](const LoopbackHttpServer::Request&) {
            LoopbackHttpServer::Reply reply;
            reply.status = 207;
            reply.body = body;
            return reply;
        });
        WebDavClient client(shortSettings(server));
        std::vector<WebDavEntry> entries(2);
        const WebDavResponse response = client.list("", entries);
        EXPECT_EQ(0, response.status);
        EXPECT_TRUE(entries.empty());
        EXPECT_FALSE(response.error.empty());
    }
}

TEST(WebDavRequestTest, ConditionalWritesRunUnderALockAndPlainOnesDoNot) {
    int lockStatus = 200;
    LoopbackHttpServer server([&](const LoopbackHttpServer::Request& request) {
        LoopbackHttpServer::Reply reply;
        reply.status = 201;
        if (request.method == "LOCK") {
            reply.status = lockStatus;
            reply.headers = {{"Lock-Token", "<opaquelocktoken:t1>"}};
        } else if (request.method == "UNLOCK") {
            reply.status = 204;
        } else {
            reply.headers = {{"ETag", "W/\"1-2-3\""}};
        }
        return reply;
    });
    WebDavClient client(shortSettings(server));
    const std::vector<unsigned char> bytes = davBytes("turn");
    const WebDavResponse created = davPut(client, "m/a.rec", bytes, {}, true);
    EXPECT_EQ(201, created.status);
    EXPECT_EQ("W/\"1-2-3\"", created.etag);
    davPut(client, "m/a.rec", bytes, "\"1-2-3\"");
    client.remove("m/a.rec", "\"4\"");
    davPut(client, "m/a.rec", bytes);
    client.remove("m/a.rec");
    client.makeCollection("m");

    const std::vector<LoopbackHttpServer::Request> sent = server.requests();
    const std::vector<std::string> expected = {"LOCK /dav/m/a.rec", "PUT /dav/m/a.rec", "UNLOCK /dav/m/a.rec",
                                               "LOCK /dav/m/a.rec", "PUT /dav/m/a.rec", "UNLOCK /dav/m/a.rec",
                                               "LOCK /dav/m/a.rec", "DELETE /dav/m/a.rec", "UNLOCK /dav/m/a.rec",
                                               "PUT /dav/m/a.rec", "DELETE /dav/m/a.rec", "MKCOL /dav/m/"};
    ASSERT_EQ(expected.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(expected[i], sent[i].method + " " + sent[i].target);
        const bool guarded = i < 9 && sent[i].method != "LOCK" && sent[i].method != "UNLOCK";
        EXPECT_EQ(guarded ? "(<opaquelocktoken:t1>)" : "", sent[i].headers.count("if") ? sent[i].headers.at("if") : "");
    }
    EXPECT_EQ("0", sent[0].headers.at("depth"));
    EXPECT_EQ("turn", sent[1].body);
    EXPECT_EQ("*", sent[1].headers.at("if-none-match"));
    EXPECT_EQ(0u, sent[1].headers.count("if-match"));
    EXPECT_EQ("<opaquelocktoken:t1>", sent[2].headers.at("lock-token"));
    EXPECT_EQ("\"1-2-3\"", sent[4].headers.at("if-match"));
    EXPECT_EQ(0u, sent[4].headers.count("if-none-match"));
    EXPECT_EQ("\"4\"", sent[7].headers.at("if-match"));
    EXPECT_EQ(0u, sent[9].headers.count("if-match") + sent[9].headers.count("if-none-match"));

    // Another writer holds the lock: refused like a stale tag, nothing written. A server without locks:
    // the conditional request alone.
    lockStatus = 423;
    EXPECT_EQ(412, davPut(client, "m/a.rec", bytes, "\"1-2-3\"").status);
    lockStatus = 405;
    EXPECT_EQ(201, davPut(client, "m/b.rec", bytes, {}, true).status);
    const std::vector<LoopbackHttpServer::Request> later = server.requests();
    ASSERT_EQ(sent.size() + 3, later.size());
    EXPECT_EQ("LOCK", later[sent.size()].method);
    EXPECT_EQ("LOCK", later[sent.size() + 1].method);
    EXPECT_EQ("PUT /dav/m/b.rec", later[sent.size() + 2].method + " " + later[sent.size() + 2].target);
    EXPECT_EQ("*", later[sent.size() + 2].headers.at("if-none-match"));
}

TEST(WebDavRequestTest, ARedirectIsAnsweredNotFollowed) {
    LoopbackHttpServer elsewhere([](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Reply{}; });
    LoopbackHttpServer server([&](const LoopbackHttpServer::Request&) {
        LoopbackHttpServer::Reply reply;
        reply.status = 302;
        reply.headers = {{"Location", elsewhere.url("/dav/a.rec")}};
        return reply;
    });
    WebDavSettings settings = shortSettings(server);
    settings.user = "player";
    settings.password = "secret";
    WebDavClient client(settings);
    EXPECT_EQ(302, client.get("a.rec").status);
    EXPECT_EQ(1u, server.requests().size());
    EXPECT_TRUE(elsewhere.requests().empty());
}

TEST(WebDavRequestTest, UnsafePathsTagsAndAddressesAreRefusedBeforeAnythingIsSent) {
    LoopbackHttpServer server([](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Reply{}; });
    WebDavClient client(shortSettings(server));
    const char* const paths[] = {"",     "..",   "../x",  "a/../b", "./a",  "a/.",  "a//b", "/a",    "a b",
                                 "a%2e", "a\\b", "a?b",   "a#b",    "a:b",  "\xc3\xa4", "a\r\nX: y", "a/"};
    const std::vector<unsigned char> bytes = davBytes("x");
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(0, client.get(path).status);
        EXPECT_EQ(0, davPut(client, path, bytes).status);
        EXPECT_EQ(0, client.remove(path).status);
        if (std::string(path) != "" && std::string(path) != "a/") {
            std::vector<WebDavEntry> entries;
            EXPECT_EQ(0, client.list(path, entries).status);
            EXPECT_EQ(0, client.makeCollection(path).status);
        }
    }
    const WebDavResponse injected = davPut(client, "a.rec", bytes, "\"1\"\r\nX-Injected: 1");
    EXPECT_EQ(0, injected.status);
    EXPECT_FALSE(injected.error.empty());

    const std::string refusedBases[] = {server.url("/dav"), "http://192.0.2.1:" + std::to_string(server.port()) + "/dav/",
                                        "ftp://127.0.0.1/dav/"};
    for (const std::string& base : refusedBases) {
        SCOPED_TRACE(base);
        WebDavSettings settings = shortSettings(server);
        settings.baseUrl = base;
        WebDavClient refused(settings);
        EXPECT_EQ(0, refused.get("a.rec").status);
        EXPECT_FALSE(refused.get("a.rec").error.empty());
    }
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
