#pragma once

// Byte-string helpers; no character decoding. White space and case follow the C library's default locale.

#include <string>
#include <vector>

namespace mvutil {

class StringUtils {
public:
    static std::string trimLeft(const std::string& text);
    static std::string trimRight(const std::string& text);
    static std::string trim(const std::string& text);
    static std::string toLower(const std::string& text);
    static std::string toUpper(const std::string& text);
    // Empty for a count of 0 or less.
    static std::string repeat(const std::string& text, int count);
    static bool startsWith(const std::string& text, const std::string& prefix);
    static bool endsWith(const std::string& text, const std::string& suffix);
    // Appends the parts between the delimiters (empty ones only when keepEmpty is set) and returns how
    // many were appended. A text without the delimiter has no parts.
    static unsigned split(const std::string& text, const std::string& delimiter,
                          std::vector<std::string>& parts, bool keepEmpty);
    // A replacement that holds the search text is not searched again.
    static std::string& replaceAll(std::string& text, const std::string& search,
                                   const std::string& replacement);
    // Every byte but letters, digits and "-._~" as "%XX", for a value inside an address.
    static std::string percentEncode(const std::string& text);
};

} // namespace mvutil
