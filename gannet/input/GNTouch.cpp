/*
 * Tracks one finger's start, previous and current points and converts them on request.
 */
#include "gannet/input/GNTouch.h"

#include "gannet/base/GNDirector.h"

namespace gannet {

namespace {

GNPoint toGL(const GNPoint& viewPoint) {
    return GNDirector::sharedDirector()->convertToGL(viewPoint);
}

} // namespace

GNPoint GNTouch::getLocation() const {
    return toGL(mPoint);
}

GNPoint GNTouch::getPreviousLocation() const {
    return toGL(mPrevPoint);
}

GNPoint GNTouch::getStartLocation() const {
    return toGL(mStartPoint);
}

GNPoint GNTouch::getDelta() const {
    return getLocation() - getPreviousLocation();
}

void GNTouch::setTouchInfo(int id, float x, float y) {
    mTouchID = id;
    // Must run before mPoint is overwritten. Calls with (10, 10) and then (15, 12) leave previous
    // at (10, 10), current at (15, 12) and start at (10, 10).
    mPrevPoint = mPoint;
    mPoint = GNPoint(x, y);
    if (!mStartPointCaptured) {
        mStartPoint = mPoint;
        mStartPointCaptured = true;
    }
}

} // namespace gannet
