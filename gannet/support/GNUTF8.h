#pragma once

// Text helpers over the UTF conversions: character counts, UTF-8 to UTF-16 and back as 0-terminated
// arrays, and the white-space and CJK classes the bitmap-font label wraps by. Any thread may call these.

#include <memory>
#include <string>
#include <vector>

namespace gannet {

// Code points of the text; 0 for null, for "" and for text with a bad sequence.
long gn_utf8_strlen(const char* text);
long gn_utf8_strlen(const std::string& text);

// Units before the 0 unit.
int gn_wcslen(const unsigned short* str);
// The units without the terminator.
std::vector<unsigned short> gn_utf16_vec_from_utf16_str(const unsigned short* str);

// A 0-terminated array of (byte length + 1) units holding the strict conversion; null for null or bad
// text. The count, when asked for, receives the units before the 0 unit.
std::unique_ptr<unsigned short[]> gn_utf8_to_utf16(const char* str, int* outUTF16CharacterCount = nullptr);
// A 0-terminated UTF-8 text; null for null or bad units. The length, when asked for, receives its bytes.
std::unique_ptr<char[]> gn_utf16_to_utf8(const unsigned short* str, long* outUTF8ByteCount = nullptr);

bool isspace_unicode(unsigned short ch);
bool iscjk_unicode(unsigned short ch);

// When the last unit is white space, removes the whole run of white space at the end.
void gn_utf8_trim_ws(std::vector<unsigned short>* str);
// Index of the last unit other than c, or -1.
long gn_utf8_find_last_not_char(const std::vector<unsigned short>& str, unsigned short c);

} // namespace gannet
