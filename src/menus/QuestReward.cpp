/*
 * Turns the service's reward text into a version and a gold amount, and limits the amount for
 * display. parse() walks the text line by line, splits each at its first colon and hands the
 * trimmed value to decimalValue(), which answers 0 for whatever it can't read, so bad input ends
 * up as the defaults rather than as an error.
 */
#include "src/menus/QuestReward.h"

#include <cctype>
#include <cstdint>

namespace kestrelmoor {

namespace {

std::string trimmed(const std::string& text, size_t begin, size_t end) {
    // The cast matters: isspace is undefined for negative char values, which bytes above 127 can
    // be. Trimming also removes the carriage return of a CRLF line.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// An optional sign and decimal digits only; anything else, or a value beyond int32, is 0.
int32_t decimalValue(const std::string& text) {
    size_t position = 0;
    bool negative = false;
    if (position < text.size() && (text[position] == '-' || text[position] == '+')) {
        negative = text[position] == '-';
        ++position;
    }
    if (position == text.size()) {
        return 0;
    }
    int64_t value = 0;
    for (; position < text.size(); ++position) {
        const char c = text[position];
        if (c < '0' || c > '9') {
            return 0;
        }
        value = value * 10 + (c - '0');
        // Checked after each digit, so the int64 can't overflow however long the text is. The
        // limit is one above INT32_MAX to let -2147483648 through; the positive 2147483648 is
        // turned into 0 by the range check at the end.
        if (value > int64_t{INT32_MAX} + 1) {
            return 0;
        }
    }
    value = negative ? -value : value;
    return value < INT32_MIN || value > INT32_MAX ? 0 : static_cast<int32_t>(value);
}

} // namespace

QuestReward QuestReward::parse(const std::string& rewardData) {
    QuestReward reward;
    size_t lineStart = 0;
    while (lineStart <= rewardData.size()) {
        size_t lineEnd = rewardData.find('\n', lineStart);
        if (lineEnd == std::string::npos) {
            lineEnd = rewardData.size();
        }
        const size_t colon = rewardData.find(':', lineStart);
        // The search for the colon runs on past the line, so a colon found in a later line must
        // not count for this one.
        if (colon != std::string::npos && colon < lineEnd) {
            const std::string key = trimmed(rewardData, lineStart, colon);
            if (key == "version") {
                reward.version = decimalValue(trimmed(rewardData, colon + 1, lineEnd));
            } else if (key == "goldReward") {
                reward.goldReward = decimalValue(trimmed(rewardData, colon + 1, lineEnd));
            }
        }
        lineStart = lineEnd + 1;
    }
    return reward;
}

// 0 gives 1250, 300 stays 300 and 1800 becomes 1500.
int32_t QuestReward::shownGold() const {
    if (goldReward <= 0) {
        return kDefaultGold;
    }
    return goldReward >= kMaxGold ? kMaxGold : goldReward;
}

} // namespace kestrelmoor
