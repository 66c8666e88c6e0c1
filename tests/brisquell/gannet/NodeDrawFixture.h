#pragma once

// Shared by the tests of the library's drawing nodes: the scene fixture's 480 x 320 view, texture caches
// and resource folder, and a way to visit one node over a cleared window and read single pixels back.

#include "gannet/base/GNDirector.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/scenes/SceneReferenceFixture.h"
#include "support/GLTestContext.h"

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kmtest {

class NodeDrawFixture : public SceneReferenceFixture {
protected:
    // The node's visit over the colour, with the director's 2-D projection (one unit a pixel).
    static std::vector<uint8_t> visitedOver(gannet::GNNode* node, const std::array<float, 3>& clear,
                                            const std::string& name) {
        gannet::GNDirector::sharedDirector()->setProjection(gannet::kGNDirectorProjection2D);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(clear[0], clear[1], clear[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        node->visit();
        glFinish();
        std::vector<uint8_t> pixels = GLTestContext::current().readPixels();
        GLTestContext::saveForInspection(name, pixels, 480, 320);
        return pixels;
    }

    // The window pixel at GL coordinates (origin bottom left).
    static Rgba pixelAt(const std::vector<uint8_t>& pixels, int x, int y) {
        const uint8_t* p = &pixels[(static_cast<size_t>(319 - y) * 480 + static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

} // namespace kmtest
