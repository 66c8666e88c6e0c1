/*
 * Enciphers a byte buffer as one block of 32-bit words and reverses it. xxtea_encrypt packs the
 * bytes into little-endian words, appends the byte length as a last word and mixes the array in
 * place; xxtea_decrypt undoes the mixing and uses that last word to check the result and cut off
 * the padding. The two word routines must keep the same round count, sum sequence and mix, or data
 * no longer deciphers.
 */
#include "gannet/support/GNXXTEA.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace gannet {

namespace {

const uint32_t kDelta = 0x9E3779B9u;

// Depends on both neighbours of a word, y after it and z before it, with the array closed to a
// ring; p and e choose the key word.
uint32_t mix(uint32_t sum, uint32_t y, uint32_t z, uint32_t p, uint32_t e, const uint32_t key[4]) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

// Bytes are joined by shifts, so the words do not depend on the host's byte order; a null key
// counts as an empty one.
void readKey(const unsigned char* key, uint32_t keyLength, uint32_t words[4]) {
    unsigned char bytes[16] = {};
    if (key && keyLength > 0) {
        std::memcpy(bytes, key, keyLength < 16 ? keyLength : 16);
    }
    for (int i = 0; i < 4; ++i) {
        words[i] = static_cast<uint32_t>(bytes[4 * i]) | static_cast<uint32_t>(bytes[4 * i + 1]) << 8 |
                   static_cast<uint32_t>(bytes[4 * i + 2]) << 16 |
                   static_cast<uint32_t>(bytes[4 * i + 3]) << 24;
    }
}

// Little-endian words of the data, the last partial word padded with zero bytes.
std::vector<uint32_t> toWords(const unsigned char* data, uint32_t length, size_t extraWords) {
    std::vector<uint32_t> words((static_cast<size_t>(length) + 3) / 4 + extraWords, 0);
    for (size_t i = 0; i < length; ++i) {
        words[i / 4] |= static_cast<uint32_t>(data[i]) << (8 * (i % 4));
    }
    return words;
}

// The first byteCount bytes of the words, followed by a zero byte.
unsigned char* toBytes(const std::vector<uint32_t>& words, size_t byteCount) {
    auto* bytes = static_cast<unsigned char*>(std::malloc(byteCount + 1));
    if (!bytes) {
        return nullptr;
    }
    for (size_t i = 0; i < byteCount; ++i) {
        bytes[i] = static_cast<unsigned char>(words[i / 4] >> (8 * (i % 4)));
    }
    bytes[byteCount] = 0;
    return bytes;
}

} // namespace

void xxteaEncryptWords(uint32_t* words, uint32_t count, const uint32_t key[4]) {
    if (count < 2) {
        return;
    }
    // Short blocks get more rounds: 2 words take 32, 52 words take 7 and longer blocks 6.
    uint32_t rounds = 6 + 52 / count;
    uint32_t sum = 0;
    uint32_t z = words[count - 1];
    while (rounds-- > 0) {
        sum += kDelta;
        uint32_t e = (sum >> 2) & 3;
        uint32_t p = 0;
        for (; p < count - 1; ++p) {
            uint32_t y = words[p + 1];
            // z carries the word just changed into the next step, so the order of the walk is part
            // of the cipher.
            z = words[p] += mix(sum, y, z, p, e, key);
        }
        uint32_t y = words[0];
        z = words[count - 1] += mix(sum, y, z, p, e, key);
    }
}

void xxteaDecryptWords(uint32_t* words, uint32_t count, const uint32_t key[4]) {
    if (count < 2) {
        return;
    }
    uint32_t rounds = 6 + 52 / count;
    // Starts at the sum of the last enciphering round, modulo 2 to the power 32, and steps down;
    // words are undone from last to first, the reverse of enciphering.
    uint32_t sum = rounds * kDelta;
    uint32_t y = words[0];
    while (rounds-- > 0) {
        uint32_t e = (sum >> 2) & 3;
        uint32_t p = count - 1;
        for (; p > 0; --p) {
            uint32_t z = words[p - 1];
            y = words[p] -= mix(sum, y, z, p, e, key);
        }
        uint32_t z = words[count - 1];
        y = words[0] -= mix(sum, y, z, p, e, key);
        sum -= kDelta;
    }
}

unsigned char* xxtea_encrypt(const unsigned char* data, uint32_t dataLength, const unsigned char* key,
                             uint32_t keyLength, uint32_t* outLength) {
    *outLength = 0;
    size_t wordCount = (static_cast<size_t>(dataLength) + 3) / 4 + 1;
    // The byte count must fit the 32-bit out length.
    if (wordCount * 4 > UINT32_MAX) {
        return nullptr;
    }
    uint32_t keyWords[4];
    readKey(key, keyLength, keyWords);
    std::vector<uint32_t> words = toWords(data, dataLength, 1);
    // For 5 bytes there are two data words and this length word, so 12 bytes come out.
    words.back() = dataLength;
    xxteaEncryptWords(words.data(), static_cast<uint32_t>(words.size()), keyWords);
    unsigned char* result = toBytes(words, wordCount * 4);
    if (result) {
        *outLength = static_cast<uint32_t>(wordCount * 4);
    }
    return result;
}

unsigned char* xxtea_decrypt(const unsigned char* data, uint32_t dataLength, const unsigned char* key,
                             uint32_t keyLength, uint32_t* outLength) {
    *outLength = 0;
    std::vector<uint32_t> words = toWords(data, dataLength, 0);
    size_t count = words.size();
    if (count < 2) {
        return nullptr;
    }
    uint32_t keyWords[4];
    readKey(key, keyLength, keyWords);
    xxteaDecryptWords(words.data(), static_cast<uint32_t>(count), keyWords);
    size_t storedLength = words.back();
    // The length must need exactly count - 1 data words: with 3 words only 5 to 8 pass. This also
    // keeps toBytes within the array.
    if (storedLength + 7 < 4 * count || storedLength > 4 * count - 4) {
        return nullptr;
    }
    unsigned char* result = toBytes(words, storedLength);
    if (result) {
        *outLength = static_cast<uint32_t>(storedLength);
    }
    return result;
}

} // namespace gannet
