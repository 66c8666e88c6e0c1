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
    return ch <= kMaxLegalUTF32 ? 4 : 3;
}

// Writes the bytes of ch (its length given); the caller checked the room.
void encodeUTF8(UTF32 ch, int length, UTF8* target) {
    constexpr UTF32 byteMask = 0xBF;
    constexpr UTF32 byteMark = 0x80;
    for (int i = length - 1; i > 0; --i) {
        target[i] = static_cast<UTF8>((ch | byteMark) & byteMask);
        ch >>= 6;
    }
    target[0] = static_cast<UTF8>(ch | kFirstByteMark[length]);
}

// One code point out of UTF-16 for the two UTF-16 readers. A high surrogate at the end stops with
// sourceExhausted; a broken pair stops with sourceIllegal in strict mode and passes through otherwise.
ConversionResult readUTF16(const UTF16*& source, const UTF16* sourceEnd, ConversionFlags flags, UTF32& ch) {
    ch = *source++;
    if (isHighSurrogate(ch)) {
        if (source >= sourceEnd) {
            --source;
            return sourceExhausted;
        }
        const UTF32 ch2 = *source;
        if (isLowSurrogate(ch2)) {
            ch = ((ch - kSurrogateHighStart) << kHalfShift) + (ch2 - kSurrogateLowStart) + kHalfBase;
            ++source;
        } else if (flags == strictConversion) {
            --source;
            return sourceIllegal;
        }
    } else if (flags == strictConversion && isLowSurrogate(ch)) {
        --source;
        return sourceIllegal;
    }
    return conversionOK;
}

} // namespace

unsigned getNumBytesForUTF8(UTF8 firstByte) {
    return static_cast<unsigned>(trailingBytesForUTF8(firstByte)) + 1;
}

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
            if (second < 0xA0) {
                return false;
            }
            break;
        case 0xED:
            if (second > 0x9F || second < 0x80) {
                return false;
            }
            break;
        case 0xF0:
            if (second < 0x90) {
                return false;
            }
            break;
        case 0xF4:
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
    return !(source[0] >= 0x80 && source[0] < 0xC2) && source[0] <= 0xF4;
}

bool isLegalUTF8Sequence(const UTF8* source, const UTF8* sourceEnd) {
    if (!source || source >= sourceEnd) {
        return false;
    }
    const int length = trailingBytesForUTF8(*source) + 1;
    return length <= sourceEnd - source && isLegalUTF8(source, length);
}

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

ConversionResult decodeUTF8Sequence(const UTF8* source, const UTF8* sourceEnd, UTF32& value, int& length) {
    const int extraBytes = trailingBytesForUTF8(*source);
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
    ch -= kOffsetsFromUTF8[extraBytes];
    // A well-formed sequence of at most four bytes is neither a surrogate nor above U+10FFFF.
    if (isSurrogate(ch) || ch > kMaxLegalUTF32) {
        return sourceIllegal;
    }
    value = ch;
    length = extraBytes + 1;
    return conversionOK;
}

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
    ConversionResult result = conversionOK;
    const UTF32* source = *sourceStart;
    UTF16* target = *targetStart;
    while (source < sourceEnd) {
        if (target >= targetEnd) {
            result = targetExhausted;
            break;
        }
        const UTF32 ch = *source++;
        if (ch <= kMaxBMP) {
            if (isSurrogate(ch)) {
                if (flags == strictConversion) {
                    --source;
                    result = sourceIllegal;
                    break;
                }
                *target++ = static_cast<UTF16>(kUnicodeReplacementCharacter);
            } else {
                *target++ = static_cast<UTF16>(ch);
            }
        } else if (ch > kMaxLegalUTF32) {
            if (flags == strictConversion) {
                result = sourceIllegal;
            } else {
                *target++ = static_cast<UTF16>(kUnicodeReplacementCharacter);
            }
        } else {
            if (targetEnd - target < 2) {
                --source;
                result = targetExhausted;
                break;
            }
            const UTF32 offset = ch - kHalfBase;
            *target++ = static_cast<UTF16>((offset >> kHalfShift) + kSurrogateHighStart);
            *target++ = static_cast<UTF16>((offset & kHalfMask) + kSurrogateLowStart);
        }
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

ConversionResult ConvertUTF16toUTF32(const UTF16** sourceStart, const UTF16* sourceEnd, UTF32** targetStart,
                                     UTF32* targetEnd, ConversionFlags flags) {
    ConversionResult result = conversionOK;
    const UTF16* source = *sourceStart;
    UTF32* target = *targetStart;
    while (source < sourceEnd) {
        const UTF16* oldSource = source;
        UTF32 ch = 0;
        result = readUTF16(source, sourceEnd, flags, ch);
        if (result != conversionOK) {
            break;
        }
        if (target >= targetEnd) {
            source = oldSource;
            result = targetExhausted;
            break;
        }
        *target++ = ch;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd, UTF8** targetStart,
                                    UTF8* targetEnd, ConversionFlags flags) {
    ConversionResult result = conversionOK;
    const UTF16* source = *sourceStart;
    UTF8* target = *targetStart;
    while (source < sourceEnd) {
        const UTF16* oldSource = source;
        UTF32 ch = 0;
        result = readUTF16(source, sourceEnd, flags, ch);
        if (result != conversionOK) {
            break;
        }
        const int length = utf8Length(ch);
        if (ch > kMaxLegalUTF32) {
            ch = kUnicodeReplacementCharacter;
        }
        if (targetEnd - target < length) {
            source = oldSource;
            result = targetExhausted;
            break;
        }
        encodeUTF8(ch, length, target);
        target += length;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

ConversionResult ConvertUTF32toUTF8(const UTF32** sourceStart, const UTF32* sourceEnd, UTF8** targetStart,
                                    UTF8* targetEnd, ConversionFlags flags) {
    ConversionResult result = conversionOK;
    const UTF32* source = *sourceStart;
    UTF8* target = *targetStart;
    while (source < sourceEnd) {
        UTF32 ch = *source++;
        if (flags == strictConversion && isSurrogate(ch)) {
            --source;
            result = sourceIllegal;
            break;
        }
        const int length = utf8Length(ch);
        if (ch > kMaxLegalUTF32) {
            ch = kUnicodeReplacementCharacter;
            result = sourceIllegal;
        }
        if (targetEnd - target < length) {
            --source;
            result = targetExhausted;
            break;
        }
        encodeUTF8(ch, length, target);
        target += length;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd, UTF16** targetStart,
                                    UTF16* targetEnd, ConversionFlags flags) {
    (void)flags; // the decoder never yields a surrogate or a value above U+10FFFF
    ConversionResult result = conversionOK;
    const UTF8* source = *sourceStart;
    UTF16* target = *targetStart;
    while (source < sourceEnd) {
        UTF32 ch = 0;
        int length = 0;
        result = decodeUTF8Sequence(source, sourceEnd, ch, length);
        if (result != conversionOK) {
            break;
        }
        if (target >= targetEnd) {
            result = targetExhausted;
            break;
        }
        if (ch <= kMaxBMP) {
            *target++ = static_cast<UTF16>(ch);
        } else {
            if (targetEnd - target < 2) {
                result = targetExhausted;
                break;
            }
            const UTF32 offset = ch - kHalfBase;
            *target++ = static_cast<UTF16>((offset >> kHalfShift) + kSurrogateHighStart);
            *target++ = static_cast<UTF16>((offset & kHalfMask) + kSurrogateLowStart);
        }
        source += length;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd, UTF32** targetStart,
                                    UTF32* targetEnd, ConversionFlags flags) {
    (void)flags; // as above
    ConversionResult result = conversionOK;
    const UTF8* source = *sourceStart;
    UTF32* target = *targetStart;
    while (source < sourceEnd) {
        UTF32 ch = 0;
        int length = 0;
        result = decodeUTF8Sequence(source, sourceEnd, ch, length);
        if (result != conversionOK) {
            break;
        }
        if (target >= targetEnd) {
            result = targetExhausted;
            break;
        }
        *target++ = ch;
        source += length;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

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
    out.resize(units.size() * 4 + 1);
    auto* target = reinterpret_cast<UTF8*>(&out[0]);
    auto* const targetBegin = target;
    if (ConvertUTF16toUTF8(&begin, end, &target, targetBegin + out.size(), strictConversion) != conversionOK) {
        out.clear();
        return false;
    }
    out.resize(static_cast<size_t>(target - targetBegin));
    return true;
}

} // namespace gannet
