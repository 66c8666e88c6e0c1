#pragma once

namespace gannet {

// Told of each frame the director runs without drawing, at the point where the drawn frame would visit the
// scene, so that work a node does in its visit still happens when nothing is drawn.
class GNUndrawnFrameObserver {
public:
    virtual void frameLeftUndrawn() = 0;

protected:
    ~GNUndrawnFrameObserver() = default;
};

} // namespace gannet
