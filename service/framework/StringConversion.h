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
// True only when the text reads as the int 1 (" 1" does, "1 " and "true" do not).
bool stringToBool(const std::string& text);
// The whole text as one signed 64-bit decimal (leading white space and a sign allowed); 0 otherwise.
int64_t stringToInt64(const std::string& text);
// The whole text as one unsigned 64-bit decimal; a leading minus wraps modulo 2^64, so a signed value
// written in decimal comes back unchanged once cast. 0 otherwise.
uint64_t stringToUInt64(const std::string& text);

} // namespace mvinternal
