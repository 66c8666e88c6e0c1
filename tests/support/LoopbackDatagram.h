#pragma once

// Sends test datagrams to a UDP port of 127.0.0.1, never anywhere else.

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace kmtest {

inline bool sendLoopbackDatagram(uint16_t port, const std::string& payload) {
    int sender = socket(AF_INET, SOCK_DGRAM, 0);
    if (sender < 0) {
        return false;
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ssize_t sent = sendto(sender, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&target),
                          sizeof(target));
    close(sender);
    return sent == static_cast<ssize_t>(payload.size());
}

// A socket bound to 127.0.0.1:port for as long as it lives; bound() is false when the port was taken.
class LoopbackPortHolder {
public:
    explicit LoopbackPortHolder(uint16_t port) : mSocket(socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        mBound = mSocket >= 0 && bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~LoopbackPortHolder() {
        if (mSocket >= 0) {
            close(mSocket);
        }
    }
    LoopbackPortHolder(const LoopbackPortHolder&) = delete;
    LoopbackPortHolder& operator=(const LoopbackPortHolder&) = delete;

    bool bound() const { return mBound; }

private:
    int mSocket;
    bool mBound = false;
};

} // namespace kmtest
