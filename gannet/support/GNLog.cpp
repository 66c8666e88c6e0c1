#include "gannet/support/GNLog.h"

#include "gannet/support/GNConvertUTF.h"
#include "gannet/support/GNLogEscape.h"
#include "gannet/support/GNLogSink.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace gannet {

namespace {

constexpr size_t kExcerptCharacters = 200;

// The escape standing for one character of an excerpt; "" when the character may be shown as it is. An
// excerpt stays on one line and inside its quotes.
std::string escapeFor(UTF32 codePoint) {
    switch (codePoint) {
    case '\t':
        return "\\t";
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    default:
        return gnLogEscapeOf(codePoint);
    }
}

// Names and texts out of data files are part of many lines; none may steer the terminal. Most lines are
// plain and go to the sink without a copy.
void writeFormatted(const char* prefix, std::string_view formatted, bool urgent) {
    if (gnIsPlainLogText(formatted)) {
        GNLogSink::shared().writeLine({"Gannet: ", prefix, formatted}, urgent);
        return;
    }
    const std::string text = gnEscapedLogText(formatted);
    GNLogSink::shared().writeLine({"Gannet: ", prefix, text}, urgent);
}

void writeLine(const char* prefix, const char* format, va_list args, bool urgent = false) {
    // A line that is one text, as lines written often are, needs no formatting: only the same cut.
    if (std::strcmp(format, "%s") == 0) {
        const char* text = va_arg(args, const char*);
        const std::string_view whole(text ? text : "(null)");
        writeFormatted(prefix, whole.substr(0, kGNMaxLogLength - 1), urgent);
        return;
    }
    // vsnprintf always ends the text, so the large buffer needs no clearing on every line.
    char buffer[kGNMaxLogLength + 1];
    buffer[0] = '\0';
    vsnprintf(buffer, kGNMaxLogLength, format, args);
    writeFormatted(prefix, buffer, urgent);
}

} // namespace

void GNLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeLine("", format, args);
    va_end(args);
}

void gnLogError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // An error is written out at once, with everything before it, in case the program does not live on.
    writeLine("Error: ", format, args, true);
    va_end(args);
}

void gnLogWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeLine("Warning: ", format, args);
    va_end(args);
}

std::string gnPrintableExcerpt(const std::string& input) {
    std::string excerpt;
    size_t characters = 0;
    const auto* next = reinterpret_cast<const UTF8*>(input.data());
    const UTF8* end = next + input.size();
    while (next < end) {
        UTF32 codePoint = 0;
        int length = 1;
        std::string escape;
        if (decodeUTF8Sequence(next, end, codePoint, length) != conversionOK) {
            char byte[8] = {};
            std::snprintf(byte, sizeof byte, "\\x%02x", static_cast<unsigned>(*next));
            escape = byte;
            length = 1;
        } else {
            escape = escapeFor(codePoint);
        }
        // An escape is plain ASCII: one character a byte.
        const size_t width = escape.empty() ? 1 : escape.size();
        if (characters + width > kExcerptCharacters) {
            return excerpt + "\u2026";
        }
        if (escape.empty()) {
            excerpt.append(reinterpret_cast<const char*>(next), static_cast<size_t>(length));
        } else {
            excerpt += escape;
        }
        characters += width;
        next += length;
    }
    return excerpt;
}

std::string gnQuotedExcerpt(const std::string& input) {
    return "\"" + gnPrintableExcerpt(input) + "\"";
}

void gnFlushLog() {
    GNLogSink::shared().flush();
}

void GNLuaLog(const char* text) {
    GNLogSink::shared().writeLine({text ? text : ""}, false);
}

} // namespace gannet
