#pragma once

// Helpers for UTF-8 text held in byte strings. A character is found from its first byte alone: the
// following bytes are neither checked nor decoded, and no walk goes past the end it is given.

#include <cstddef>
#include <functional>
#include <string>

namespace brisquell {

class UtfUtil {
public:
    // Called with the begin and the end of one character.
    using CharFunction = std::function<void(const char* begin, const char* end)>;

    // Spaces the bitmap label lays out as gaps; tab and line breaks are not among them.
    static bool isWhitespace(int codePoint);
    // The byte count of the character that starts with the byte: 1 below 0x80, for a continuation byte
    // and for 0xFF; otherwise the number of leading one bits.
    static size_t charLength(unsigned char firstByte);
    // Walks at most maximumCount characters from begin; a character cut off by end ends there. Returns
    // the position after the last character walked.
    static const char* forEachChar(const char* begin, const char* end, size_t maximumCount,
                                   const CharFunction& function = nullptr);
    static size_t length(const std::string& text);
    // At most count characters from character index start on; the largest count takes the rest.
    static std::string substr(const std::string& text, size_t start, size_t count = static_cast<size_t>(-1));
};

} // namespace brisquell
