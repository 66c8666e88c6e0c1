#pragma once

#include "gannet/platform/GNPlatformWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace kmtest {

// One headless GL ES context for the whole test process (480x320, 16-bit depth, 8 stencil bits).
// Tests that draw call current() and read pixels back; GTEST_SKIP never hides a missing context.
class GLTestContext {
public:
    // With KM_GL_TEST_LOG set to a file, each test that takes the context appends its name there once, so
    // that a whole run counts the tests that need GL.
    // A test that starts without a context (GLStateFixture::needsGLContext) takes it here when it draws.
    static gannet::GNPlatformWindow& current();
    // Writes the RGBA pixels (top row first) as a PPM under the build tree (drawn/) for a person to look at.
    static std::string saveForInspection(const std::string& name, const std::vector<uint8_t>& rgba, int width,
                                         int height);
};

} // namespace kmtest
