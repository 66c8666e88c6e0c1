#pragma once

// Reads ".strings" tables: lines of "key" = "text"; chosen as folder/<language>_<country>.strings, else
// folder/<language>.strings, else folder/<fall-back language>.strings. UTF-8 only.

#include "service/l10n/LanguageParser.h"

#include <cstddef>

namespace mvutil {

class LanguageParserOSXStrings : public LanguageParser {
public:
    void parse(std::string folder, const Locale& locale, const Locale& fallbackLocale,
               const LanguageEntryReceiver& receiver) override;

    // The entries of a table's bytes, in order. An entry ends at a semicolon right after a double quote;
    // its key lies between its first two quotes and its text between its third and its last quote.
    static void scan(const char* text, size_t length, const LanguageEntryReceiver& receiver);
};

} // namespace mvutil
