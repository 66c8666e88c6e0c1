#pragma once

// Reads ".strings" tables: lines of "key" = "text"; chosen as folder/<language>_<country>.strings, else
// folder/<language>.strings, else folder/<fall-back language>.strings. UTF-8 only. A table that cannot be
// read (not a regular file, longer than kMaxTableSize) or is damaged (not UTF-8, no entry, an unfinished
// last entry) gets one error line with its path and the reason; what could be read of it is kept.

#include "service/l10n/LanguageParser.h"

#include <cstddef>
#include <cstdint>

namespace mvutil {

class LanguageParserOSXStrings : public LanguageParser {
public:
    // A table longer than this is refused unread.
    static constexpr uint64_t kMaxTableSize = 16u * 1024u * 1024u;

    void parse(std::string folder, const Locale& locale, const Locale& fallbackLocale,
               const LanguageEntryReceiver& receiver) override;

    // The entries of a table's bytes, in order. An entry ends at a semicolon right after a double quote;
    // its key lies between its first two quotes and its text between its third and its last quote. Where
    // the text after the last entry starts.
    static size_t scan(const char* text, size_t length, const LanguageEntryReceiver& receiver);
};

} // namespace mvutil
