#pragma once

// A small HTTP/1.1 server on 127.0.0.1 (a free port of its own) for the tests: each connection gets one
// reply from the handler, or one of the misbehaviours a client must survive. Every connection closes after
// its reply; the destructor ends all of them.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kmtest {

class LoopbackHttpServer {
public:
    struct Request {
        std::string method;
        // Path and query as sent.
        std::string target;
        // Names in lower case.
        std::map<std::string, std::string> headers;
        std::string body;
    };

    enum class Behaviour {
        Answer,           // status, headers and body
        Silent,           // reads the request and never answers
        Trickle,          // announces a body of announcedLength bytes and sends one byte of it every 50 ms
        Endless,          // a body without a length that never ends
        Announce,         // announces a body of announcedLength bytes and sends none of it
    };

    struct Reply {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        Behaviour behaviour = Behaviour::Answer;
        uint64_t announcedLength = 0;
    };

    using Handler = std::function<Reply(const Request& request)>;

    // The handler runs on the server's threads.
    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // 0 when the server could not start.
    uint16_t port() const { return mPort; }
    // "http://127.0.0.1:<port>" + path.
    std::string url(const std::string& path) const;
    // What reached the server so far.
    std::vector<Request> requests() const;

    // A port of 127.0.0.1 that nothing listens on (for a moment at least).
    static uint16_t unusedPort();

private:
    void acceptLoop();
    void serve(int connection);
    bool waitFor(int connection, short events) const;

    Handler mHandler;
    int mListener = -1;
    int mStopPipe[2] = {-1, -1};
    uint16_t mPort = 0;
    std::atomic<bool> mStopping{false};
    std::thread mAcceptThread;
    mutable std::mutex mMutex;
    std::vector<std::thread> mConnections;
    std::vector<Request> mRequests;
};

} // namespace kmtest
