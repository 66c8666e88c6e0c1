/*
 * Converts text between UTF-8, UTF-16 and UTF-32 and checks UTF-8 for legal form. Each of the six
 * Convert functions hands the shared convert loop a reader, which takes one code point from the
 * source and decides whether it is written, skipped or stops the run, and a writer, which stores
 * it or reports a lack of room. UTF-8 input to them goes through decodeUTF8Sequence, which checks
 * with isLegalUTF8 before it computes a value. The string and code point helpers at the end build
 * on these in strict mode.
 */
#include "gannet/support/GNConvertUTF.h"

#include <cstring>
#include <vector>

namespace gannet {

namespace {

constexpr UTF32 kMaxBMP = 0xFFFF;
constexpr UTF32 kMaxLegalUTF32 = 0x10FFFF;
constexpr UTF32 kSurrogateHighStart = 0xD800;
constexpr UTF32 kSurrogateHighEnd = 0xDBFF;
constexpr UTF32 kSurrogateLowStart = 0xDC00;
constexpr UTF32 kSurrogateLowEnd = 0xDFFF;
// A surrogate pair carries a 20-bit offset from 0x10000, ten bits in each half; the shift, base
// and mask here split and rejoin it.
constexpr int kHalfShift = 10;
constexpr UTF32 kHalfBase = 0x10000;
constexpr UTF32 kHalfMask = 0x3FF;

// Trailing bytes a lead byte announces: 0x00-0xBF 0, 0xC0-0xDF 1, 0xE0-0xEF 2, 0xF0-0xF7 3, 0xF8-0xFB 4,
// 0xFC-0xFF 5.
int trailingBytesForUTF8(UTF8 lead) {
    if (lead < 0xC0) {
        return 0;
    }
    if (lead < 0xE0) {
        return 1;
    }
    if (lead < 0xF0) {
        return 2;
    }
    if (lead < 0xF8) {
        return 3;
    }
    return lead < 0xFC ? 4 : 5;
}

// Subtracted after accumulating n + 1 bytes: removes the lead and trail marks in one step.
constexpr UTF32 kOffsetsFromUTF8[6] = {0x00000000UL, 0x00003080UL, 0x000E2080UL,
                                       0x03C82080UL, 0xFA082080UL, 0x82082080UL};
// ORed into the lead byte of a sequence of n bytes.
constexpr UTF8 kFirstByteMark[7] = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

bool isSurrogate(UTF32 ch) {
    return ch >= kSurrogateHighStart && ch <= kSurrogateLowEnd;
}

bool isHighSurrogate(UTF32 ch) {
    return ch >= kSurrogateHighStart && ch <= kSurrogateHighEnd;
}

bool isLowSurrogate(UTF32 ch) {
    return ch >= kSurrogateLowStart && ch <= kSurrogateLowEnd;
}

int utf8Length(UTF32 ch) {
    if (ch < 0x80) {
        return 1;
    }
    if (ch < 0x800) {
        return 2;
    }
    if (ch < 0x10000) {
        return 3;
    }
    // A value beyond the legal range is written as U+FFFD, which takes three bytes.
    return ch <= kMaxLegalUTF32 ? 4 : 3;
}

// Writes the bytes of ch (its length given); the caller checked the room.
void encodeUTF8(UTF32 ch, int length, UTF8* target) {
    // Works from the last byte back, six bits at a time: the mark sets bit 7 and the mask clears
    // bit 6, giving 10xxxxxx. U+20AC with length 3 gives 0xAC, then 0x82, and the remaining 2
    // joins 0xE0 as 0xE2, so the bytes are E2 82 AC.
    constexpr UTF32 byteMask = 0xBF;
    constexpr UTF32 byteMark = 0x80;
    for (int i = length - 1; i > 0; --i) {
        target[i] = static_cast<UTF8>((ch | byteMark) & byteMask);
        ch >>= 6;
    }
    target[0] = static_cast<UTF8>(ch | kFirstByteMark[length]);
}

// What a reader does with the code point it read.
enum class Step {
    Write,
    // Left out; the result is recorded and the conversion goes on.
    Skip,
    // The conversion ends before the code point with the result set.
    Stop,
};

// Code points out of UTF-32 on their way to UTF-16: a surrogate stops a strict conversion, a value above
// U+10FFFF is left out of it; the lenient one writes U+FFFD for both.
Step readUTF32ForUTF16(const UTF32*& source, const UTF32*, ConversionFlags flags, UTF32& ch,
                       ConversionResult& result) {
    ch = *source++;
    if (isSurrogate(ch) || ch > kMaxLegalUTF32) {
        if (flags == strictConversion) {
            result = sourceIllegal;
            return isSurrogate(ch) ? Step::Stop : Step::Skip;
        }
        ch = kUnicodeReplacementCharacter;
    }
    return Step::Write;
}

// On their way to UTF-8: a surrogate stops a strict conversion; a value above U+10FFFF becomes U+FFFD and
// is reported in either mode.
Step readUTF32ForUTF8(const UTF32*& source, const UTF32*, ConversionFlags flags, UTF32& ch,
                      ConversionResult& result) {
    ch = *source++;
    // A lenient conversion lets the surrogate through, and U+D800 comes out as ED A0 80.
    if (flags == strictConversion && isSurrogate(ch)) {
        result = sourceIllegal;
        return Step::Stop;
    }
    if (ch > kMaxLegalUTF32) {
        ch = kUnicodeReplacementCharacter;
        // The replacement is still written and the loop runs on, so a caller can get the whole
        // text together with sourceIllegal.
        result = sourceIllegal;
    }
    return Step::Write;
}

// A high surrogate at the end stops with sourceExhausted; a broken pair stops a strict conversion and
// passes through a lenient one.
Step readUTF16(const UTF16*& source, const UTF16* sourceEnd, ConversionFlags flags, UTF32& ch,
               ConversionResult& result) {
    ch = *source++;
    if (isHighSurrogate(ch)) {
        if (source >= sourceEnd) {
            // Lenient mode stops here too: the second half may be in the caller's next chunk, and
            // the source is left at the high surrogate so that both can be read together.
            result = sourceExhausted;
            return Step::Stop;
        }
        // Only looked at: in lenient mode a unit that does not complete the pair stays in the
        // source and is read as the next code point.
        const UTF32 ch2 = *source;
        if (isLowSurrogate(ch2)) {
            // D83D DE00 gives (0x3D << 10) + 0x200 + 0x10000 = 0x1F600.
            ch = ((ch - kSurrogateHighStart) << kHalfShift) + (ch2 - kSurrogateLowStart) + kHalfBase;
            ++source;
        } else if (flags == strictConversion) {
            result = sourceIllegal;
            return Step::Stop;
        }
    } else if (flags == strictConversion && isLowSurrogate(ch)) {
        result = sourceIllegal;
        return Step::Stop;
    }
    return Step::Write;
}

// The decoder never yields a surrogate or a value above U+10FFFF, so both modes read alike.
Step readUTF8(const UTF8*& source, const UTF8* sourceEnd, ConversionFlags, UTF32& ch, ConversionResult& result) {
    int length = 0;
    const ConversionResult decoded = decodeUTF8Sequence(source, sourceEnd, ch, length);
    if (decoded != conversionOK) {
        result = decoded;
        return Step::Stop;
    }
    source += length;
    return Step::Write;
}

// Writers: false, with nothing written, when the code point does not fit.
bool writeUTF32(UTF32 ch, UTF32*& target, UTF32* targetEnd) {
    if (target >= targetEnd) {
        return false;
    }
    *target++ = ch;
    return true;
}

bool writeUTF16(UTF32 ch, UTF16*& target, UTF16* targetEnd) {
    if (ch <= kMaxBMP) {
        if (target >= targetEnd) {
            return false;
        }
        *target++ = static_cast<UTF16>(ch);
        return true;
    }
    // Both halves go out or neither does, so a full buffer never ends in half of this pair.
    if (targetEnd - target < 2) {
        return false;
    }
    const UTF32 offset = ch - kHalfBase;
    *target++ = static_cast<UTF16>((offset >> kHalfShift) + kSurrogateHighStart);
    *target++ = static_cast<UTF16>((offset & kHalfMask) + kSurrogateLowStart);
    return true;
}

bool writeUTF8(UTF32 ch, UTF8*& target, UTF8* targetEnd) {
    const int length = utf8Length(ch);
    if (ch > kMaxLegalUTF32) {
        ch = kUnicodeReplacementCharacter;
    }
    if (targetEnd - target < length) {
        return false;
    }
    encodeUTF8(ch, length, target);
    target += length;
    return true;
}

// The loop every conversion shares: a stop or a code point without room leaves the source before it.
template <typename Source, typename Target, typename Read, typename Write>
ConversionResult convert(const Source** sourceStart, const Source* sourceEnd, Target** targetStart,
                         Target* targetEnd, ConversionFlags flags, Read read, Write write) {
    ConversionResult result = conversionOK;
    const Source* source = *sourceStart;
    Target* target = *targetStart;
    while (source < sourceEnd) {
        const Source* before = source;
        UTF32 ch = 0;
        const Step step = read(source, sourceEnd, flags, ch, result);
        if (step == Step::Stop) {
            source = before;
            break;
        }
        if (step == Step::Write && !write(ch, target, targetEnd)) {
            // The code point was read but not stored, so it goes back; with more room the caller
            // can resume from the returned pointers.
            source = before;
            result = targetExhausted;
            break;
        }
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

} // namespace

unsigned getNumBytesForUTF8(UTF8 firstByte) {
    return static_cast<unsigned>(trailingBytesForUTF8(firstByte)) + 1;
}

// The caller must have length readable bytes and take length from the lead byte, since the two are
// not compared here. Lengths 5 and 6 are refused, as legal UTF-8 ends at four bytes.
bool isLegalUTF8(const UTF8* source, int length) {
    if (length < 1 || length > 4) {
        return false;
    }
    // Trail bytes from the last to the second.
    for (int i = length - 1; i >= 2; --i) {
        if (source[i] < 0x80 || source[i] > 0xBF) {
            return false;
        }
    }
    if (length >= 2) {
        const UTF8 second = source[1];
        if (second > 0xBF) {
            return false;
        }
        switch (source[0]) {
        // No overlong forms, no surrogates, nothing above U+10FFFF.
        case 0xE0:
            // E0 9F BF would be U+07FF, which fits in two bytes.
            if (second < 0xA0) {
                return false;
            }
            break;
        case 0xED:
            // ED A0 80 would be the surrogate U+D800.
            if (second > 0x9F || second < 0x80) {
                return false;
            }
            break;
        case 0xF0:
            // F0 8F BF BF would be U+FFFF, which fits in three bytes.
            if (second < 0x90) {
                return false;
            }
            break;
        case 0xF4:
            // F4 90 80 80 would be U+110000, one past the last code point.
            if (second > 0x8F || second < 0x80) {
                return false;
            }
            break;
        default:
            if (second < 0x80) {
                return false;
            }
            break;
        }
    }
    // Rules out trail bytes as leads, C0 and C1, which could only start overlong forms of ASCII,
    // and everything from F5 up.
    return !(source[0] >= 0x80 && source[0] < 0xC2) && source[0] <= 0xF4;
}

bool isLegalUTF8Sequence(const UTF8* source, const UTF8* sourceEnd) {
    if (!source || source >= sourceEnd) {
        return false;
    }
    const int length = trailingBytesForUTF8(*source) + 1;
    return length <= sourceEnd - source && isLegalUTF8(source, length);
}

// On failure *source is left at the first bad or cut-off sequence, which convertUTF8ToWide uses to
// report the place; an empty range is legal.
bool isLegalUTF8String(const UTF8** source, const UTF8* sourceEnd) {
    while (*source < sourceEnd) {
        const int length = trailingBytesForUTF8(**source) + 1;
        if (length > sourceEnd - *source || !isLegalUTF8(*source, length)) {
            return false;
        }
        *source += length;
    }
    return true;
}

// Reads the lead byte unconditionally, so source must be before sourceEnd. value and length are
// set only with conversionOK.
ConversionResult decodeUTF8Sequence(const UTF8* source, const UTF8* sourceEnd, UTF32& value, int& length) {
    const int extraBytes = trailingBytesForUTF8(*source);
    // Compared before legality, so a sequence cut off by the end is reported as exhausted even if
    // its bytes are bad: a final 0xFF counts as missing five more.
    if (extraBytes >= sourceEnd - source) {
        return sourceExhausted;
    }
    if (!isLegalUTF8(source, extraBytes + 1)) {
        return sourceIllegal;
    }
    UTF32 ch = 0;
    for (int i = 0; i <= extraBytes; ++i) {
        if (i > 0) {
            ch <<= 6;
        }
        ch += source[i];
    }
    // For C3 A9 the sum is (0xC3 << 6) + 0xA9 = 0x3169, and taking off 0x3080 leaves 0xE9.
    ch -= kOffsetsFromUTF8[extraBytes];
    // A well-formed sequence of at most four bytes is neither a surrogate nor above U+10FFFF.
    if (isSurrogate(ch) || ch > kMaxLegalUTF32) {
        return sourceIllegal;
    }
    value = ch;
    length = extraBytes + 1;
    return conversionOK;
}

// Counts code points, not bytes. A 0 can mean null, empty or badly formed text, since one bad
// sequence discards the count.
unsigned getUTF8StringLength(const UTF8* utf8) {
    if (!utf8) {
        return 0;
    }
    const UTF8* p = utf8;
    const UTF8* end = utf8 + std::strlen(reinterpret_cast<const char*>(utf8));
    unsigned count = 0;
    while (p < end) {
        UTF32 value = 0;
        int length = 0;
        if (decodeUTF8Sequence(p, end, value, length) != conversionOK) {
            return 0;
        }
        p += length;
        ++count;
    }
    return count;
}

ConversionResult ConvertUTF32toUTF16(const UTF32** sourceStart, const UTF32* sourceEnd, UTF16** targetStart,
                                     UTF16* targetEnd, ConversionFlags flags) {
    return convert(sourceStart, sourceEnd, targetStart, targetEnd, flags, readUTF32ForUTF16, writeUTF16);
}

ConversionResult ConvertUTF16toUTF32(const UTF16** sourceStart, const UTF16* sourceEnd, UTF32** targetStart,
                                     UTF32* targetEnd, ConversionFlags flags) {
    return convert(sourceStart, sourceEnd, targetStart, targetEnd, flags, readUTF16, writeUTF32);
}

ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd, UTF8** targetStart,
                                    UTF8* targetEnd, ConversionFlags flags) {
    return convert(sourceStart, sourceEnd, targetStart, targetEnd, flags, readUTF16, writeUTF8);
}

ConversionResult ConvertUTF32toUTF8(const UTF32** sourceStart, const UTF32* sourceEnd, UTF8** targetStart,
                                    UTF8* targetEnd, ConversionFlags flags) {
    // Uses a reader of its own: too large a value becomes U+FFFD here even in strict mode, where
    // the conversion to UTF-16 leaves it out.
    return convert(sourceStart, sourceEnd, targetStart, targetEnd, flags, readUTF32ForUTF8, writeUTF8);
}

ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd, UTF16** targetStart,
                                    UTF16* targetEnd, ConversionFlags flags) {
    // The flags make no difference for UTF-8 input, as readUTF8 ignores them.
    return convert(sourceStart, sourceEnd, targetStart, targetEnd, flags, readUTF8, writeUTF16);
}

ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd, UTF32** targetStart,
                                    UTF32* targetEnd, ConversionFlags flags) {
    return convert(sourceStart, sourceEnd, targetStart, targetEnd, flags, readUTF8, writeUTF32);
}

// The caller provides room at resultPtr for up to source.size() units of the given width.
// resultPtr moves past the output on success; on failure it stays, and errorPtr points into
// source, so it is good only as long as that string.
bool convertUTF8ToWide(unsigned wideCharWidth, const std::string& source, char*& resultPtr,
                       const UTF8*& errorPtr) {
    if (source.empty()) {
        return true;
    }
    const auto* begin = reinterpret_cast<const UTF8*>(source.data());
    const UTF8* end = begin + source.size();
    if (wideCharWidth == 1) {
        const UTF8* cursor = begin;
        if (!isLegalUTF8String(&cursor, end)) {
            errorPtr = cursor;
            return false;
        }
        std::memcpy(resultPtr, source.data(), source.size());
        resultPtr += source.size();
        return true;
    }
    // Converted into aligned storage first: the caller's bytes need not be aligned for the unit width.
    const UTF8* cursor = begin;
    ConversionResult result = conversionOK;
    size_t bytes = 0;
    if (wideCharWidth == 2) {
        // One unit per source byte is enough: four bytes give two UTF-16 units, and shorter
        // sequences give one. The target therefore cannot run out, and a failure means bad input.
        std::vector<UTF16> units(source.size());
        UTF16* target = units.data();
        result = ConvertUTF8toUTF16(&cursor, end, &target, units.data() + units.size(), strictConversion);
        bytes = static_cast<size_t>(target - units.data()) * sizeof(UTF16);
        if (result == conversionOK) {
            std::memcpy(resultPtr, units.data(), bytes);
        }
    } else if (wideCharWidth == 4) {
        std::vector<UTF32> units(source.size());
        UTF32* target = units.data();
        result = ConvertUTF8toUTF32(&cursor, end, &target, units.data() + units.size(), strictConversion);
        bytes = static_cast<size_t>(target - units.data()) * sizeof(UTF32);
        if (result == conversionOK) {
            std::memcpy(resultPtr, units.data(), bytes);
        }
    } else {
        return true;
    }
    if (result != conversionOK) {
        errorPtr = cursor;
        return false;
    }
    resultPtr += bytes;
    return true;
}

// Needs room for four bytes at resultPtr. Surrogates and values above U+10FFFF give false and
// leave the pointer in place, though for a value that is too large the bytes of U+FFFD have been
// written there.
bool convertCodePointToUTF8(unsigned source, char*& resultPtr) {
    const UTF32 value = source;
    const UTF32* sourceStart = &value;
    auto* targetStart = reinterpret_cast<UTF8*>(resultPtr);
    if (ConvertUTF32toUTF8(&sourceStart, sourceStart + 1, &targetStart, targetStart + 4, strictConversion) !=
        conversionOK) {
        return false;
    }
    resultPtr = reinterpret_cast<char*>(targetStart);
    return true;
}

bool hasUTF16ByteOrderMark(const char* bytes, size_t length) {
    if (!bytes || length < 2) {
        return false;
    }
    const auto first = static_cast<UTF8>(bytes[0]);
    const auto second = static_cast<UTF8>(bytes[1]);
    return (first == 0xFE && second == 0xFF) || (first == 0xFF && second == 0xFE);
}

bool convertUTF16ToUTF8String(const std::u16string& source, std::string& out) {
    if (source.empty()) {
        return true;
    }
    std::vector<UTF16> units(source.begin(), source.end());
    // A byte order mark that reads 0xFFFE means the units are in the opposite order. Swapping all
    // of them also turns the mark into 0xFEFF, so the next test drops it: FFFE 4100 becomes FEFF
    // 0041 and ends as "A".
    if (units[0] == 0xFFFE) {
        for (UTF16& unit : units) {
            unit = static_cast<UTF16>((unit >> 8) | (unit << 8));
        }
    }
    const UTF16* begin = units.data();
    const UTF16* end = begin + units.size();
    if (*begin == 0xFEFF) {
        ++begin;
    }
    // A single unit gives at most three bytes and a pair four, so this cannot run out; the excess
    // is cut off once the real length is known.
    out.resize(units.size() * 4 + 1);
    auto* target = reinterpret_cast<UTF8*>(&out[0]);
    auto* const targetBegin = target;
    if (ConvertUTF16toUTF8(&begin, end, &target, targetBegin + out.size(), strictConversion) != conversionOK) {
        // An unpaired surrogate ends here, and the part already converted is dropped.
        out.clear();
        return false;
    }
    out.resize(static_cast<size_t>(target - targetBegin));
    return true;
}

} // namespace gannet
