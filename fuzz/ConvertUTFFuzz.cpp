// Byte strings taken as UTF-8 and as UTF-16 units: the conversions never read or write out of bounds, and
// what converts strictly converts back to the same bytes.
#include "gannet/support/GNConvertUTF.h"
#include "gannet/support/GNTextLayout.h"
#include "gannet/support/GNUTF8.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace gannet;

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The text must hold no NUL, because several calls see only c_str() while others use the full
// size. The verdict of isLegalUTF8String is the yardstick for the other decoders.
void utf8RoundTrips(const std::string& text) {
    const auto* begin = reinterpret_cast<const UTF8*>(text.data());
    const UTF8* end = begin + text.size();
    const UTF8* cursor = begin;
    const bool legal = isLegalUTF8String(&cursor, end);

    int units = 0;
    std::unique_ptr<unsigned short[]> utf16 = gn_utf8_to_utf16(text.c_str(), &units);
    check((utf16 != nullptr) == legal);
    // The length counts decoded characters, not bytes: the two bytes C3 A9 count as 1. Text that
    // is not legal must give 0.
    check(gn_utf8_strlen(text.c_str()) == (legal ? static_cast<long>(gnDecodeUtf8(text.c_str()).size()) : 0));
    if (utf16) {
        long bytes = 0;
        std::unique_ptr<char[]> back = gn_utf16_to_utf8(utf16.get(), &bytes);
        check(back != nullptr && bytes == static_cast<long>(text.size()) && text == back.get());
    }

    // One unit per byte is enough, since a character takes at least one byte.
    std::vector<UTF32> wide(text.size());
    const UTF8* source = begin;
    UTF32* target = wide.data();
    if (ConvertUTF8toUTF32(&source, end, &target, wide.data() + wide.size(), strictConversion) == conversionOK) {
        std::string again(text.size(), '\0');
        const UTF32* from = wide.data();
        auto* to = reinterpret_cast<UTF8*>(&again[0]);
        check(ConvertUTF32toUTF8(&from, target, &to, to + again.size(), strictConversion) == conversionOK);
        // The whole buffer is compared. Output that came back short would leave zeros at the end,
        // which the NUL-free text cannot match.
        check(again == text);
    }
    for (unsigned width : {1u, 2u, 4u}) {
        // The worst case is one four-byte unit for each input byte: three ASCII letters at width 4
        // need 12 of the 16 bytes.
        std::vector<char> out(text.size() * 4 + 4);
        char* result = out.data();
        const UTF8* error = nullptr;
        check(convertUTF8ToWide(width, text, result, error) == legal);
        check(result >= out.data() && result <= out.data() + out.size());
    }
    // This decoder runs on illegal text as well, and even then it may yield no surrogate and
    // nothing above 0x10FFFF.
    for (char32_t character : gnDecodeUtf8(text.c_str())) {
        check(character <= 0x10FFFF && (character < 0xD800 || character > 0xDFFF));
    }
}

void utf16RoundTrips(const uint8_t* data, size_t size) {
    std::vector<UTF16> units(size / 2);
    for (size_t i = 0; i < units.size(); ++i) {
        // Units are read low byte first, and an odd last byte is dropped: five bytes make two
        // units.
        units[i] = static_cast<UTF16>(data[2 * i] | data[2 * i + 1] << 8);
    }
    // A single unit needs at most three bytes in UTF-8. A surrogate pair needs four for its two
    // units, so it fits in the six set aside.
    std::string bytes(units.size() * 3, '\0');
    const UTF16* source = units.data();
    auto* target = reinterpret_cast<UTF8*>(&bytes[0]);
    auto* const targetBegin = target;
    const ConversionResult result =
        ConvertUTF16toUTF8(&source, units.data() + units.size(), &target, targetBegin + bytes.size(), strictConversion);
    if (result == conversionOK) {
        std::vector<UTF16> again(units.size());
        const UTF8* from = targetBegin;
        UTF16* to = again.data();
        check(ConvertUTF8toUTF16(&from, target, &to, again.data() + again.size(), strictConversion) == conversionOK);
        // Only the part up to the moved target pointer is compared, so a result with too few units
        // fails.
        check(std::vector<UTF16>(again.data(), to) == units);
    }
    std::u16string text(units.begin(), units.end());
    std::string out;
    convertUTF16ToUTF8String(text, out);

    // Lenient conversions go on over bad units and stay within the room given.
    std::vector<UTF32> wide(units.size());
    // The strict conversion above moved the pointer, so it goes back to the start.
    source = units.data();
    UTF32* wideTarget = wide.data();
    ConvertUTF16toUTF32(&source, units.data() + units.size(), &wideTarget, wide.data() + wide.size(),
                        lenientConversion);
    std::vector<UTF16> narrow(units.size() * 2);
    const UTF32* wideSource = wide.data();
    UTF16* narrowTarget = narrow.data();
    // The source ends at wideTarget, not at the end of the vector, so only units really written
    // are read. Each may become a surrogate pair, hence the doubled room.
    ConvertUTF32toUTF16(&wideSource, wideTarget, &narrowTarget, narrow.data() + narrow.size(), lenientConversion);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Cut at the first NUL, so that size() and c_str() describe the same text. The UTF-16 check
    // still gets all the bytes.
    const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    utf8RoundTrips(text);
    utf16RoundTrips(data, size);
    return 0;
}
