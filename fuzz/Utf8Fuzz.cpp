// Text of any bytes walked as UTF-8 with every limit: no walk may pass the end, the character counts of
// all helpers must agree, and the characters taken one by one must give the text back.
#include "brisquell/text/UtfUtil.h"

#include "FuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using brisquell::UtfUtil;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The walks below are quadratic in the length; longer texts add no new paths.
    size = std::min<size_t>(size, 1024);
    // A buffer of exactly the text's size, so that a read past its end is caught.
    std::unique_ptr<char[]> bytes(new char[size > 0 ? size : 1]);
    std::copy(data, data + size, bytes.get());
    const char* begin = bytes.get();
    const char* end = begin + size;
    const std::string text(begin, size);

    const size_t length = UtfUtil::length(text);
    kmfuzz::require(length <= size);
    for (size_t limit = 0; limit <= length + 1; ++limit) {
        size_t seen = 0;
        const char* previousEnd = begin;
        const char* stop = UtfUtil::forEachChar(begin, end, limit, [&](const char* from, const char* to) {
            kmfuzz::require(from == previousEnd && from < to && to <= end);
            kmfuzz::require(static_cast<size_t>(to - from) <=
                            UtfUtil::charLength(static_cast<unsigned char>(*from)));
            previousEnd = to;
            ++seen;
        });
        kmfuzz::require(seen == std::min(limit, length) && stop == previousEnd);
    }

    std::string rebuilt;
    for (size_t start = 0; start <= length; ++start) {
        const std::string character = UtfUtil::substr(text, start, 1);
        kmfuzz::require(character.empty() == (start == length));
        rebuilt += character;
    }
    kmfuzz::require(rebuilt == text);
    kmfuzz::require(UtfUtil::substr(text, 0) == text);
    kmfuzz::require(UtfUtil::substr(text, length + 3, 2).empty());
    return 0;
}
