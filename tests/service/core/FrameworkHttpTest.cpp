/*
 * Sends Framework::httpGetRequest to a small server on the loopback address and checks what the
 * callback receives. The fixture's fetch starts a request, makes sure the callback has not run
 * inside the call, then runs main thread tasks until the answer is there. The server's own record
 * of requests shows what went over the wire, which matters where there is no callback to observe.
 */
#include "service/core/Framework.h"

#include "service/data/GNData.h"
#include "support/LoopbackHttpServer.h"
#include "support/ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using kmtest::LoopbackHttpServer;
using mvutil::Framework;
using mvutil::GNData;

namespace {

struct Answer {
    // Differs from 0, the status reported when no connection could be made, so an untouched Answer
    // cannot pass for a failed request.
    int32_t status = -1;
    std::string body;
    uint32_t bodyReferences = 0;
};

class FrameworkHttpTest : public kmtest::ServiceLibraryTest {
protected:
    // Starts the request, checks that nothing arrives inside the call, and waits for the answer.
    std::optional<Answer> fetch(const std::string& url) {
        std::optional<Answer> answer;
        Framework::httpGetRequest(url, [&answer](int32_t status, GNData* body) {
            Answer received;
            received.status = status;
            // The bytes are copied because the data object is not retained here and may be gone
            // once the autorelease pool is emptied.
            received.body.assign(reinterpret_cast<const char*>(body->getBytes()), body->getSize());
            received.bodyReferences = body->retainCount();
            answer = received;
        });
        EXPECT_FALSE(answer.has_value()) << "answered inside the call";
        // The callback writes to the local answer by reference, so the wait has to happen before
        // this function returns. If the wait gives up, the caller gets an empty optional.
        kmtest::runMainThreadTasksUntil([&] { return answer.has_value(); });
        return answer;
    }

    LoopbackHttpServer server{[](const LoopbackHttpServer::Request& request) {
        LoopbackHttpServer::Reply reply;
        reply.status = request.target == "/missing" ? 404 : 200;
        reply.body = request.target == "/missing" ? "gone" : "body of " + request.target;
        return reply;
    }};
};

} // namespace

TEST_F(FrameworkHttpTest, AnswersArriveInALaterFrameWithTheBodyOwnedByTheData) {
    const std::string port = std::to_string(server.port());
    struct Case {
        std::string url;
        int32_t status;
        std::string body;
    };
    // The last case asks a port where nobody listens: status 0 and an empty body, yet the callback
    // still comes.
    const Case cases[] = {
        {server.url("/news"), 200, "body of /news"},
        {server.url("/missing"), 404, "gone"},
        // No scheme: requested as http.
        {"127.0.0.1:" + port + "/bare", 200, "body of /bare"},
        {"http://127.0.0.1:" + std::to_string(LoopbackHttpServer::unusedPort()) + "/", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const std::optional<Answer> answer = fetch(c.url);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->status, c.status);
        EXPECT_EQ(answer->body, c.body);
        // Only the autorelease pool holds it: the callback may keep it by retaining.
        EXPECT_EQ(answer->bodyReferences, 1u);
    }
    // The request to the unused port never reached this server, so the last one it saw is the case
    // before it.
    EXPECT_EQ(server.requests().back().target, "/bare");
}

TEST_F(FrameworkHttpTest, RequestWithoutACallbackStillRuns) {
    Framework::httpGetRequest(server.url("/unheard"), nullptr);
    ASSERT_TRUE(kmtest::runMainThreadTasksUntil([&] { return !server.requests().empty(); }));
    EXPECT_EQ(server.requests()[0].target, "/unheard");
}
