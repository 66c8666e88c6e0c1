#pragma once

#include "gannet/base/GNObject.h"

namespace gannet {

class GNNode;

// A grid effect a node can carry: while active, the node's subtree is drawn into the grid's off-screen
// texture and the grid then draws that texture. The grid effects implement the two steps.
class GNGridBase : public GNObject {
public:
    bool isActive() const { return mActive; }
    virtual void setActive(bool active) { mActive = active; }

    // Saves the projection, switches to 2-D and starts the off-screen pass; runs before the transform.
    virtual void beforeDraw() = 0;
    // Ends the off-screen pass, restores the projection and draws the grid for the target.
    virtual void afterDraw(GNNode* target) = 0;

protected:
    bool mActive = false;
};

} // namespace gannet
