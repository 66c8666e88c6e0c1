#pragma once

#include "gannet/base_nodes/GNNode.h"
#include "support/GLTestContext.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace kmtest {

// Clears the whole test window to opaque black, draws and reads the window back (RGBA, top row first).
inline std::vector<uint8_t> drawnOnBlack(const std::function<void()>& draw) {
    GLTestContext::current();
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    draw();
    glFinish();
    return GLTestContext::current().readPixels();
}

inline std::vector<uint8_t> drawnOnBlack(gannet::GNNode* node) {
    return drawnOnBlack([node] { node->visit(); });
}

} // namespace kmtest
