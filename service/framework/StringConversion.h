#pragma once

// Reading the numbers that travel as texts in native callbacks. Holds only what its callers need so far.

#include <cstdint>
#include <string>
#include <vector>

namespace mvinternal {

// True only when the whole text is one decimal int32 (leading white space and a sign allowed); value is
// the number then, else 0.
bool stringToInt(const std::string& text, int32_t& value);
// The callback argument at the index read with stringToInt; 0 when it is missing or no number.
int32_t integerArgument(const std::vector<std::string>& arguments, size_t index);

} // namespace mvinternal
