#pragma once

// The axis-aligned box around the bounding-box attachments a skeleton shows, in the skeleton's space.
// Plain data, used from one thread at a time.

#include <vector>

namespace mvskeleton {

class Skeleton;

class SkeletonBounds {
public:
    // From the current world transforms; empty when no slot shows a bounding box.
    void update(const Skeleton& skeleton);
    bool isEmpty() const { return mMinX > mMaxX; }
    // Edges included; false when empty.
    bool containsPoint(float x, float y) const;

    float getMinX() const { return mMinX; }
    float getMinY() const { return mMinY; }
    float getMaxX() const { return mMaxX; }
    float getMaxY() const { return mMaxY; }

private:
    float mMinX = 1.0f;
    float mMinY = 1.0f;
    float mMaxX = 0.0f;
    float mMaxY = 0.0f;
    std::vector<float> mWorldVertices;
};

} // namespace mvskeleton
