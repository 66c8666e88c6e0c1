#pragma once

// Clips everything the node and its children draw to the node's box on the screen with the GL scissor
// test. Scissor nodes nest: they share one stack of rectangles, and an inner node clips to the overlap of
// both boxes. Rotation and skew are not taken into account. Main thread only.

#include "gannet/base/GNGeometry.h"
#include "gannet/base_nodes/GNNodeRGBA.h"

#include <cstdint>

namespace brisquell {

class ScissorNode : public gannet::GNNodeRGBA {
public:
    // Sides on which the clip is widened by the GL view's frame size, so that the box does not cut there.
    enum OpenEdge : int32_t {
        kOpenLeft = 1,
        kOpenUp = 2,
        kOpenRight = 4,
        kOpenDown = 8,
    };

    // Autoreleased; null when the initialisation fails.
    static ScissorNode* create(const gannet::GNSize& size);
    // Colour and opacity set on the node cascade to its children.
    bool init(const gannet::GNSize& size);

    void setOpenEdges(int32_t edges) { mOpenEdges = edges; }
    int32_t getOpenEdges() const { return mOpenEdges; }

    void visit() override;

    // How many scissor nodes are being visited right now (0 between frames).
    static size_t getScissorDepth();

private:
    // The node's box on the screen in scaled points, before any enclosing node's clip.
    gannet::GNRect clipRectangle();

    int32_t mOpenEdges = 0;
};

} // namespace brisquell
