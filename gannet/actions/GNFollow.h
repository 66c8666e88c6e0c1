#pragma once

#include "gannet/actions/GNAction.h"
#include "gannet/base/GNGeometry.h"

namespace gannet {

// Moves its target (usually a layer) so that the followed node stays at the centre of the window, within
// an optional rectangle. Ends when the followed node leaves the running scene.
class GNFollow : public GNAction {
public:
    GNFollow();
    ~GNFollow() override;

    // Autoreleased; the zero rectangle sets no boundary. Null without a followed node.
    static GNFollow* create(GNNode* followedNode, const GNRect& rect = GNRectZero);

    bool initWithTarget(GNNode* followedNode, const GNRect& rect = GNRectZero);

    bool isBoundarySet() const { return mBoundarySet; }
    void setBoudarySet(bool boundarySet) { mBoundarySet = boundarySet; }

    // A copy follows the same node within the same limits.
    GNObject* copyWithZone(GNZone* zone) override;
    bool isDone() override;
    void stop() override;
    void step(float dt) override;

protected:
    GNNode* mFollowedNode = nullptr;
    bool mBoundarySet = false;
    // The rectangle is no larger than the window: the target never moves.
    bool mBoundaryFullyCovered = false;
    GNPoint mHalfScreenSize;
    GNPoint mFullScreenSize;
    float mLeftBoundary = 0.0f;
    float mRightBoundary = 0.0f;
    float mTopBoundary = 0.0f;
    float mBottomBoundary = 0.0f;
};

} // namespace gannet
