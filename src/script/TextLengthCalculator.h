#pragma once

#include <string>

namespace kestrelmoor {

// How long a subtitle stays up: its length in bytes at a reading speed that depends on the language.
class TextLengthCalculator {
public:
    virtual ~TextLengthCalculator() = default;

    // Seconds, from 2 to 10.
    float getReadingTime(const std::string& text) const;
};

} // namespace kestrelmoor
