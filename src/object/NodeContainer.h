#pragma once

#include "gannet/base_nodes/GNNode.h"

#include <cstdint>

namespace kestrelmoor {

// Draws its children inside the transform of another node, as if they were that node's children, while
// standing elsewhere in the scene graph (the unit HUD keeps overlays on their unit this way). Place it
// where the target's parent transform applies too, e.g. as the target's sibling. The target is not
// retained and must outlive the container. Main thread only.
class NodeContainer : public gannet::GNNode {
public:
    // Autoreleased; null for a null target.
    static NodeContainer* create(gannet::GNNode* target, int32_t value);

    int32_t getValue() const { return mValue; }

    void visit() override;

private:
    int32_t mValue = 0;
    gannet::GNNode* mTarget = nullptr;
};

} // namespace kestrelmoor
