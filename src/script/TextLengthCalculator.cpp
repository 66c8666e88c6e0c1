#include "src/script/TextLengthCalculator.h"

#include "service/l10n/Locale.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

constexpr float kShortestSeconds = 2.0f;
constexpr float kLongestSeconds = 10.0f;

} // namespace

float TextLengthCalculator::getReadingTime(const std::string& text) const {
    // Bytes, not characters: a Chinese character takes three bytes of UTF-8 and longer to read.
    const float secondsPerByte = mvutil::Locale::getCurrentLocale().language == "zh" ? 0.5f : 0.1f;
    return std::clamp(static_cast<float>(text.size()) * secondsPerByte, kShortestSeconds, kLongestSeconds);
}

} // namespace kestrelmoor
