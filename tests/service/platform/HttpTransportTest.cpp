/*
 * Exercises the HTTP transport against real local servers: a scripted loopback server whose routes
 * answer properly or misbehave on purpose, and an openssl server with a self-signed certificate.
 * Requests are performed directly or sent with a callback, and the tests look at both ends: the
 * response the caller gets and the requests the server recorded. A response that did not complete
 * is expected to have status 0, an empty body and an error text.
 */
#include "service/platform/HttpTransport.h"

#include "support/LoopbackHttpServer.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program. It is handed to posix_spawnp so that openssl runs
// with the environment of the tests.
extern char** environ;

using kmtest::LoopbackHttpServer;
using mvinternal::HttpLimits;
using mvinternal::HttpTransportRequest;
using mvinternal::HttpTransportResponse;
using mvinternal::HttpTransportSeam;

namespace {

using Behaviour = LoopbackHttpServer::Behaviour;

// Short bounds, so that the misbehaving servers are cut off quickly.
HttpLimits testLimits() {
    HttpLimits limits;
    // Longer than the total time-out on purpose: with 700 ms for the whole request, it is the
    // total that ends a silent or trickling exchange.
    limits.connectTimeoutMs = 2000;
    limits.totalTimeoutMs = 700;
    limits.maxResponseBytes = 64 * 1024;
    return limits;
}

HttpTransportResponse get(const std::string& url, const HttpLimits& limits = testLimits()) {
    HttpTransportRequest request;
    request.url = url;
    request.limits = limits;
    return HttpTransportSeam::get().perform(request);
}

std::string text(const std::vector<unsigned char>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The target alone picks the behaviour; an unknown target gets the default reply. The echo route
// returns method and body, so a PUT of "abc" comes back as "PUT abc".
LoopbackHttpServer::Reply routes(const LoopbackHttpServer::Request& request) {
    LoopbackHttpServer::Reply reply;
    if (request.target == "/ok") {
        reply.body = "hello";
    } else if (request.target == "/missing") {
        reply.status = 404;
        reply.body = "nope";
    } else if (request.target == "/moved") {
        reply.status = 302;
        reply.headers = {{"Location", "/ok"}};
    } else if (request.target == "/silent") {
        reply.behaviour = Behaviour::Silent;
    } else if (request.target == "/trickle") {
        reply.behaviour = Behaviour::Trickle;
        // The length promises more than arrives in time, so the client keeps waiting until the
        // total time-out.
        reply.announcedLength = 1000;
    } else if (request.target == "/endless") {
        reply.behaviour = Behaviour::Endless;
    } else if (request.target == "/announced") {
        reply.behaviour = Behaviour::Announce;
        // 10 MiB against a cap of 64 KiB: the announced length alone is far over the limit.
        reply.announcedLength = 10 * 1024 * 1024;
    } else if (request.target == "/echo") {
        reply.body = request.method + " " + request.body;
    }
    return reply;
}

// openssl's test server with a certificate nobody signed; stopped (by its process id) at the end.
class SelfSignedServer {
public:
    // Any failure here leaves the process id at 0, which makes ready() return false at once and
    // the destructor do nothing. The test then reports that the server did not start.
    explicit SelfSignedServer(const kmtest::TemporaryFolder& folder) {
        const std::string key = folder.path("key.pem");
        const std::string certificate = folder.path("certificate.pem");
        const std::string make = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
                                 "-subj /CN=127.0.0.1 -keyout '" + key + "' -out '" + certificate +
                                 "' >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0) {
            return;
        }
        mPort = LoopbackHttpServer::unusedPort();
        const std::string accept = "127.0.0.1:" + std::to_string(mPort);
        std::vector<std::string> arguments = {"openssl", "s_server", "-quiet", "-www", "-accept", accept,
                                              "-cert", certificate, "-key", key};
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            // The pointers refer into the strings of the arguments vector, so that vector must not
            // change or go away before the spawn call. The array has to end with a null pointer.
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Input, output and error of the child go to /dev/null, which keeps its messages out of
        // the test output and its reads off the terminal.
        for (int descriptor : {0, 1, 2}) {
            posix_spawn_file_actions_addopen(&actions, descriptor, "/dev/null", O_RDWR, 0);
        }
        if (posix_spawnp(&mProcess, "openssl", &actions, nullptr, argv.data(), environ) != 0) {
            // After a failed spawn the content of the process id is unspecified, so it is put back
            // to 0 for the checks elsewhere.
            mProcess = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~SelfSignedServer() {
        // The guard matters: kill with process id 0 would signal the whole process group, the
        // tests included. Waiting afterwards reaps the child, so no zombie stays behind.
        if (mProcess > 0) {
            kill(mProcess, SIGTERM);
            waitpid(mProcess, nullptr, 0);
        }
    }

    // True once the server takes connections (within a few seconds).
    bool ready() const {
        // At most 100 tries with 50 ms between them, about 5 seconds in all.
        for (int attempt = 0; mProcess > 0 && attempt < 100; ++attempt) {
            // Each try takes a new socket, because the state of a socket after a failed connect is
            // unspecified.
            const int probe = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(mPort);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const bool connected = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
            close(probe);
            if (connected) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    uint16_t port() const { return mPort; }

private:
    pid_t mProcess = 0;
    uint16_t mPort = 0;
};

} // namespace

TEST(HttpTransportTest, AnswersCarryStatusAndBodyAndMisbehavingServersAreCutOff) {
    LoopbackHttpServer server(routes);
    ASSERT_NE(server.port(), 0);
    struct Case {
        const char* path;
        bool completed;
        int32_t status;
        const char* body;
    };
    // A 404 still counts as completed, since the server did answer; only the transport's own
    // failures don't. The redirect is followed, so "/moved" ends with the status and body of
    // "/ok".
    const Case cases[] = {
        {"/ok", true, 200, "hello"},
        {"/missing", true, 404, "nope"},
        {"/moved", true, 200, "hello"},
        // Cut off by the total time-out.
        {"/silent", false, 0, ""},
        {"/trickle", false, 0, ""},
        // Cut off by the size cap, counted or announced.
        {"/endless", false, 0, ""},
        {"/announced", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto started = std::chrono::steady_clock::now();
        const HttpTransportResponse response = get(server.url(c.path));
        EXPECT_EQ(response.completed, c.completed) << response.error;
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(text(response.body), c.body);
        EXPECT_EQ(response.error.empty(), c.completed);
        // Much looser than the 700 ms limit, so a busy machine passes, yet a request that is never
        // cut off fails.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    }
}

TEST(HttpTransportTest, OnlyHttpAndHttpsAreSpoken) {
    LoopbackHttpServer server(routes);
    kmtest::TemporaryFolder folder;
    // The file really exists, so a body would come back if the file scheme were spoken.
    const std::string secret = folder.write("secret.txt", "do not read");
    const std::string port = std::to_string(server.port());
    for (const std::string& url : {"file://" + secret, "ftp://127.0.0.1:" + port + "/ok",
                                   "gopher://127.0.0.1:" + port + "/ok", "dict://127.0.0.1:" + port + "/ok"}) {
        SCOPED_TRACE(url);
        const HttpTransportResponse response = get(url);
        EXPECT_FALSE(response.completed);
        EXPECT_TRUE(response.body.empty());
    }
    // The refusal has to happen before the network: not one of these requests may have reached the
    // server.
    EXPECT_TRUE(server.requests().empty());

    // Nobody listens on this port, so the connection itself fails and there is no status to
    // report.
    const HttpTransportResponse refused = get("http://127.0.0.1:" + std::to_string(LoopbackHttpServer::unusedPort()) + "/");
    EXPECT_FALSE(refused.completed);
    EXPECT_EQ(refused.status, 0);
}

TEST(HttpTransportTest, MethodBodyHeadersAndFormPartsReachTheServerAndLineBreaksAreRefused) {
    LoopbackHttpServer server(routes);
    HttpTransportRequest request;
    request.url = server.url("/echo");
    request.limits = testLimits();
    request.method = "PUT";
    request.body = {'a', 'b', 'c'};
    // A header with an empty value must still be sent; the server has to see "x-empty" once below.
    // The names are looked up in lower case there.
    request.headers = {{"X-Game", "kestrelmoor"}, {"X-Empty", ""}};
    HttpTransportResponse response = HttpTransportSeam::get().perform(request);
    EXPECT_EQ(text(response.body), "PUT abc");

    HttpTransportRequest form;
    form.url = server.url("/echo");
    form.limits = testLimits();
    form.method = "POST";
    // One part is a file with a name and a type, the other a plain field with both left empty.
    form.parts = {{"picture", "shot.jpg", "image/jpeg", {'J', 'P', 'G'}}, {"note", "", "", {'h', 'i'}}};
    response = HttpTransportSeam::get().perform(form);
    EXPECT_EQ(response.status, 200);

    const std::vector<LoopbackHttpServer::Request> received = server.requests();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].headers.at("x-game"), "kestrelmoor");
    EXPECT_EQ(received[0].headers.count("x-empty"), 1u);
    EXPECT_NE(received[1].headers.at("content-type").find("multipart/form-data"), std::string::npos);
    for (const char* piece : {"name=\"picture\"", "filename=\"shot.jpg\"", "image/jpeg", "JPG", "name=\"note\""}) {
        EXPECT_NE(received[1].body.find(piece), std::string::npos) << piece;
    }

    struct Refused {
        const char* method;
        const char* name;
        const char* value;
    };
    // The line break sits once in the method, once in a header name and once in a header value.
    // Passed on unchanged, each would add a header line of its own to the request.
    const Refused refusals[] = {
        {"GET\r\nX-Smuggled: 1", "X-Fine", "1"},
        {"GET", "X-Bad\r\nX-Smuggled", "1"},
        {"GET", "X-Bad", "1\r\nX-Smuggled: 1"},
    };
    for (const Refused& refusal : refusals) {
        HttpTransportRequest bad;
        bad.url = server.url("/ok");
        bad.method = refusal.method;
        bad.headers = {{refusal.name, refusal.value}};
        EXPECT_FALSE(HttpTransportSeam::get().perform(bad).completed) << refusal.name;
    }
    // Still the two requests from above, so none of the refused ones was sent.
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST(HttpTransportTest, SentRequestsRunSideBySideAndAnswerOnATransportThread) {
    LoopbackHttpServer server(routes);
    std::mutex mutex;
    std::condition_variable answered;
    std::vector<std::string> order;
    std::vector<std::thread::id> threads;
    auto send = [&](const std::string& path) {
        HttpTransportRequest request;
        request.url = server.url(path);
        request.limits = testLimits();
        // The path is copied because the callback runs after this helper has returned; the shared
        // lists are captured by reference and guarded by the mutex, since two answers may arrive
        // together.
        HttpTransportSeam::get().send(request, [&, path](HttpTransportResponse response) {
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(path + (response.completed ? " " + text(response.body) : " failed"));
            threads.push_back(std::this_thread::get_id());
            answered.notify_all();
        });
    };
    // The slow request goes first, so that a transport working through them one by one would
    // answer in the wrong order.
    send("/silent");
    send("/ok");
    std::unique_lock<std::mutex> lock(mutex);
    // Waiting releases the mutex, which the callbacks need in order to record their answers.
    ASSERT_TRUE(answered.wait_for(lock, std::chrono::seconds(5), [&] { return order.size() == 2; }));
    // The silent server does not hold the other request up.
    EXPECT_EQ(order, (std::vector<std::string>{"/ok hello", "/silent failed"}));
    EXPECT_NE(threads[0], std::this_thread::get_id());
}

TEST(HttpTransportTest, HttpsWithACertificateNobodySignedIsRefused) {
    kmtest::TemporaryFolder folder;
    SelfSignedServer server(folder);
    ASSERT_TRUE(server.ready()) << "openssl s_server did not start";
    // The handshake with the sanitized client on a busy machine can take longer than the other tests'
    // whole requests may.
    HttpLimits limits = testLimits();
    limits.connectTimeoutMs = 20000;
    limits.totalTimeoutMs = 20000;
    const HttpTransportResponse response = get("https://127.0.0.1:" + std::to_string(server.port()) + "/", limits);
    EXPECT_FALSE(response.completed);
    EXPECT_EQ(response.status, 0);
    EXPECT_TRUE(response.body.empty());
    // The text must name the certificate; otherwise a time-out or a refused connection would pass
    // for a proper rejection.
    EXPECT_NE(response.error.find("certificate"), std::string::npos) << response.error;
}
