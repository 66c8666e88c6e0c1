#pragma once

// The texts a store hands the game (titles, prices) are outside input shown on screen: only plain,
// well-formed text of bounded length gets through. Any thread.

#include <cstddef>
#include <string>

namespace mvinternal {

// Well-formed UTF-8 without control characters.
bool isPlainStoreText(const std::string& text);
// The text with ill-formed bytes and control characters left out, cut after maxCharacters code points.
std::string plainStoreText(const std::string& text, size_t maxCharacters);

} // namespace mvinternal
