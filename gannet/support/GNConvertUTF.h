#pragma once

// Conversions between UTF-8, UTF-16 and UTF-32 with the Unicode standard's result codes and its strict and
// lenient modes. Each conversion advances both start pointers over what it converted and never reads or
// writes outside the given ranges. Any thread may call these.

#include <cstddef>
#include <cstdint>
#include <string>

namespace gannet {

using UTF32 = uint32_t;
using UTF16 = unsigned short;
using UTF8 = unsigned char;

constexpr UTF32 kUnicodeReplacementCharacter = 0xFFFD;

enum ConversionResult {
    conversionOK = 0,
    // A sequence is cut off at the end of the input.
    sourceExhausted = 1,
    // No room in the output.
    targetExhausted = 2,
    sourceIllegal = 3,
};

enum ConversionFlags {
    // An illegal input stops the conversion.
    strictConversion = 0,
    // An illegal code point becomes U+FFFD and the conversion goes on.
    lenientConversion = 1,
};

ConversionResult ConvertUTF32toUTF16(const UTF32** sourceStart, const UTF32* sourceEnd, UTF16** targetStart,
                                     UTF16* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF16toUTF32(const UTF16** sourceStart, const UTF16* sourceEnd, UTF32** targetStart,
                                     UTF32* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd, UTF8** targetStart,
                                    UTF8* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF32toUTF8(const UTF32** sourceStart, const UTF32* sourceEnd, UTF8** targetStart,
                                    UTF8* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd, UTF16** targetStart,
                                    UTF16* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd, UTF32** targetStart,
                                    UTF32* targetEnd, ConversionFlags flags);

// The one UTF-8 decoder of the engine: reads the sequence at source (source < sourceEnd), sets value and the
// sequence's byte length. sourceExhausted when the sequence passes the end, sourceIllegal when it is
// ill-formed (value and length are then left as they were); decoded values are never surrogates and never
// above U+10FFFF.
ConversionResult decodeUTF8Sequence(const UTF8* source, const UTF8* sourceEnd, UTF32& value, int& length);

// 1 + the trailing bytes the lead byte announces (1 to 6).
unsigned getNumBytesForUTF8(UTF8 firstByte);
// The length bytes (1 to 4) form one well-formed sequence; any other length is false.
bool isLegalUTF8(const UTF8* source, int length);
// The sequence the lead byte announces fits before sourceEnd and is well-formed.
bool isLegalUTF8Sequence(const UTF8* source, const UTF8* sourceEnd);
// False at the first cut-off or ill-formed sequence, with *source left at it.
bool isLegalUTF8String(const UTF8** source, const UTF8* sourceEnd);
// Code points of the zero-terminated text; 0 for an empty text and as soon as a sequence is bad.
unsigned getUTF8StringLength(const UTF8* utf8);

// Units of the given width (1, 2 or 4 bytes) written at resultPtr, which is advanced past them; the
// caller gives room for source.size() units. On bad input errorPtr points at it and the result is false.
// Another width does nothing and gives true.
bool convertUTF8ToWide(unsigned wideCharWidth, const std::string& source, char*& resultPtr,
                       const UTF8*& errorPtr);
// Writes the code point's UTF-8 bytes (room for 4) and advances resultPtr; false for a surrogate or a value
// above U+10FFFF.
bool convertCodePointToUTF8(unsigned source, char*& resultPtr);
// The bytes start with either UTF-16 byte order mark.
bool hasUTF16ByteOrderMark(const char* bytes, size_t length);
// A first unit 0xFFFE marks byte-swapped units; a leading 0xFEFF is skipped. False, with out cleared, for
// text that is not UTF-16; an empty source leaves out as it is.
bool convertUTF16ToUTF8String(const std::u16string& source, std::string& out);

} // namespace gannet
