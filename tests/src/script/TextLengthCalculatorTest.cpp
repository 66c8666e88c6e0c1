/*
 * Reading time is checked as the byte length of a text divided by a speed that depends on the
 * locale, then held between 2 and 10 seconds.
 */
#include "src/script/TextLengthCalculator.h"

#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <string>

using namespace kestrelmoor;

namespace {

std::string chinese(int characters) {
    std::string text;
    for (int i = 0; i < characters; ++i) {
        text += "\xE4\xB8\xAD"; // three bytes each in UTF-8
    }
    return text;
}

TEST(TextLengthCalculatorTest, BytesAtTheLanguagesSpeedBetweenTwoAndTenSeconds) {
    // English and German rows fit 10 bytes a second, Chinese rows 2: six characters are 18 bytes,
    // hence 9 seconds, while seven give 10.5, cut to 10.
    const struct {
        const char* locale;
        std::string text;
        float seconds;
    } cases[] = {
        {"en_US.UTF-8", std::string(10, 'a'), 2.0f}, {"en_US.UTF-8", std::string(50, 'a'), 5.0f},
        {"en_US.UTF-8", std::string(150, 'a'), 10.0f}, {"en_US.UTF-8", "", 2.0f},
        {"en_US.UTF-8", std::string(25, 'a'), 2.5f},  {"de_DE.UTF-8", std::string(73, 'a'), 7.3f},
        {"zh_CN.UTF-8", chinese(6), 9.0f},            {"zh_CN.UTF-8", chinese(7), 10.0f},
        {"zh_TW.UTF-8", chinese(2), 3.0f},            {"zh_CN.UTF-8", "", 2.0f},
        {"en_US.UTF-8", chinese(6), 2.0f},
    };
    // One calculator serves all rows, so the language has to be looked up on each call.
    const TextLengthCalculator calculator;
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.locale) + " " + std::to_string(test.text.size()) + " bytes");
        const kmtest::ScopedEnvironment locale("LC_ALL", test.locale);
        EXPECT_NEAR(calculator.getReadingTime(test.text), test.seconds, 1e-5f);
    }
}

} // namespace
