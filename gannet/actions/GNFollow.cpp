/*
 * Places the target on each step so that a followed node appears in the middle of the window.
 * initWithTarget turns the optional rectangle into limits for the target's position, and step
 * clamps to them. The window size is read only in initWithTarget, so later changes to it do not
 * reach a running action or its copies. The action holds a reference to the followed node until
 * its destructor.
 */
#include "gannet/actions/GNFollow.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPointExtension.h"
#include "gannet/base_nodes/GNNode.h"

namespace gannet {

GNFollow::GNFollow() = default;

GNFollow::~GNFollow() {
    if (mFollowedNode) {
        mFollowedNode->release();
    }
}

GNFollow* GNFollow::create(GNNode* followedNode, const GNRect& rect) {
    return gnCreateAutoreleased<GNFollow>(
        [&](GNFollow* follow) { return follow->initWithTarget(followedNode, rect); });
}

bool GNFollow::initWithTarget(GNNode* followedNode, const GNRect& rect) {
    if (!gnCheck(followedNode != nullptr, "")) {
        return false;
    }
    // Retaining before releasing keeps the node alive when the action is initialised again with
    // the same one.
    followedNode->retain();
    if (mFollowedNode) {
        mFollowedNode->release();
    }
    mFollowedNode = followedNode;
    mBoundarySet =
        rect.origin.x != 0.0f || rect.origin.y != 0.0f || rect.size.width != 0.0f || rect.size.height != 0.0f;
    mBoundaryFullyCovered = false;

    const GNSize winSize = GNDirector::sharedDirector()->getWinSize();
    mFullScreenSize = GNPoint(winSize.width, winSize.height);
    mHalfScreenSize = mFullScreenSize * 0.5f;

    if (mBoundarySet) {
        // The limits are positions of the target, hence the minus signs. For a 480 x 320 window
        // and a rectangle at (0, 0) of 1000 x 320, x may run from -520 to 0 and y is held at 0.
        mLeftBoundary = -((rect.origin.x + rect.size.width) - mFullScreenSize.x);
        mRightBoundary = -rect.origin.x;
        mTopBoundary = -rect.origin.y;
        mBottomBoundary = -((rect.origin.y + rect.size.height) - mFullScreenSize.y);
        // A rectangle narrower (or lower) than the window pins that axis to the middle.
        if (mRightBoundary < mLeftBoundary) {
            // A rectangle 400 wide at x = 0 in a 480 window gives left 80 and right 0; both become
            // 40, which centres it.
            mRightBoundary = mLeftBoundary = (mLeftBoundary + mRightBoundary) * 0.5f;
        }
        if (mTopBoundary < mBottomBoundary) {
            mTopBoundary = mBottomBoundary = (mTopBoundary + mBottomBoundary) * 0.5f;
        }
        if (mTopBoundary == mBottomBoundary && mLeftBoundary == mRightBoundary) {
            mBoundaryFullyCovered = true;
        }
    }
    return true;
}

GNObject* GNFollow::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNFollow>(zone, temporaryZone);
    GNAction::copyWithZone(zone);
    // The copy needs its own reference, because its destructor releases one.
    gnAssignRetained(copy->mFollowedNode, mFollowedNode);
    copy->mBoundarySet = mBoundarySet;
    copy->mBoundaryFullyCovered = mBoundaryFullyCovered;
    copy->mHalfScreenSize = mHalfScreenSize;
    copy->mFullScreenSize = mFullScreenSize;
    copy->mLeftBoundary = mLeftBoundary;
    copy->mRightBoundary = mRightBoundary;
    copy->mTopBoundary = mTopBoundary;
    copy->mBottomBoundary = mBottomBoundary;
    return copy;
}

bool GNFollow::isDone() {
    return !mFollowedNode || !mFollowedNode->isRunning();
}

void GNFollow::stop() {
    GNAction::stop();
}

void GNFollow::step(float dt) {
    (void)dt;
    if (!mTarget || !mFollowedNode) {
        return;
    }
    // In a 480 x 320 window a node at (700, 160) puts the target at (-460, 0). With the left limit
    // at -520, a node at x = 900 would ask for -660 and is held at -520.
    const GNPoint centred = mHalfScreenSize - mFollowedNode->getPosition();
    if (!mBoundarySet) {
        mTarget->setPosition(centred);
        return;
    }
    if (mBoundaryFullyCovered) {
        return;
    }
    mTarget->setPosition(GNPoint(clampf(centred.x, mLeftBoundary, mRightBoundary),
                                 clampf(centred.y, mBottomBoundary, mTopBoundary)));
}

} // namespace gannet
