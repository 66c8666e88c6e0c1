/*
 * Keeps the localised texts in one table for the whole process and builds finished texts from
 * them. loadStrings empties the table and lets the parser fill it through addEntry, which
 * unescapes a text once on its way in, so lookups work on final text. Plain lookups return
 * references into the stored data, while formatted ones return new strings. Loading again ends the
 * life of the references handed out before.
 */
#include "service/l10n/Language.h"

#include <cstdarg>
#include <set>
#include <utility>
#include <vector>

namespace mvutil {

namespace {

// Created on first use, so the table is ready even when another static object asks for a text
// during start-up.
std::map<std::string, std::string>& texts() {
    static std::map<std::string, std::string> table;
    return table;
}

// Keys asked for but not in the table; their copies outlive the caller's string.
std::set<std::string>& missingKeys() {
    static std::set<std::string> keys;
    return keys;
}

// The offsets map letters to 10 and up: 'a' is 97 and gives 97 - 87 = 10, 'F' is 70 and gives 70 -
// 55 = 15.
int hexDigitValue(unsigned char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 87;
    }
    return c - 55;
}

// Three bytes are enough, because the four digits of an escape cannot exceed 0xFFFF. The code
// point 0x20AC, for example, becomes E2 82 AC: its top 4 bits, then 6, then 6.
void appendUtf8(std::string& out, int codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint & 0xFF);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | ((codePoint >> 6) & 0x1F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | ((codePoint >> 12) & 0x0F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::string unescape(const std::string& raw) {
    std::string out;
    out.reserve(raw.size());
    const size_t length = raw.size();
    for (size_t i = 0; i < length; ++i) {
        const char c = raw[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash at the very end has nothing to escape and is kept as it stands.
        if (i + 1 == length) {
            out += c;
            break;
        }
        const char escaped = raw[++i];
        switch (escaped) {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            // Fewer than four digits can only happen at the very end: the cut escape is dropped.
            if (length - (i + 1) < 4) {
                return out;
            }
            int codePoint = 0;
            for (int digit = 0; digit < 4; ++digit) {
                // Each digit shifts the earlier ones up by four bits: "00e9" runs through 0, 0, 14
                // and ends at 14 * 16 + 9 = 233.
                codePoint = codePoint * 16 + hexDigitValue(static_cast<unsigned char>(raw[++i]));
            }
            appendUtf8(out, codePoint);
            break;
        }
        default:
            break;
        }
    }
    return out;
}

// One pass over the table's text: at each brace the first pair whose placeholder starts there puts its value
// in, and the scan goes on behind the placeholder. A value is never searched again, so a name that came from
// another player and holds a placeholder stays as it is.
std::string applyPlaceholders(const std::string& key,
                              const std::vector<std::pair<std::string, std::string>>& pairs) {
    auto found = texts().find(key);
    if (found == texts().end()) {
        return key;
    }
    const std::string& text = found->second;
    std::vector<std::string> placeholders;
    placeholders.reserve(pairs.size());
    // The placeholders keep the order of the pairs, so an index found in one list is valid in the
    // other. If a name occurs twice, its first pair is used.
    for (const auto& pair : pairs) {
        placeholders.push_back("{" + pair.first + "}");
    }
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const size_t brace = text.find('{', at);
        if (brace == std::string::npos) {
            out.append(text, at, std::string::npos);
            break;
        }
        out.append(text, at, brace - at);
        size_t matched = 0;
        for (; matched < placeholders.size(); ++matched) {
            // The comparison stops at the end of the text, so a placeholder cut off there simply
            // does not match.
            if (text.compare(brace, placeholders[matched].size(), placeholders[matched]) == 0) {
                break;
            }
        }
        if (matched < placeholders.size()) {
            out += pairs[matched].second;
            // In "Hi {name}!" the brace is at 3 and the placeholder is 6 long, so the scan goes on
            // at 9, the exclamation mark.
            at = brace + placeholders[matched].size();
        } else {
            // Only the brace itself is copied, so a placeholder right behind it is still found:
            // "{{name}" with the value Ann gives "{Ann".
            out += '{';
            at = brace + 1;
        }
    }
    return out;
}

} // namespace

void Language::loadStrings(LanguageParser* parser, const std::string& folder, const Locale& locale) {
    // Both stores are emptied even without a parser; after that every key is unknown until entries
    // are added.
    texts().clear();
    missingKeys().clear();
    if (!parser) {
        return;
    }
    parser->parse(folder, locale, Locale::fallbackLocale(), &Language::addEntry);
}

const std::string& Language::getString(const std::string& key) {
    auto found = texts().find(key);
    if (found != texts().end()) {
        return found->second;
    }
    // Inserting a key that is already there returns the stored one. Elements of a set do not move
    // when others are added, so earlier references stay valid.
    return *missingKeys().insert(key).first;
}

// The arguments are read as C strings without any type check, so string objects must not be
// passed, and the closing null must be a pointer such as nullptr, not a plain 0. Every name needs
// a value after it; a null value counts as empty text.
std::string Language::getFormattedString(const char* key, ...) {
    std::vector<std::pair<std::string, std::string>> pairs;
    va_list arguments;
    va_start(arguments, key);
    for (const char* name = va_arg(arguments, const char*); name; name = va_arg(arguments, const char*)) {
        const char* value = va_arg(arguments, const char*);
        pairs.emplace_back(name, value ? value : "");
    }
    va_end(arguments);
    return applyPlaceholders(key ? key : "", pairs);
}

std::string Language::getFormattedStringWithMap(const std::string& key,
                                                const std::map<std::string, std::string>& values) {
    return applyPlaceholders(key,
                             std::vector<std::pair<std::string, std::string>>(values.begin(), values.end()));
}

void Language::addEntry(const std::string& key, const std::string& rawText) {
    // The first entry for a key wins; the test comes first so that a repeated entry is not
    // unescaped for nothing.
    if (texts().count(key) == 0) {
        texts().emplace(key, unescape(rawText));
    }
}

} // namespace mvutil
