/*
 * Formats analytics hits as JSON objects and appends them, one to a line, to a size-limited file.
 * The send methods build the complete line, passing texts through quote(), and hand it to
 * append(), which moves a full file aside before writing. The file is opened and closed for each
 * hit, so nothing stays buffered between calls. The screen name is the only state that carries
 * over from one call to a later hit.
 */
#include "service/platform/AnalyticsTracker.h"

#include "gannet/support/GNLog.h"

#include <cmath>
#include <cstdio>
#include <sys/stat.h>
#include <utility>

namespace mvinternal {

const char* const AnalyticsTracker::kFileName = "analytics-hits.jsonl";
const char* const AnalyticsTracker::kOlderFileName = "analytics-hits.1.jsonl";

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// The code point that starts at text[i], or U+FFFD for a byte that starts no well-formed sequence (which is
// then consumed alone).
uint32_t nextCodePoint(const std::string& text, size_t& i) {
    const auto byte = [&text](size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    size_t length = 0;
    uint32_t code = 0;
    // The smallest code point that needs this many bytes; anything below it was encoded longer
    // than necessary and is rejected further down.
    uint32_t lowest = 0;
    // C0 and C1 could only begin overlong forms, and F5 upwards would pass U+10FFFF, so neither is
    // accepted as a lead. For the bytes C3 A9 the lead leaves 3, and (3 << 6) | 0x29 gives U+00E9.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1Fu, lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0Fu, lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07u, lowest = 0x10000;
    }
    // Also keeps the loop below from reading past the end when a sequence is cut off.
    if (length == 0 || i + length > text.size()) {
        ++i;
        return kReplacement;
    }
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0u) != 0x80u) {
            // Only the lead is consumed, so the byte that broke the sequence, perhaps a quote, is
            // examined and escaped in its own right.
            ++i;
            return kReplacement;
        }
        code = (code << 6) | (byte(i + k) & 0x3Fu);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return code;
}

void appendEscape(std::string& out, uint32_t unit) {
    // Enough for a backslash, "u", four digits and the terminator; callers pass at most 0xFFFF.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(unit));
    out += buffer;
}

std::string number(double value) {
    // JSON has no form for NaN or infinity.
    if (!std::isfinite(value)) {
        return "0";
    }
    char buffer[32];
    // Seventeen significant digits let a double be read back exactly; 7.0 is written as 7.
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// An absent label leaves the field out altogether, while an empty one is written as an empty
// string.
std::string labelField(const std::optional<std::string>& label) {
    return label ? ",\"label\":" + AnalyticsTracker::quote(*label) : std::string();
}

} // namespace

std::string AnalyticsTracker::getVersion() {
    return "1.0.0";
}

std::string AnalyticsTracker::quote(const std::string& text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        const uint32_t code = nextCodePoint(text, i);
        if (code == '"' || code == '\\') {
            out += '\\';
            out += static_cast<char>(code);
        } else if (code >= 0x20 && code < 0x7F) {
            out += static_cast<char>(code);
        } else if (code > 0xFFFF) {
            // Escapes hold 16 bits, so higher code points become a surrogate pair: U+1F600 has
            // offset 0xF600, giving D83D and DE00.
            const uint32_t offset = code - 0x10000;
            appendEscape(out, 0xD800 + (offset >> 10));
            appendEscape(out, 0xDC00 + (offset & 0x3FFu));
        } else {
            // Control characters, DEL and everything beyond ASCII, so that no byte of a hit can steer a
            // terminal or reorder the text it is shown in.
            appendEscape(out, code);
        }
    }
    out += '"';
    return out;
}

AnalyticsTracker::AnalyticsTracker(std::string folder) : mFolder(std::move(folder)) {}

void AnalyticsTracker::sendEvent(const std::string& category, const std::string& action,
                                 const std::optional<std::string>& label, int64_t value) {
    append("{\"hit\":\"event\",\"category\":" + quote(category) + ",\"action\":" + quote(action) +
           labelField(label) + ",\"value\":" + std::to_string(value) + "}");
}

void AnalyticsTracker::sendTiming(const std::string& category, double interval, const std::string& name,
                                  const std::optional<std::string>& label) {
    append("{\"hit\":\"timing\",\"category\":" + quote(category) + ",\"interval\":" + number(interval) +
           ",\"name\":" + quote(name) + labelField(label) + "}");
}

void AnalyticsTracker::sendScreenView() {
    append("{\"hit\":\"screenview\",\"screen\":" + quote(mScreenName.value_or(std::string())) + "}");
}

void AnalyticsTracker::append(const std::string& line) {
    const std::string path = mFolder + kFileName;
    struct stat status {};
    // The 1 counts the newline. At 1048500 bytes a line of 75 still fits exactly, and one of 76
    // moves the file first. A failed stat, as when no file exists yet, skips the check.
    if (::stat(path.c_str(), &status) == 0 &&
        static_cast<size_t>(status.st_size) + line.size() + 1 > kFileLimit) {
        const std::string older = mFolder + kOlderFileName;
        if (std::rename(path.c_str(), older.c_str()) != 0) {
            // If the file cannot be moved its hits are given up, so that it does not keep growing
            // past the limit.
            std::remove(path.c_str());
        }
    }
    // A lost hit is of no consequence: no sync, and a failure is only logged.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) {
        gannet::gnLogWarning("Usage analytics: cannot append to %s", gannet::gnQuotedExcerpt(path).c_str());
        return;
    }
    const std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

} // namespace mvinternal
