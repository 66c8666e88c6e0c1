#pragma once

#include "service/skeleton/SkeletonData.h"

namespace mvskeleton {

// Degrees to radians, for the rotations of bones and of attachments.
inline constexpr float kRadiansPerDegree = 3.1415927f / 180.0f;

class Bone {
public:
    Bone(const BoneData& data, Bone* parent) : mData(data), mParent(parent) { setToSetupPose(); }

    void setToSetupPose();
    // From the parent's world transform, which must be current.
    void updateWorldTransform(float skeletonX, float skeletonY);
    // Degrees, counter-clockwise, of the bone's x axis in the skeleton's space.
    float getWorldRotation() const;

    const BoneData& getData() const { return mData; }
    Bone* getParent() const { return mParent; }

    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    // World transform: [a b; c d] and the position; a point (px, py) of the bone's space lies at
    // (a px + b py + worldX, c px + d py + worldY).
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float worldX = 0.0f;
    float worldY = 0.0f;

private:
    const BoneData& mData;
    Bone* mParent;
};

} // namespace mvskeleton
