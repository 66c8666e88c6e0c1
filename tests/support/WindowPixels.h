#pragma once

// Reading the 480 x 320 test window back: a drawing over a cleared window, and single pixels of it.

#include "support/GLTestContext.h"

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kmtest {

using Rgba = std::array<int, 4>;

// Clears the window to the colour (scissor off), runs render and returns the pixels, top row first; keeps
// them under the name for a person to look at.
template <typename Render>
std::vector<uint8_t> windowAfter(Render render, float r, float g, float b, const std::string& name) {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    render();
    glFinish();
    std::vector<uint8_t> pixels = GLTestContext::current().readPixels();
    GLTestContext::saveForInspection(name, pixels, 480, 320);
    return pixels;
}

// The window pixel at GL coordinates (origin bottom left).
inline Rgba windowPixelAt(const std::vector<uint8_t>& pixels, int x, int y) {
    const uint8_t* p = &pixels[(static_cast<size_t>(319 - y) * 480 + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

} // namespace kmtest
