#pragma once

#include "gannet/platform/GNPlatformWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace kmtest {

// One headless GL ES context for the whole test process (480x320, 16-bit depth, 8 stencil bits).
// Tests that draw call current() and read pixels back; GTEST_SKIP never hides a missing context.
class GLTestContext {
public:
    static gannet::GNPlatformWindow& current();
    // Writes the RGBA pixels (top row first) as a PPM under the build tree (drawn/) for a person to look at.
    static std::string saveForInspection(const std::string& name, const std::vector<uint8_t>& rgba, int width,
                                         int height);
};

} // namespace kmtest
