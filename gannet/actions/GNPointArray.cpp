/*
 * Holds a list of points for spline curves and computes points on such a curve. The array owns the
 * vector and each point in it, all on the heap: adding stores a new copy, and freeControlPoints
 * deletes everything. The list may be null, which counts as empty; adding or inserting then
 * creates it. gnCardinalSplinePoint reads the points through getControlPointAtIndex and relies on
 * its clamping at the end of the list.
 */
#include "gannet/actions/GNPointArray.h"

#include "gannet/base/GNAssert.h"

#include <stdexcept>
#include <utility>

namespace gannet {

GNPointArray::~GNPointArray() {
    freeControlPoints();
}

GNPointArray* GNPointArray::create(uint32_t capacity) {
    auto* array = new GNPointArray();
    array->initWithCapacity(capacity);
    array->autorelease();
    return array;
}

bool GNPointArray::initWithCapacity(uint32_t capacity) {
    (void)capacity;
    // Initialising again drops the points held so far; the capacity is ignored.
    freeControlPoints();
    mControlPoints = new std::vector<GNPoint*>();
    return true;
}

void GNPointArray::freeControlPoints() {
    if (!mControlPoints) {
        return;
    }
    for (GNPoint* point : *mControlPoints) {
        delete point;
    }
    delete mControlPoints;
    mControlPoints = nullptr;
}

void GNPointArray::addControlPoint(const GNPoint& point) {
    if (!mControlPoints) {
        mControlPoints = new std::vector<GNPoint*>();
    }
    mControlPoints->push_back(new GNPoint(point));
}

void GNPointArray::insertControlPoint(const GNPoint& point, uint32_t index) {
    if (!mControlPoints) {
        mControlPoints = new std::vector<GNPoint*>();
    }
    // Checked before the new point is allocated, so a throw leaks nothing. An index equal to the
    // size is allowed and appends.
    if (index > mControlPoints->size()) {
        throw std::out_of_range("GNPointArray: insert index past the end");
    }
    mControlPoints->insert(mControlPoints->begin() + index, new GNPoint(point));
}

void GNPointArray::replaceControlPoint(const GNPoint& point, uint32_t index) {
    if (!mControlPoints) {
        throw std::out_of_range("GNPointArray: no control points");
    }
    *mControlPoints->at(index) = point;
}

GNPoint GNPointArray::getControlPointAtIndex(uint32_t index) const {
    if (!mControlPoints) {
        throw std::out_of_range("GNPointArray: no control points");
    }
    // On an empty list count - 1 wraps to the largest index, which at() refuses.
    const uint32_t last = count() - 1;
    // An index past the end yields the last point: with 4 points, index 5 gives the one at index
    // 3.
    return *mControlPoints->at(index < last ? index : last);
}

void GNPointArray::removeControlPointAtIndex(uint32_t index) {
    if (!gnCheck(mControlPoints && index < mControlPoints->size(), "GNPointArray: index out of range")) {
        return;
    }
    // erase removes only the pointer, so the point itself is deleted first.
    delete (*mControlPoints)[index];
    mControlPoints->erase(mControlPoints->begin() + index);
}

uint32_t GNPointArray::count() const {
    return mControlPoints ? static_cast<uint32_t>(mControlPoints->size()) : 0;
}

GNPointArray* GNPointArray::reverse() const {
    GNPointArray* reversed = create(0);
    // Counts down to 1 and reads i - 1, since an unsigned i could not go below 0 to end the loop.
    for (uint32_t i = count(); i > 0; --i) {
        reversed->addControlPoint(*(*mControlPoints)[i - 1]);
    }
    return reversed;
}

void GNPointArray::reverseInline() {
    const uint32_t total = count();
    // Swaps the values and leaves the pointers in place. With 5 points it swaps 0 with 4 and 1
    // with 3; the middle one stays.
    for (uint32_t i = 0; i < total / 2; ++i) {
        std::swap(*(*mControlPoints)[i], *(*mControlPoints)[total - 1 - i]);
    }
}

// Takes ownership: the vector and its points must come from new, and the caller must not delete
// them.
void GNPointArray::setControlPoints(std::vector<GNPoint*>* controlPoints) {
    GNAssert(controlPoints != nullptr, "control points should not be NULL");
    // Freeing the list being handed back would leave it dangling.
    if (controlPoints == mControlPoints) {
        return;
    }
    freeControlPoints();
    mControlPoints = controlPoints;
}

GNObject* GNPointArray::copyWithZone(GNZone* zone) {
    (void)zone;
    // A deep copy with points of its own; unlike the result of create, it is not autoreleased.
    auto* copied = new GNPointArray();
    copied->initWithCapacity(0);
    for (uint32_t i = 0; i < count(); ++i) {
        copied->addControlPoint(*(*mControlPoints)[i]);
    }
    return copied;
}

GNPoint gnCardinalSplinePoint(const GNPointArray& points, float deltaT, float tension, float t) {
    uint32_t p = 0;
    float u = 0.0f;
    // The end of the curve is the last point with u = 1; the points after it clamp to the same
    // one, so the result is that point.
    if (t == 1.0f) {
        p = points.count() - 1;
        u = 1.0f;
    } else {
        // Splits t into a segment and the share u within it: with deltaT 0.25, t = 0.6 gives p = 2
        // and u = 0.4.
        p = static_cast<uint32_t>(t / deltaT);
        u = (t - deltaT * static_cast<float>(p)) / deltaT;
    }
    const GNPoint p0 = points.getControlPointAtIndex(p - 1);
    const GNPoint p1 = points.getControlPointAtIndex(p);
    const GNPoint p2 = points.getControlPointAtIndex(p + 1);
    const GNPoint p3 = points.getControlPointAtIndex(p + 2);
    // The weights below add up to 1. At u = 0 only p1 counts and at u = 1 only p2, so the curve
    // passes through its points. A tension of 1 makes s 0, which drops p0 and p3 and leaves
    // straight segments.
    const float s = (1.0f - tension) / 2.0f;
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float b1 = s * (2.0f * u2 - u3 - u);
    const float b2 = s * (u2 - u3) + (2.0f * u3 - 3.0f * u2 + 1.0f);
    const float b3 = s * (u3 - 2.0f * u2 + u) + (3.0f * u2 - 2.0f * u3);
    const float b4 = s * (u3 - u2);
    return GNPoint(b1 * p0.x + b2 * p1.x + b3 * p2.x + b4 * p3.x,
                   b1 * p0.y + b2 * p1.y + b3 * p2.y + b4 * p3.y);
}

} // namespace gannet
