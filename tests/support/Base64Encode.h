/*
 * Packs three bytes at a time into a 24-bit number and writes it as four 6-bit characters; empty
 * input gives empty text.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kmtest {

// Base64 of the bytes, standard alphabet, padded: for inputs that the engine decodes.
inline std::string base64(const std::vector<unsigned char>& bytes) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Missing bytes count as zero and are not read: a lone 0x4D makes 0x4D0000, whose top
        // sextets 19 and 16 give "TQ".
        const uint32_t group = static_cast<uint32_t>(bytes[i]) << 16 |
                               (i + 1 < bytes.size() ? static_cast<uint32_t>(bytes[i + 1]) << 8 : 0u) |
                               (i + 2 < bytes.size() ? static_cast<uint32_t>(bytes[i + 2]) : 0u);
        text += alphabet[group >> 18 & 63];
        text += alphabet[group >> 12 & 63];
        // A last group of one byte ends in "==", of two in "=".
        text += i + 1 < bytes.size() ? alphabet[group >> 6 & 63] : '=';
        text += i + 2 < bytes.size() ? alphabet[group & 63] : '=';
    }
    return text;
}

} // namespace kmtest
