#pragma once

#include "gannet/layers_scenes/GNLayer.h"

namespace kestrelmoor {

// A layer that limits the drawing of itself and its children to its own rectangle on the screen (its
// position and the scales up the tree count, rotations do not). Main thread only.
class ClipNode : public gannet::GNLayer {
public:
    // Autoreleased, clipping to the size.
    static ClipNode* create(const gannet::GNSize& size);
    bool initWithSize(const gannet::GNSize& size);

    void visit() override;

    const gannet::GNSize& getClipSize() const { return mClipSize; }

private:
    gannet::GNSize mClipSize;
};

} // namespace kestrelmoor
