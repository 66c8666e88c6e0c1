/*
 * Computes a SHA-256 digest in one call and spells it as hexadecimal text. sha256Hex runs compress
 * over the full 64-byte blocks in place, then over a padded copy of what is left, and finally
 * prints the eight state words. The blocks must go in order, since each one starts from the state
 * the previous one left.
 */
#include "service/util/Sha256.h"

#include <array>
#include <cstdint>
#include <vector>

namespace mvutil {

namespace {

constexpr std::array<uint32_t, 64> kRounds = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

uint32_t rotateRight(uint32_t value, int bits) {
    // bits must lie between 1 and 31: at 0 the left shift would be by 32, which is undefined for a
    // 32-bit value.
    return (value >> bits) | (value << (32 - bits));
}

// The words in plain locals and the schedule rolled in a 16-word ring: the compiler keeps the working
// variables in registers (a turn's data is hashed on every commit and read).
void compress(std::array<uint32_t, 8>& state, const unsigned char* block) {
    uint32_t w[16];
    for (int i = 0; i < 16; ++i) {
        // Reads big-endian whatever the host's byte order. Widening to uint32_t first keeps the
        // shift by 24 out of signed int.
        w[i] = (uint32_t{block[i * 4]} << 24) | (uint32_t{block[i * 4 + 1]} << 16) |
               (uint32_t{block[i * 4 + 2]} << 8) | uint32_t{block[i * 4 + 3]};
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 64; ++i) {
        uint32_t word = w[i & 15];
        if (i >= 16) {
            const uint32_t w15 = w[(i - 15) & 15];
            const uint32_t w2 = w[(i - 2) & 15];
            const uint32_t s0 = rotateRight(w15, 7) ^ rotateRight(w15, 18) ^ (w15 >> 3);
            const uint32_t s1 = rotateRight(w2, 17) ^ rotateRight(w2, 19) ^ (w2 >> 10);
            // Slot i & 15 still holds the word from 16 rounds back until the next line overwrites
            // it. For i = 16 this combines slots 0, 1, 9 and 14.
            word = w[i & 15] + s0 + w[(i - 7) & 15] + s1;
            w[i & 15] = word;
        }
        const uint32_t t1 = h + (rotateRight(e, 6) ^ rotateRight(e, 11) ^ rotateRight(e, 25)) + ((e & f) ^ (~e & g)) +
                            kRounds[static_cast<size_t>(i)] + word;
        const uint32_t t2 = (rotateRight(a, 2) ^ rotateRight(a, 13) ^ rotateRight(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The shift runs from h down to a so that each variable takes its neighbour's old value; e
        // needs d before d is replaced.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

} // namespace

std::string sha256Hex(const void* data, size_t length) {
    std::array<uint32_t, 8> state = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                     0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    const auto* bytes = static_cast<const unsigned char*>(data);
    // For 130 bytes this is 128: two blocks are hashed in place and 2 bytes go to the tail.
    size_t whole = length - length % 64;
    for (size_t at = 0; at < whole; at += 64) {
        compress(state, bytes + at);
    }
    // Avoids pointer arithmetic on null; null data is meant only with length 0, which still gives
    // the digest of an empty input.
    std::vector<unsigned char> tail(bytes ? bytes + whole : bytes, bytes ? bytes + length : bytes);
    tail.push_back(0x80);
    // Stops at 56 to leave 8 bytes for the length. A 3-byte tail pads to 56 and makes one block; a
    // 60-byte tail has no room left, pads to 120 and makes two.
    while (tail.size() % 64 != 56) {
        tail.push_back(0);
    }
    const uint64_t bits = static_cast<uint64_t>(length) * 8;
    // The bit count goes in highest byte first, as the standard requires.
    for (int shift = 56; shift >= 0; shift -= 8) {
        tail.push_back(static_cast<unsigned char>(bits >> shift));
    }
    for (size_t at = 0; at < tail.size(); at += 64) {
        compress(state, tail.data() + at);
    }
    static const char* const digits = "0123456789abcdef";
    std::string hex;
    for (uint32_t word : state) {
        // Starts at the top four bits and prints zeros too, so each word gives exactly eight
        // digits.
        for (int shift = 28; shift >= 0; shift -= 4) {
            hex += digits[(word >> shift) & 15];
        }
    }
    return hex;
}

} // namespace mvutil
