#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>

namespace kmtest {

// Compares float arrays element by element, naming the case and the index of a mismatch.
inline void expectFloatsNear(const float* actual, const float* expected, size_t count, float tolerance,
                             const std::string& label = "") {
    for (size_t index = 0; index < count; ++index) {
        EXPECT_NEAR(actual[index], expected[index], tolerance) << label << " element " << index;
    }
}

inline void expectFloatsNear(const float* actual, std::initializer_list<float> expected, float tolerance,
                             const std::string& label = "") {
    expectFloatsNear(actual, expected.begin(), expected.size(), tolerance, label);
}

} // namespace kmtest
