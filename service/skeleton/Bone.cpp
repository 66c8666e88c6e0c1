/*
 * Turns a bone's local pose into its world transform, building on its parent's, so parents have to
 * be updated before their children.
 */
#include "service/skeleton/Bone.h"

#include <cmath>

namespace mvskeleton {

void Bone::setToSetupPose() {
    x = mData.x;
    y = mData.y;
    rotation = mData.rotation;
    scaleX = mData.scaleX;
    scaleY = mData.scaleY;
}

void Bone::updateWorldTransform(float skeletonX, float skeletonY) {
    const float radians = rotation * kRadiansPerDegree;
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    // The local matrix scales first, then rotates.
    const float la = cosine * scaleX;
    const float lb = -sine * scaleY;
    const float lc = sine * scaleX;
    const float ld = cosine * scaleY;
    if (!mParent) {
        a = la;
        b = lb;
        c = lc;
        d = ld;
        worldX = x + skeletonX;
        worldY = y + skeletonY;
        return;
    }
    const Bone& parent = *mParent;
    // Under a parent at (10, 0) turned 90 degrees, with scale 1, a child at (5, 0) lands at (10,
    // 5).
    worldX = parent.a * x + parent.b * y + parent.worldX;
    worldY = parent.c * x + parent.d * y + parent.worldY;
    a = parent.a * la + parent.b * lc;
    b = parent.a * lb + parent.b * ld;
    c = parent.c * la + parent.d * lc;
    d = parent.c * lb + parent.d * ld;
}

float Bone::getWorldRotation() const {
    // (a, c) is the direction of the bone's x axis.
    return std::atan2(c, a) / kRadiansPerDegree;
}

} // namespace mvskeleton
