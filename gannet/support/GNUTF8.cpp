/*
 * Converts zero-terminated text between UTF-8 and UTF-16, counts its length, and sorts single
 * UTF-16 units into blanks and CJK for code that trims or breaks text. Conversions are strict and
 * give either the whole text or null. Raw pointers are read up to the first 0, while the vector
 * functions go by the vector's size.
 */
#include "gannet/support/GNUTF8.h"

#include "gannet/support/GNConvertUTF.h"

#include <cstring>

namespace gannet {

long gn_utf8_strlen(const char* text) {
    return text ? static_cast<long>(getUTF8StringLength(reinterpret_cast<const UTF8*>(text))) : 0;
}

// Counting stops at a zero byte inside the string, whatever its size.
long gn_utf8_strlen(const std::string& text) {
    return gn_utf8_strlen(text.c_str());
}

int gn_wcslen(const unsigned short* str) {
    int length = 0;
    while (str && str[length] != 0) {
        ++length;
    }
    return length;
}

// The terminating 0 is not copied; null gives an empty vector.
std::vector<unsigned short> gn_utf16_vec_from_utf16_str(const unsigned short* str) {
    return std::vector<unsigned short>(str, str + gn_wcslen(str));
}

std::unique_ptr<unsigned short[]> gn_utf8_to_utf16(const char* str, int* outUTF16CharacterCount) {
    if (!str) {
        return nullptr;
    }
    const size_t length = std::strlen(str);
    // A UTF-16 text never has more units than its UTF-8 form has bytes; the last unit stays 0.
    std::unique_ptr<unsigned short[]> units(new unsigned short[length + 1]());
    const auto* source = reinterpret_cast<const UTF8*>(str);
    UTF16* target = units.get();
    // The limit leaves out the extra unit, so the result stays terminated. Empty text gives a
    // buffer holding just the 0, not null.
    if (ConvertUTF8toUTF16(&source, source + length, &target, units.get() + length, strictConversion) !=
        conversionOK) {
        return nullptr;
    }
    if (outUTF16CharacterCount) {
        *outUTF16CharacterCount = gn_wcslen(units.get());
    }
    return units;
}

std::unique_ptr<char[]> gn_utf16_to_utf8(const unsigned short* str, long* outUTF8ByteCount) {
    if (!str) {
        return nullptr;
    }
    const auto length = static_cast<size_t>(gn_wcslen(str));
    // At most three bytes a unit: a pair of units gives four.
    const size_t room = length * 3;
    std::unique_ptr<char[]> text(new char[room + 1]());
    const UTF16* source = str;
    auto* target = reinterpret_cast<UTF8*>(text.get());
    // Strict conversion refuses a surrogate without its partner, and the result is then null.
    if (ConvertUTF16toUTF8(&source, str + length, &target, target + room, strictConversion) != conversionOK) {
        return nullptr;
    }
    *target = 0;
    if (outUTF8ByteCount) {
        *outUTF8ByteCount = static_cast<long>(target - reinterpret_cast<UTF8*>(text.get()));
    }
    return text;
}

bool isspace_unicode(unsigned short ch) {
    return (ch >= 0x0009 && ch <= 0x000D) || ch == 0x0020 || ch == 0x0085 || ch == 0x00A0 || ch == 0x1680 ||
           (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 || ch == 0x202F || ch == 0x205F ||
           ch == 0x3000;
}

// Takes in kana, Hangul syllables and CJK punctuation too. U+3000 also counts as a blank above, so
// the order of the two tests matters to a caller. Surrogates match no range, so characters beyond
// U+FFFF give false.
bool iscjk_unicode(unsigned short ch) {
    return (ch >= 0x2E80 && ch <= 0x2FDF) || (ch >= 0x2FF0 && ch <= 0x30FF) || (ch >= 0x3100 && ch <= 0x31BF) ||
           (ch >= 0x31C0 && ch <= 0x4DFF) || (ch >= 0x4E00 && ch <= 0x9FBF) || (ch >= 0xAC00 && ch <= 0xD7AF) ||
           (ch >= 0xF900 && ch <= 0xFAFF) || (ch >= 0xFE30 && ch <= 0xFE4F);
}

// Works on UTF-16 units and trims the end alone; a vector of nothing but blanks becomes empty.
void gn_utf8_trim_ws(std::vector<unsigned short>* str) {
    if (!str || str->empty() || !isspace_unicode(str->back())) {
        return;
    }
    while (!str->empty() && isspace_unicode(str->back())) {
        str->pop_back();
    }
}

// The units of "ab.." with '.' give 1; an empty vector, or one holding nothing but c, gives -1.
long gn_utf8_find_last_not_char(const std::vector<unsigned short>& str, unsigned short c) {
    for (long i = static_cast<long>(str.size()) - 1; i >= 0; --i) {
        if (str[static_cast<size_t>(i)] != c) {
            return i;
        }
    }
    return -1;
}

} // namespace gannet
