/*
 * Turns base64 text into bytes in a single pass. Each symbol becomes a six-bit value that is
 * packed into an accumulator, and four of them yield three bytes. A tail cut short by "=" is
 * finished after the loop, and a failed decode releases the buffer before returning.
 */
#include "gannet/support/GNBase64.h"

#include "gannet/base/GNAssert.h"
#include "gannet/support/GNLog.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace gannet {

namespace {

// 0..63 for alphabet symbols, -1 for everything else.
int symbolValue(unsigned char byte) {
    if (byte >= 'A' && byte <= 'Z') {
        return byte - 'A';
    }
    if (byte >= 'a' && byte <= 'z') {
        return byte - 'a' + 26;
    }
    if (byte >= '0' && byte <= '9') {
        return byte - '0' + 52;
    }
    if (byte == '+') {
        return 62;
    }
    if (byte == '/') {
        return 63;
    }
    return -1;
}

} // namespace

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out) {
    if (!gnCheck(out != nullptr, "")) {
        return 0;
    }
    if (!in) {
        // Null input counts as empty text, so the caller still gets a one-byte buffer to free and
        // a length of 0.
        inLength = 0;
    }
    // Exact in integers: every four symbols give three bytes, and one byte is spare.
    const size_t capacity = static_cast<size_t>(inLength) * 3 / 4 + 1;
    auto* buffer = static_cast<unsigned char*>(std::malloc(capacity));
    *out = buffer;
    if (!buffer) {
        return 0;
    }

    size_t written = 0;
    uint32_t accumulator = 0;
    int pending = 0;
    bool padded = false;
    bool failed = false;
    for (unsigned int i = 0; i < inLength; ++i) {
        if (in[i] == '=') {
            padded = true;
            break;
        }
        const int value = symbolValue(in[i]);
        if (value < 0) {
            continue;
        }
        accumulator |= static_cast<uint32_t>(value);
        if (++pending == 4) {
            buffer[written++] = static_cast<unsigned char>(accumulator >> 16);
            buffer[written++] = static_cast<unsigned char>(accumulator >> 8);
            buffer[written++] = static_cast<unsigned char>(accumulator);
            accumulator = 0;
            pending = 0;
        } else {
            // Makes room for the next symbol, so a partial group sits six bits higher than its own
            // data; the shifts for the tail allow for that.
            accumulator <<= 6;
        }
    }
    if (padded) {
        if (pending == 3) {
            buffer[written++] = static_cast<unsigned char>(accumulator >> 16);
            buffer[written++] = static_cast<unsigned char>(accumulator >> 8);
        } else if (pending == 2) {
            // Two symbols hold 12 bits plus the extra shift of 6, so the top 8 start at bit 10:
            // "TQ==" gives 19 and 16, accumulator 0x13400, and 0x13400 >> 10 is 0x4D, "M".
            buffer[written++] = static_cast<unsigned char>(accumulator >> 10);
        } else if (pending == 1) {
            std::fprintf(stderr, "base64Decode: encoding incomplete: at least 2 bits missing\n");
            failed = true;
        }
    }
    // The length goes back as an int.
    if (failed || written > static_cast<size_t>(INT_MAX)) {
        gnFlushLog();
        std::printf("Base64Utils: error decoding\n");
        std::fflush(stdout);
        std::free(buffer);
        *out = nullptr;
        return 0;
    }
    return static_cast<int>(written);
}

} // namespace gannet
