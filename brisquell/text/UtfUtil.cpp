/*
 * Splits byte strings into UTF-8 characters. One walking function steps from first byte to first
 * byte, and counting and cutting are both built on it with a callback per character.
 */
#include "brisquell/text/UtfUtil.h"

namespace brisquell {

bool UtfUtil::isWhitespace(int codePoint) {
    switch (codePoint) {
    case 32:
    case 160:
    case 8239:
    case 8287:
    case 12288:
    case 65279:
        return true;
    default:
        return codePoint >= 8192 && codePoint <= 8203;
    }
}

size_t UtfUtil::charLength(unsigned char firstByte) {
    // 0xFF has no zero bit to end the run and would count as 8.
    if (firstByte < 0x80 || firstByte == 0xFF) {
        return 1;
    }
    size_t leadingOnes = 0;
    for (unsigned mask = 0x80; mask != 0 && (firstByte & mask) != 0; mask >>= 1) {
        ++leadingOnes;
    }
    // 0xC3 is 11000011 and gives 2; 0xE2 is 11100010 and gives 3. The result is at least 1, so a
    // walk always moves forward.
    return leadingOnes;
}

const char* UtfUtil::forEachChar(const char* begin, const char* end, size_t maximumCount,
                                 const CharFunction& function) {
    // The limit is compared after counting up, so without this a limit of 0 would be passed over.
    if (maximumCount == 0) {
        return begin;
    }
    size_t count = 0;
    const char* position = begin;
    while (position != end) {
        const size_t remaining = static_cast<size_t>(end - position);
        const size_t byteCount = charLength(static_cast<unsigned char>(*position));
        const char* characterEnd = position + (byteCount < remaining ? byteCount : remaining);
        if (function) {
            function(position, characterEnd);
        }
        position = characterEnd;
        if (++count == maximumCount) {
            return position;
        }
    }
    return position;
}

size_t UtfUtil::length(const std::string& text) {
    size_t count = 0;
    const char* begin = text.data();
    forEachChar(begin, begin + text.size(), static_cast<size_t>(-1),
                [&count](const char*, const char*) { ++count; });
    return count;
}

std::string UtfUtil::substr(const std::string& text, size_t start, size_t count) {
    const char* end = text.data() + text.size();
    // A start past the last character leaves this at the end, and the result is empty.
    const char* from = forEachChar(text.data(), end, start);
    std::string result;
    forEachChar(from, end, count, [&result](const char* characterBegin, const char* characterEnd) {
        result.append(characterBegin, characterEnd);
    });
    return result;
}

} // namespace brisquell
