/*
 * Builds GNZ files in memory, plain or enciphered. The enciphered form compresses the payload,
 * puts the header in front, stores a checksum and then XORs words from offset 12 on in place with
 * a key stream.
 */
#pragma once

#include "gannet/support/GNXXTEA.h"
#include "support/AppendBytes.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace kmtest {

// zlib data (with its header) of the bytes.
inline std::vector<unsigned char> zlibCompress(const std::vector<unsigned char>& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<unsigned char> out(size);
    compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), Z_BEST_COMPRESSION);
    out.resize(size);
    return out;
}

inline void putBigEndian32(std::vector<unsigned char>& bytes, size_t offset, uint32_t value) {
    bytes[offset] = static_cast<unsigned char>(value >> 24);
    bytes[offset + 1] = static_cast<unsigned char>(value >> 16);
    bytes[offset + 2] = static_cast<unsigned char>(value >> 8);
    bytes[offset + 3] = static_cast<unsigned char>(value);
}

// A GNZ file: the 16-byte header in front of the given zlib data.
inline std::vector<unsigned char> gnzFile(const char* signature, uint16_t compressionType, uint16_t version,
                                          uint32_t statedLength,
                                          const std::vector<unsigned char>& zlibPayload) {
    // Bytes 8 to 11 stay zero here; encipheredGnz stores its checksum there.
    std::vector<unsigned char> file(16);
    std::memcpy(file.data(), signature, 4);
    file[4] = static_cast<unsigned char>(compressionType >> 8);
    file[5] = static_cast<unsigned char>(compressionType);
    file[6] = static_cast<unsigned char>(version >> 8);
    file[7] = static_cast<unsigned char>(version);
    putBigEndian32(file, 12, statedLength);
    kmtest::appendBytes(file, zlibPayload);
    return file;
}

// The enciphered GNZ file of the payload under the key, made the way the packing tool makes it.
inline std::vector<unsigned char> encipheredGnz(const std::vector<unsigned char>& payload,
                                                const uint32_t key[4]) {
    std::vector<unsigned char> file =
        gnzFile("CCZp", 0, 0, static_cast<uint32_t>(payload.size()), zlibCompress(payload));
    // Enciphering 1024 zero words under the key yields the stream that the file's words are XORed
    // with.
    uint32_t keyStream[1024] = {};
    gannet::xxteaEncryptWords(keyStream, 1024, key);
    // Words are counted from the length field, so that is enciphered too. One to three bytes left
    // over at the end stay as they are: a 50-byte file has 9 words and its last 2 bytes are
    // untouched.
    const size_t wordCount = (file.size() - 12) / 4;
    auto word = [&](size_t i) {
        uint32_t value;
        std::memcpy(&value, &file[12 + 4 * i], 4);
        return value;
    };
    uint32_t checksum = 0;
    // The checksum covers at most the first 128 words and must be taken before they are
    // enciphered.
    for (size_t i = 0; i < wordCount && i < 128; ++i) {
        checksum ^= word(i);
    }
    putBigEndian32(file, 8, checksum);
    size_t keyIndex = 0;
    auto encipher = [&](size_t i) {
        const uint32_t value = word(i) ^ keyStream[keyIndex];
        std::memcpy(&file[12 + 4 * i], &value, 4);
        keyIndex = (keyIndex + 1) % 1024;
    };
    size_t i = 0;
    for (; i < wordCount && i < 512; ++i) {
        encipher(i);
    }
    // From word 512 on only every 64th is enciphered, while the key index still moves by one: word
    // 512 uses key word 512, word 576 uses 513.
    for (; i < wordCount; i += 64) {
        encipher(i);
    }
    return file;
}

} // namespace kmtest
