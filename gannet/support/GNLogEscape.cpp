/*
 * Rewrites text so that a terminal shows it rather than obeys it: control characters,
 * bidirectional controls and bytes that are not UTF-8 become visible escapes. The whole-text pass
 * copies the leading run of plain ASCII in one piece, then decodes what follows and asks the
 * per-character function about each character. An empty answer means the character is copied as it
 * stands.
 */
#include "gannet/support/GNLogEscape.h"

#include "gannet/support/GNConvertUTF.h"

#include <cstdio>

namespace gannet {

namespace {

bool isBidirectionalControl(uint32_t codePoint) {
    return codePoint == 0x061C || codePoint == 0x200E || codePoint == 0x200F ||
           (codePoint >= 0x202A && codePoint <= 0x202E) || (codePoint >= 0x2066 && codePoint <= 0x2069);
}

std::string hexEscape(const char* format, unsigned value) {
    char escape[8] = {};
    std::snprintf(escape, sizeof escape, format, value);
    return escape;
}

// Plain ASCII that is shown as it is: most log lines are made only of that.
bool isPlainByte(unsigned char byte) {
    return (byte >= 0x20 && byte < 0x7F) || byte == '\n' || byte == '\t';
}

} // namespace

std::string gnLogEscapeOf(uint32_t codePoint) {
    if (codePoint == '\n') {
        return "\\n";
    }
    if (codePoint == '\r') {
        return "\\r";
    }
    if ((codePoint < 0x20 && codePoint != '\t') || codePoint == 0x7F) {
        return hexEscape("\\x%02x", codePoint);
    }
    // A terminal may take U+009B as the start of a command.
    if ((codePoint >= 0x80 && codePoint <= 0x9F) || isBidirectionalControl(codePoint)) {
        return hexEscape("\\u%04x", codePoint);
    }
    return std::string();
}

bool gnIsPlainLogText(std::string_view text) {
    for (const char byte : text) {
        if (!isPlainByte(static_cast<unsigned char>(byte))) {
            return false;
        }
    }
    return true;
}

std::string gnEscapedLogText(std::string_view text) {
    size_t plain = 0;
    while (plain < text.size() && isPlainByte(static_cast<unsigned char>(text[plain]))) {
        ++plain;
    }
    std::string escaped(text.substr(0, plain));
    if (plain == text.size()) {
        return escaped;
    }
    const auto* next = reinterpret_cast<const UTF8*>(text.data()) + plain;
    const UTF8* end = reinterpret_cast<const UTF8*>(text.data()) + text.size();
    while (next < end) {
        UTF32 codePoint = 0;
        int length = 1;
        if (decodeUTF8Sequence(next, end, codePoint, length) != conversionOK) {
            // Just one byte is given up, so decoding starts again at the next: 0xC3 followed by A
            // comes out as \xc3 and then A.
            escaped += hexEscape("\\x%02x", *next);
            ++next;
            continue;
        }
        // The per-character function would turn a line feed into \n; the empty string here keeps
        // it as a real line break.
        const std::string escape = codePoint == '\n' ? std::string() : gnLogEscapeOf(codePoint);
        if (escape.empty()) {
            escaped.append(reinterpret_cast<const char*>(next), static_cast<size_t>(length));
        } else {
            escaped += escape;
        }
        next += length;
    }
    return escaped;
}

} // namespace gannet
