/*
 * Takes accelerometer readings that arrive as text datagrams on a loopback UDP port. A receive
 * thread waits on the socket and on a pipe that wakes it for shutdown, and queues the datagrams as
 * strings under mNotificationLock. Parsing and the delegate call happen later, on the thread that
 * calls update, so receivers do not run on the receive thread. The socket and pipe must exist
 * before that thread starts and stay open until it has been joined.
 */
#include "gannet/platform/AccelerometerSimulation.h"

#include "gannet/support/GNLog.h"

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace gannet {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

size_t skipDigits(const std::string& text, size_t from, size_t end) {
    while (from < end && isDigit(text[from])) {
        ++from;
    }
    return from;
}

// The leading decimal number of text[begin, end): optional blanks and sign, digits with an optional
// fraction, an optional exponent. 0 when the field does not start with one.
double leadingNumber(const std::string& text, size_t begin, size_t end) {
    size_t i = begin;
    while (i < end && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    const size_t start = i;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    const size_t integerEnd = skipDigits(text, i, end);
    size_t numberEnd = integerEnd;
    // A digit on either side of the point is enough: "5." and ".5" are numbers, while "." and "-"
    // give 0.
    bool hasDigits = integerEnd > i;
    if (numberEnd < end && text[numberEnd] == '.') {
        const size_t fractionEnd = skipDigits(text, numberEnd + 1, end);
        hasDigits = hasDigits || fractionEnd > numberEnd + 1;
        numberEnd = fractionEnd;
    }
    if (!hasDigits) {
        return 0.0;
    }
    if (numberEnd < end && (text[numberEnd] == 'e' || text[numberEnd] == 'E')) {
        size_t exponent = numberEnd + 1;
        if (exponent < end && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        const size_t exponentEnd = skipDigits(text, exponent, end);
        // An exponent without digits is left out, so "2e+" reads as 2 while "2e3" reads as 2000.
        if (exponentEnd > exponent) {
            numberEnd = exponentEnd;
        }
    }
    // Only the validated characters reach strtod, so it never reads "inf", "nan" or hexadecimal forms.
    const std::string number = text.substr(start, numberEnd - start);
    return std::strtod(number.c_str(), nullptr);
}

// The -1 keeps a second call from closing a descriptor number that the system has handed out
// again.
void closeIfOpen(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

} // namespace

AccelerometerSimulation* AccelerometerSimulation::getAccelerometer() {
    // Never destroyed: a receive thread may still be running at exit.
    static AccelerometerSimulation* sharedSimulation = new AccelerometerSimulation();
    return sharedSimulation;
}

// Destroying a std::thread that is still joinable ends the program, so the receiver is joined
// first.
AccelerometerSimulation::~AccelerometerSimulation() {
    stopReceiving();
}

// Splits at commas and skips the first field: "7,1.5,0.1,-0.2,0.9" gives timestamp 1.5, x 0.1, y
// -0.2 and z 0.9. Fewer than five fields fail, and text after a fifth comma is ignored.
bool AccelerometerSimulation::parseReading(const std::string& text, UIAccelerationSimulation* reading) {
    size_t fieldStart[5] = {};
    size_t fieldEnd[5] = {};
    size_t fields = 0;
    size_t begin = 0;
    while (fields < 5) {
        size_t comma = text.find(',', begin);
        fieldStart[fields] = begin;
        fieldEnd[fields] = comma == std::string::npos ? text.size() : comma;
        ++fields;
        if (comma == std::string::npos) {
            break;
        }
        begin = comma + 1;
    }
    if (fields < 5) {
        return false;
    }
    double values[4];
    for (size_t i = 0; i < 4; ++i) {
        values[i] = leadingNumber(text, fieldStart[i + 1], fieldEnd[i + 1]);
        // A number too large for a double, such as 1e999, comes back from strtod as infinity. The
        // reading is written only after all four values pass, so a failure leaves it untouched.
        if (!std::isfinite(values[i])) {
            return false;
        }
    }
    reading->timestamp = values[0];
    reading->x = values[1];
    reading->y = values[2];
    reading->z = values[3];
    return true;
}

bool AccelerometerSimulation::startReceiving(uint16_t port) {
    // A call while receiving succeeds and keeps the current port, whatever port it asks for.
    if (isReceiving()) {
        return true;
    }
    int udpSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (udpSocket < 0) {
        gnLogError("gannet: AccelerometerSimulation: cannot open a UDP socket (%s)", std::strerror(errno));
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // Loopback only: readings are taken from senders on this machine alone.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(udpSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        gnLogError("gannet: AccelerometerSimulation: cannot bind 127.0.0.1:%u (%s)",
                   static_cast<unsigned>(port), std::strerror(errno));
        close(udpSocket);
        return false;
    }
    // With port 0 the system picks a free port, so the bound address is read back to learn the
    // real one.
    socklen_t length = sizeof(address);
    getsockname(udpSocket, reinterpret_cast<sockaddr*>(&address), &length);
    if (pipe2(mWakePipe, O_CLOEXEC) != 0) {
        gnLogError("gannet: AccelerometerSimulation: cannot create a pipe (%s)", std::strerror(errno));
        close(udpSocket);
        mWakePipe[0] = mWakePipe[1] = -1;
        return false;
    }
    mUdpSocket = udpSocket;
    mPort = ntohs(address.sin_port);
    // Started last, because the thread reads mUdpSocket and mWakePipe without a lock.
    mThread = std::thread(&AccelerometerSimulation::threadLoop, this);
    return true;
}

void AccelerometerSimulation::stopReceiving() {
    if (!isReceiving()) {
        return;
    }
    const char wake = 1;
    // The pipe is empty and never full, so the write cannot block.
    ssize_t written = write(mWakePipe[1], &wake, 1);
    (void)written;
    if (mThread.joinable()) {
        mThread.join();
    }
    // Closed only after the join, or the thread could poll descriptors that are gone or already
    // reused.
    closeIfOpen(mUdpSocket);
    closeIfOpen(mWakePipe[0]);
    closeIfOpen(mWakePipe[1]);
    mPort = 0;
    std::lock_guard<std::mutex> lock(mNotificationLock);
    mNotifications.clear();
}

void AccelerometerSimulation::threadLoop() {
    // One byte more than the longest datagram, so a full one still gets its terminator.
    char buffer[kMaxDatagramLength + 1];
    for (;;) {
        pollfd watched[2] = {{mUdpSocket, POLLIN, 0}, {mWakePipe[0], POLLIN, 0}};
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // The pipe is checked before the socket, so a stop takes effect even while datagrams keep
        // arriving.
        if (watched[1].revents != 0) {
            return;
        }
        if (watched[0].revents == 0) {
            continue;
        }
        ssize_t received = recv(mUdpSocket, buffer, kMaxDatagramLength, 0);
        if (received < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return;
        }
        if (received == 0) {
            continue;
        }
        // The string is built up to the first zero byte, so a datagram with one inside is cut
        // there.
        buffer[received] = '\0';
        std::lock_guard<std::mutex> lock(mNotificationLock);
        mNotifications.emplace_back(buffer);
    }
}

void AccelerometerSimulation::update(float dt) {
    (void)dt;
    handlePendingReadings();
}

void AccelerometerSimulation::handlePendingReadings() {
    std::deque<std::string> readings;
    {
        std::lock_guard<std::mutex> lock(mNotificationLock);
        // The swap empties the queue in one short step; readings that arrive during delivery wait
        // for the next call.
        readings.swap(mNotifications);
    }
    // The lock is not held while a receiver runs.
    for (const std::string& text : readings) {
        processNotification(text);
    }
}

void AccelerometerSimulation::processNotification(const std::string& text) {
    UIAccelerationSimulation reading;
    if (!parseReading(text, &reading)) {
        return;
    }
    // Text that does not parse has returned above, so mAccObject keeps the last good reading, with
    // or without a delegate.
    mAccObject = reading;
    if (mDelegate) {
        mDelegate->accelerometerDidAccelerate(this, mAccObject);
    }
}

} // namespace gannet
