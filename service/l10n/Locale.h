#pragma once

#include <string>

namespace mvutil {

// A language and a country code, normally two letters each ("de", "DE").
class Locale {
public:
    // Characters 0-1 and 3-4 of a text longer than 4 characters (whatever separates them); "en", "US"
    // for a shorter one.
    explicit Locale(const std::string& localeText);
    Locale(const std::string& language, const std::string& country);

    // Reads the host's locale anew, keeps it as the current locale and returns it.
    static Locale getCurrentLocale();
    // The current locale as last read; "en", "EN" before the first read.
    static const Locale& currentLocale();
    // The last resort of the text tables: "en" without a country.
    static const Locale& fallbackLocale();

    std::string language;
    std::string country;
};

} // namespace mvutil
