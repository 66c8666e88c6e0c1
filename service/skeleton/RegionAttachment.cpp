/*
 * Turns an atlas image's placement values into four corners in bone space, then carries them into
 * world space through a bone's transform. updateCorners does the trimming, scaling and rotation
 * once and caches the result with matching texture coordinates. computeWorldVertices then needs
 * just the cached corners, so a changed value shows after updateCorners has run again.
 */
#include "service/skeleton/RegionAttachment.h"

#include "service/skeleton/Atlas.h"
#include "service/skeleton/Bone.h"

#include <algorithm>
#include <cmath>

namespace mvskeleton {

void RegionAttachment::updateCorners() {
    if (!region) {
        return;
    }
    // Without an original size the packed size stands in, which means nothing was trimmed.
    const float originalWidth = region->originalWidth > 0 ? region->originalWidth : region->width;
    const float originalHeight = region->originalHeight > 0 ? region->originalHeight : region->height;
    const float regionScaleX = originalWidth > 0 ? width / originalWidth * scaleX : 0.0f;
    const float regionScaleY = originalHeight > 0 ? height / originalHeight * scaleY : 0.0f;
    // The trimmed image sits inside the untrimmed one, which is centred on the attachment. With
    // width and original width 64, offset 10, packed width 40 and scale 1, left is -32 + 10 = -22
    // and right is 18.
    const float left = -width / 2 * scaleX + region->offsetX * regionScaleX;
    const float bottom = -height / 2 * scaleY + region->offsetY * regionScaleY;
    const float right = left + region->width * regionScaleX;
    const float top = bottom + region->height * regionScaleY;
    const float radians = rotation * kRadiansPerDegree;
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    const float local[8] = {left, bottom, right, bottom, left, top, right, top};
    for (int i = 0; i < 4; ++i) {
        const float px = local[2 * i];
        const float py = local[2 * i + 1];
        corners[2 * i] = px * cosine - py * sine + x;
        corners[2 * i + 1] = px * sine + py * cosine + y;
    }
    // A rotated region is packed turned clockwise: its left edge runs along the packed top.
    const float u = region->u;
    const float v = region->v;
    const float u2 = region->u2;
    const float v2 = region->v2;
    const float plain[8] = {u, v2, u2, v2, u, v, u2, v};
    const float turned[8] = {u, v, u, v2, u2, v, u2, v2};
    std::copy(region->rotate ? turned : plain, (region->rotate ? turned : plain) + 8, textureCoordinates);
}

// The bone's world transform must be current; the result keeps the corner order of
// textureCoordinates.
void RegionAttachment::computeWorldVertices(const Bone& bone, float worldVertices[8]) const {
    for (int i = 0; i < 4; ++i) {
        const float px = corners[2 * i];
        const float py = corners[2 * i + 1];
        worldVertices[2 * i] = bone.a * px + bone.b * py + bone.worldX;
        worldVertices[2 * i + 1] = bone.c * px + bone.d * py + bone.worldY;
    }
}

} // namespace mvskeleton
