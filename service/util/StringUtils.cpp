/*
 * Offers plain text helpers that work byte by byte on std::string. Most return a new string, while
 * replaceAll edits its argument and split appends to the caller's vector. Character classes and
 * case come from the C library and follow the current C locale.
 */
#include "service/util/StringUtils.h"

#include <cctype>

namespace mvutil {

namespace {
bool isSpace(char c) {
    // The cast matters: where char is signed, bytes from 0x80 up are negative, and passing those
    // to isspace is undefined.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
} // namespace

std::string StringUtils::trimLeft(const std::string& text) {
    size_t start = 0;
    while (start < text.size() && isSpace(text[start])) {
        ++start;
    }
    // For text that is all white space start equals the size, which substr accepts and answers
    // with an empty string.
    return text.substr(start);
}

std::string StringUtils::trimRight(const std::string& text) {
    size_t end = text.size();
    while (end > 0 && isSpace(text[end - 1])) {
        --end;
    }
    return text.substr(0, end);
}

std::string StringUtils::trim(const std::string& text) {
    return trimLeft(trimRight(text));
}

std::string StringUtils::toLower(const std::string& text) {
    std::string result = text;
    for (char& c : result) {
        // One byte at a time, so a letter stored in several bytes is not converted as a unit.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return result;
}

std::string StringUtils::toUpper(const std::string& text) {
    std::string result = text;
    for (char& c : result) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

std::string StringUtils::repeat(const std::string& text, int count) {
    std::string result;
    if (count <= 0) {
        return result;
    }
    result.reserve(text.size() * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        result += text;
    }
    return result;
}

bool StringUtils::startsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool StringUtils::endsWith(const std::string& text, const std::string& suffix) {
    // The size check comes first because the subtraction below would wrap for a suffix longer than
    // the text.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

unsigned StringUtils::split(const std::string& text, const std::string& delimiter,
                            std::vector<std::string>& parts, bool keepEmpty) {
    // Text without the delimiter appends nothing: "abc" split at "," returns 0, and the caller
    // must use the whole text itself.
    if (text.empty() || delimiter.empty() || text.find(delimiter) == std::string::npos) {
        return 0;
    }
    unsigned appended = 0;
    size_t partStart = 0;
    while (true) {
        const size_t found = text.find(delimiter, partStart);
        const size_t partEnd = found == std::string::npos ? text.size() : found;
        // "a,,b" gives three parts with keepEmpty and two without. Parts already in the vector
        // stay, so the return value counts only the new ones.
        if (partEnd > partStart || keepEmpty) {
            parts.push_back(text.substr(partStart, partEnd - partStart));
            ++appended;
        }
        if (found == std::string::npos) {
            return appended;
        }
        partStart = found + delimiter.size();
    }
}

std::string& StringUtils::replaceAll(std::string& text, const std::string& search,
                                     const std::string& replacement) {
    // An empty search text is found at every position, so the loop below would never end.
    if (search.empty()) {
        return text;
    }
    for (size_t at = text.find(search); at != std::string::npos;
         at = text.find(search, at + replacement.size())) {
        text.replace(at, search.size(), replacement);
    }
    return text;
}

std::string StringUtils::percentEncode(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The range check keeps isalnum from accepting high bytes under some locales. Each byte of
        // a multi-byte character is escaped by itself: C3 A9 becomes %C3%A9. A percent sign
        // becomes %25, so encoding twice changes the text again.
        if ((byte < 0x80 && std::isalnum(byte)) || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += c;
        } else {
            encoded += '%';
            encoded += digits[byte >> 4];
            encoded += digits[byte & 0x0F];
        }
    }
    return encoded;
}

} // namespace mvutil
