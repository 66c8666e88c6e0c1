#pragma once

// Shared by the tests of the library's drawing nodes: the scene fixture's 480 x 320 view, texture caches
// and resource folder, and a way to visit one node over a cleared window and read single pixels back.

#include "gannet/base/GNDirector.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/scenes/SceneReferenceFixture.h"
#include "support/WindowPixels.h"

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
        return windowAfter([node] { node->visit(); }, clear[0], clear[1], clear[2], name);
    }

    static Rgba pixelAt(const std::vector<uint8_t>& pixels, int x, int y) { return windowPixelAt(pixels, x, y); }
};

} // namespace kmtest
