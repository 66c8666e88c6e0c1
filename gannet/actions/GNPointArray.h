#pragma once

// The control points of a spline: an ordered list of individually allocated points owned by the array.

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNObject.h"

#include <cstdint>
#include <vector>

namespace gannet {

class GNPointArray : public GNObject {
public:
    GNPointArray() = default;
    ~GNPointArray() override;

    // Autoreleased; the capacity is not used.
    static GNPointArray* create(uint32_t capacity);
    bool initWithCapacity(uint32_t capacity);

    void addControlPoint(const GNPoint& point);
    // Index count appends; a larger index is a range error (std::out_of_range).
    void insertControlPoint(const GNPoint& point, uint32_t index);
    // An index outside the list is a range error (std::out_of_range).
    void replaceControlPoint(const GNPoint& point, uint32_t index);
    // The point at min(index, count - 1); on an empty list a range error (std::out_of_range).
    GNPoint getControlPointAtIndex(uint32_t index) const;
    void removeControlPointAtIndex(uint32_t index);
    uint32_t count() const;

    // Autoreleased, the points in reverse order.
    GNPointArray* reverse() const;
    void reverseInline();

    std::vector<GNPoint*>* getControlPoints() const { return mControlPoints; }
    // Takes ownership of the list (null leaves the array empty) and frees the current one.
    void setControlPoints(std::vector<GNPoint*>* controlPoints);

    GNObject* copyWithZone(GNZone* zone) override;

private:
    void freeControlPoints();

    std::vector<GNPoint*>* mControlPoints = nullptr;
};

// The point at time t of a cardinal spline through the array's points (not empty), each segment lasting
// deltaT: t == 1 is the last point; segment p runs from point p to p + 1 with points p - 1 and p + 2 as
// neighbours, indices clamped to the array (p - 1 wraps round for the first segment).
GNPoint gnCardinalSplinePoint(const GNPointArray& points, float deltaT, float tension, float t);

} // namespace gannet
