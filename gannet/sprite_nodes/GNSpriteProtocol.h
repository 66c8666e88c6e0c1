#pragma once

namespace gannet {

class GNSpriteFrame;

// The interface through which frame animation swaps the frame a node shows: sprites and other
// frame-showing nodes implement it.
class GNSpriteProtocol {
public:
    virtual ~GNSpriteProtocol() = default;

    virtual void setDisplayFrame(GNSpriteFrame* frame) = 0;
    virtual bool isFrameDisplayed(GNSpriteFrame* frame) = 0;
    // The frame shown now.
    virtual GNSpriteFrame* displayFrame() = 0;
};

} // namespace gannet
