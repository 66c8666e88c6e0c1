#pragma once

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNObject.h"

namespace gannet {

// One finger, reused by the view for the finger's whole life. Stored points are in view coordinates
// (origin top left); the getLocation family converts them to GL coordinates through the director.
class GNTouch : public GNObject {
public:
    GNTouch() = default;

    int getID() const { return mTouchID; }

    GNPoint getLocation() const;
    GNPoint getPreviousLocation() const;
    GNPoint getStartLocation() const;
    // getLocation minus getPreviousLocation.
    GNPoint getDelta() const;

    GNPoint getLocationInView() const { return mPoint; }
    GNPoint getPreviousLocationInView() const { return mPrevPoint; }
    GNPoint getStartLocationInView() const { return mStartPoint; }

    // The first call also records the start point.
    void setTouchInfo(int id, float x, float y);

private:
    int mTouchID = 0;
    bool mStartPointCaptured = false;
    GNPoint mStartPoint;
    GNPoint mPoint;
    GNPoint mPrevPoint;
};

} // namespace gannet
