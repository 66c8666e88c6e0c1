/*
 * Filters text one code point at a time: a single walk decodes the UTF-8 and skips what is
 * ill-formed or a control, and both public functions are built on it, one keeping its verdict and
 * the other the pieces it passes on.
 */
#include "service/platform/StoreText.h"

#include "gannet/support/GNConvertUTF.h"

namespace mvinternal {

namespace {

// Besides the two control ranges and delete, this catches the Unicode line and paragraph
// separators, which would also break a line.
bool isControl(gannet::UTF32 value) {
    return value < 0x20 || (value >= 0x7f && value < 0xa0) || value == 0x2028 || value == 0x2029;
}

// Calls keep(start, length) for every well-formed, non-control code point and answers whether there were
// no others.
template <class Keep> bool walk(const std::string& text, const Keep& keep) {
    const auto* bytes = reinterpret_cast<const gannet::UTF8*>(text.data());
    const auto* end = bytes + text.size();
    bool plain = true;
    while (bytes < end) {
        gannet::UTF32 value = 0;
        int length = 1;
        if (gannet::decodeUTF8Sequence(bytes, end, value, length) != gannet::conversionOK ||
            isControl(value)) {
            plain = false;
            // Moves at least one byte even if the decoder reports no length, or the loop would
            // never end.
            bytes += length > 0 ? length : 1;
            continue;
        }
        if (!keep(bytes, length)) {
            break;
        }
        bytes += length;
    }
    return plain;
}

} // namespace

bool isPlainStoreText(const std::string& text) {
    return walk(text, [](const gannet::UTF8*, int) { return true; });
}

std::string plainStoreText(const std::string& text, size_t maxCharacters) {
    std::string result;
    size_t characters = 0;
    walk(text, [&](const gannet::UTF8* start, int length) {
        // Only kept code points count: with a limit of 2, "a", a tab, "b", "c" gives "ab". A limit
        // of 0 gives an empty string.
        if (characters == maxCharacters) {
            return false;
        }
        result.append(reinterpret_cast<const char*>(start), static_cast<size_t>(length));
        ++characters;
        return true;
    });
    return result;
}

} // namespace mvinternal
