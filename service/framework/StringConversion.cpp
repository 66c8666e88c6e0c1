/*
 * Reads decimal numbers by two routes: a string stream for 32-bit values and a digit loop with its
 * own overflow check for 64-bit ones. Both refuse a text with anything after the number. Only
 * stringToInt reports failure separately; from the other number readers a 0 may be a real zero or
 * a refused text.
 */
#include "service/framework/StringConversion.h"

#include <cctype>
#include <limits>
#include <sstream>

namespace mvinternal {

bool stringToInt(const std::string& text, int32_t& value) {
    std::istringstream stream(text);
    int32_t number = 0;
    stream >> number;
    // Reading "12" runs into the end of the text and sets eof, while "12 " stops at the blank and
    // is refused. A number out of range sets fail.
    if (stream.fail() || !stream.eof()) {
        value = 0;
        return false;
    }
    value = number;
    return true;
}

int32_t integerArgument(const std::vector<std::string>& arguments, size_t index) {
    int32_t value = 0;
    if (index < arguments.size()) {
        // The result can be ignored, since value is set to 0 on failure.
        stringToInt(arguments[index], value);
    }
    return value;
}

namespace {

// Leading white space, an optional sign, then only digits up to the end; the magnitude must fit 64 bits.
bool readMagnitude(const std::string& text, bool& negative, uint64_t& magnitude) {
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // An empty text, blanks alone or a lone sign end here.
    if (at == text.size()) {
        return false;
    }
    magnitude = 0;
    for (; at < text.size(); ++at) {
        const char digit = text[at];
        if (digit < '0' || digit > '9') {
            return false;
        }
        const uint64_t value = static_cast<uint64_t>(digit - '0');
        // Tests before multiplying, as the product could wrap unnoticed. After 1844674407370955161
        // a further 5 just fits, giving 18446744073709551615, and a 6 is refused.
        if (magnitude > (std::numeric_limits<uint64_t>::max() - value) / 10) {
            return false;
        }
        magnitude = magnitude * 10 + value;
    }
    return true;
}

} // namespace

bool stringToBool(const std::string& text) {
    int32_t value = 0;
    return stringToInt(text, value) && value == 1;
}

int64_t stringToInt64(const std::string& text) {
    bool negative = false;
    uint64_t magnitude = 0;
    if (!readMagnitude(text, negative, magnitude)) {
        return 0;
    }
    // The negative side reaches one further: 9223372036854775808 is accepted only with a minus.
    const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
    if (magnitude > limit) {
        return 0;
    }
    // Negating while still unsigned avoids signed overflow at the lowest value; "-5" becomes 2^64
    // - 5 and is cast to -5.
    return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

uint64_t stringToUInt64(const std::string& text) {
    bool negative = false;
    uint64_t magnitude = 0;
    if (!readMagnitude(text, negative, magnitude)) {
        return 0;
    }
    return negative ? 0 - magnitude : magnitude;
}

} // namespace mvinternal
