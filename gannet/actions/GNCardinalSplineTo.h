#pragma once

#include "gannet/actions/GNActionInterval.h"
#include "gannet/actions/GNPointArray.h"
#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNRetained.h"

namespace gannet {

// Moves its target along a cardinal spline through absolute control points; the tension shapes the curve.
// Movement given to the node by others while it runs is taken over. The point array is shared: changing
// it changes the curve of every action that holds it.
class GNCardinalSplineTo : public GNActionInterval {
public:
    GNCardinalSplineTo();
    ~GNCardinalSplineTo() override;

    // Autoreleased; null without control points.
    static GNCardinalSplineTo* create(float duration, GNPointArray* points, float tension);

    using GNActionInterval::initWithDuration;
    // Refuses a null or empty array ("Invalid configuration. It must at least have one control point").
    bool initWithDuration(float duration, GNPointArray* points, float tension);

    GNPointArray* getPoints() const { return mPoints; }
    void setPoints(GNPointArray* points) { mPoints = points; }
    float getTension() const { return mTension; }

    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;
    void update(float t) override;
    GNFiniteTimeAction* reverse() override;

    // Places the target at the curve point.
    virtual void updatePosition(const GNPoint& position);

protected:
    GNRetained<GNPointArray> mPoints;
    float mDeltaT = 0.0f;
    float mTension = 0.0f;
    GNPoint mPreviousPosition;
    GNPoint mAccumulatedDiff;
};

} // namespace gannet
