/*
 * Serves HTTP on a loopback port from threads of its own, so that a test can run a real client
 * against replies it chooses, stalled and endless ones among them. The accept thread starts one
 * thread per connection, which reads a single request, records it, asks the handler for a reply
 * and plays that reply's behaviour. Every wait on a socket goes through waitFor, which also
 * watches the stop pipe, so the destructor can end all threads and join them. The mutex guards the
 * recorded requests and the list of connection threads.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace kmtest {

namespace {

// Port 0 asks the system to pick a free port. Port and address are stored in network byte order.
sockaddr_in loopbackAddress(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char may hold.
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Text of blanks alone gives an empty string.
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

} // namespace

// The handler is called on the connection threads, at times on several at once, so any state it
// shares needs its own protection.
LoopbackHttpServer::LoopbackHttpServer(Handler handler) : mHandler(std::move(handler)) {
    if (pipe(mStopPipe) != 0) {
        return;
    }
    mListener = socket(AF_INET, SOCK_STREAM, 0);
    int reuse = 1;
    setsockopt(mListener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    // Binds to port 0 and lets getsockname write the port really given back into address, from
    // where mPort takes it.
    sockaddr_in address = loopbackAddress(0);
    socklen_t length = sizeof(address);
    if (mListener < 0 || bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(mListener, 16) != 0 || getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return;
    }
    mPort = ntohs(address.sin_port);
    // Started last, as the thread uses the listener and the stop pipe at once.
    mAcceptThread = std::thread(&LoopbackHttpServer::acceptLoop, this);
}

LoopbackHttpServer::~LoopbackHttpServer() {
    mStopping = true;
    if (mStopPipe[1] >= 0) {
        // Nobody reads this byte, so the pipe stays readable and wakes every waiting thread, not
        // just the first.
        const char stop = 1;
        (void)!write(mStopPipe[1], &stop, 1);
    }
    // The accept thread is joined first; after that no connection can be added to the list.
    if (mAcceptThread.joinable()) {
        mAcceptThread.join();
    }
    std::vector<std::thread> connections;
    {
        // The threads are moved out under the lock but joined without it, because serve takes the
        // same mutex to record its request and would otherwise never finish.
        std::lock_guard<std::mutex> lock(mMutex);
        connections.swap(mConnections);
    }
    for (std::thread& connection : connections) {
        connection.join();
    }
    // Closed only now, since the threads were still polling these descriptors.
    for (int descriptor : {mListener, mStopPipe[0], mStopPipe[1]}) {
        if (descriptor >= 0) {
            close(descriptor);
        }
    }
}

// The path is appended as it is, so it has to bring its own leading slash.
std::string LoopbackHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(mPort) + path;
}

// Returns a copy, as connection threads may add requests while the caller reads.
std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mRequests;
}

// Finds a port by binding a socket without listening and closing it again. Nothing reserves the
// port afterwards; 0 means that none was found.
uint16_t LoopbackHttpServer::unusedPort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopbackAddress(0);
    socklen_t length = sizeof(address);
    uint16_t port = 0;
    if (probe >= 0 && bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    if (probe >= 0) {
        close(probe);
    }
    return port;
}

// True when the connection is ready; false once the server stops or the peer is gone.
bool LoopbackHttpServer::waitFor(int connection, short events) const {
    while (!mStopping) {
        pollfd descriptors[2] = {{connection, events, 0}, {mStopPipe[0], POLLIN, 0}};
        // The timeout of 100 milliseconds makes the loop look at mStopping again even when nothing
        // happens.
        if (poll(descriptors, 2, 100) < 0) {
            return false;
        }
        // Checked before the connection, so stopping wins when both are ready.
        if (descriptors[1].revents != 0) {
            return false;
        }
        if (descriptors[0].revents & (POLLERR | POLLNVAL)) {
            return false;
        }
        // A hang-up counts as ready too: bytes already received can still be read, and recv then
        // reports the end.
        if (descriptors[0].revents != 0) {
            return true;
        }
    }
    return false;
}

void LoopbackHttpServer::acceptLoop() {
    while (waitFor(mListener, POLLIN)) {
        const int connection = accept(mListener, nullptr, nullptr);
        if (connection < 0) {
            continue;
        }
        std::lock_guard<std::mutex> lock(mMutex);
        // A finished thread stays in the list until the destructor joins it.
        mConnections.emplace_back(&LoopbackHttpServer::serve, this, connection);
    }
}

void LoopbackHttpServer::serve(int connection) {
    // Sends all bytes, going on after partial writes, and returns false once the peer is gone or
    // the server stops. MSG_NOSIGNAL turns a write to a closed connection into an error instead of
    // a signal that would end the test process.
    auto send = [&](const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            if (!waitFor(connection, POLLOUT)) {
                return false;
            }
            const ssize_t written = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (written <= 0) {
                return false;
            }
            sent += static_cast<size_t>(written);
        }
        return true;
    };

    // The request: head up to the blank line, then as many body bytes as announced.
    std::string received;
    size_t headEnd = std::string::npos;
    size_t bodyLength = 0;
    char buffer[16384];
    for (;;) {
        if (headEnd == std::string::npos) {
            // Searches everything received so far, as the blank line may be split between two
            // reads.
            headEnd = received.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                const std::string head = lowerCase(received.substr(0, headEnd));
                const size_t lengthField = head.find("\r\ncontent-length:");
                if (lengthField != std::string::npos) {
                    // The 17 skips the line break and the field name with its colon. Without the
                    // field the body length stays 0.
                    bodyLength = std::strtoul(head.c_str() + lengthField + 17, nullptr, 10);
                }
                // A client that sends this field may hold its body back until it gets the interim
                // answer.
                if (head.find("\r\nexpect: 100-continue") != std::string::npos &&
                    !send("HTTP/1.1 100 Continue\r\n\r\n")) {
                    break;
                }
            }
        }
        // The 4 is the blank line's own length: a head of 80 bytes with a body of 5 is complete at
        // 89 bytes.
        if (headEnd != std::string::npos && received.size() >= headEnd + 4 + bodyLength) {
            break;
        }
        // A request cut off here is neither recorded nor shown to the handler.
        if (!waitFor(connection, POLLIN)) {
            close(connection);
            return;
        }
        const ssize_t count = recv(connection, buffer, sizeof(buffer), 0);
        if (count <= 0) {
            close(connection);
            return;
        }
        received.append(buffer, static_cast<size_t>(count));
    }

    Request request;
    const std::string head = received.substr(0, headEnd);
    const size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t firstSpace = requestLine.find(' ');
    const size_t secondSpace = requestLine.find(' ', firstSpace + 1);
    request.method = requestLine.substr(0, firstSpace);
    // In "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters from 4 on.
    request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    // start points at the line break before a header, hence the 2 added to reach its text. Names
    // are stored in lower case, values keep theirs, and a repeated name keeps its last value.
    for (size_t start = lineEnd; start != std::string::npos && start < head.size();) {
        const size_t next = head.find("\r\n", start + 2);
        const std::string line = head.substr(start + 2, next == std::string::npos ? std::string::npos : next - start - 2);
        const size_t colon = line.find(':');
        if (colon != std::string::npos) {
            request.headers[lowerCase(line.substr(0, colon))] = trimmed(line.substr(colon + 1));
        }
        start = next;
    }
    request.body = received.substr(headEnd + 4, bodyLength);
    {
        // Recorded before the handler runs, so a client that has its reply finds the request in
        // requests(). The lock is released first, which lets the handler call requests() itself.
        std::lock_guard<std::mutex> lock(mMutex);
        mRequests.push_back(request);
    }

    const Reply reply = mHandler(request);
    std::string response = "HTTP/1.1 " + std::to_string(reply.status) + " Reply\r\nConnection: close\r\n";
    for (const auto& [name, value] : reply.headers) {
        response += name + ": " + value + "\r\n";
    }
    switch (reply.behaviour) {
    case Behaviour::Answer:
        send(response + "Content-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n" + reply.body);
        break;
    case Behaviour::Silent:
        // Sends nothing and discards what arrives until the peer closes or the server stops.
        while (waitFor(connection, POLLIN) && recv(connection, buffer, sizeof(buffer), 0) > 0) {
        }
        break;
    case Behaviour::Trickle:
        if (send(response + "Content-Length: " + std::to_string(reply.announcedLength) + "\r\n\r\n")) {
            // One byte every 50 milliseconds, about 20 a second; announcedLength is only told to
            // the client and does not end the loop.
            while (!mStopping && send("x")) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        break;
    case Behaviour::Endless: {
        const std::string chunk(sizeof(buffer), 'x');
        // No length is announced, so for the client the body lasts until the connection closes.
        if (send(response + "\r\n")) {
            while (send(chunk)) {
            }
        }
        break;
    }
    case Behaviour::Announce:
        // The head promises a body that never comes; the connection is then held open until the
        // peer leaves or the server stops.
        send(response + "Content-Length: " + std::to_string(reply.announcedLength) + "\r\n\r\n");
        while (waitFor(connection, POLLIN) && recv(connection, buffer, sizeof(buffer), 0) > 0) {
        }
        break;
    }
    close(connection);
}

} // namespace kmtest
