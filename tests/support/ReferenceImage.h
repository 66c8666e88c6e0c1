#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kmtest {

// Compares a drawn picture (RGBA, top row first) with tests/reference/<name>.png channel by channel
// (red, green, blue). The drawn picture is kept as drawn/<name>.png beside the test run either way.
// With KM_UPDATE_REFERENCES=1 in the environment the drawn picture becomes the new reference.
// Keeps a drawn picture (RGBA, top row first) as drawn/<name>.png beside the test run, to be looked at.
::testing::AssertionResult keepDrawnPicture(const std::string& name, const std::vector<uint8_t>& rgba, int width,
                                            int height);

::testing::AssertionResult matchesReference(const std::string& name, const std::vector<uint8_t>& rgba, int width,
                                            int height, int tolerance);

} // namespace kmtest
