#pragma once

// The process-wide table of localised texts by key. Main thread only.

#include "service/l10n/LanguageParser.h"
#include "service/l10n/Locale.h"

#include <map>
#include <string>

namespace mvutil {

class Language {
public:
    // Empties the table and fills it from the parser's table file for the locale.
    static void loadStrings(LanguageParser* parser, const std::string& folder, const Locale& locale);

    // The key's text; for an unknown key a stored copy of the key. Valid until the next load.
    static const std::string& getString(const std::string& key);

    // The key's text with every "{name}" replaced by its value, in one pass: an inserted value is not
    // searched again. After the key come pairs of texts (name, value), ended by a null name. An unknown key
    // gives the key unchanged.
    static std::string getFormattedString(const char* key, ...);
    // The same with the pairs of a map.
    static std::string getFormattedStringWithMap(const std::string& key,
                                                 const std::map<std::string, std::string>& values);

    // Adds an entry as read from a table file: the text is unescaped; a key already present keeps its text.
    static void addEntry(const std::string& key, const std::string& rawText);
};

} // namespace mvutil
