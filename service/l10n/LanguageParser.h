#pragma once

#include "service/l10n/Locale.h"

#include <functional>
#include <string>

namespace mvutil {

// Takes one table entry: its key and its text as written in the file (still escaped).
using LanguageEntryReceiver = std::function<void(const std::string& key, const std::string& rawText)>;

// Reads one text table file for a locale, with fall-backs, and hands its entries over in file order.
class LanguageParser {
public:
    virtual ~LanguageParser() {}
    virtual void parse(std::string folder, const Locale& locale, const Locale& fallbackLocale,
                       const LanguageEntryReceiver& receiver) = 0;
};

} // namespace mvutil
