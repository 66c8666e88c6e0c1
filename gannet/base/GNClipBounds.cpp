#include "gannet/base/GNClipBounds.h"

#include "gannet/support/mxGLMatrix.h"
#include "gannet/support/mxMat4.h"

#include <algorithm>
#include <cmath>

namespace gannet {

namespace {

// How far beyond the viewport's edge a box is still kept, in normalised device units: the CPU's and the
// GL's arithmetic may round the same corner a little apart.
constexpr float kEdgeMargin = 1e-4f;

// The smallest and largest of a * x over x in [low, high].
void spanOf(float a, float low, float high, float* least, float* most) {
    const float first = a * low;
    const float second = a * high;
    *least = std::min(first, second);
    *most = std::max(first, second);
}

// Whether one axis of the box, offset + [low, high] in normalised device units, meets the viewport's [-1, 1].
bool meetsViewport(float offset, float low, float high) {
    return offset + high >= -1.0f - kEdgeMargin && offset + low <= 1.0f + kEdgeMargin;
}

} // namespace

GNClipBounds::GNClipBounds() {
    mxMat4 toClip;
    mxGLGetModelViewProjection(&toClip);
    const float* m = toClip.mat;
    // Column-major: clip w = m[3] x + m[7] y + m[11] z + m[15], with z = 0.
    const float w = m[15];
    if (m[3] != 0.0f || m[7] != 0.0f || !(w > 0.0f) || !std::isfinite(w)) {
        return;
    }
    mXx = m[0] / w;
    mXy = m[4] / w;
    mX0 = m[12] / w;
    mYx = m[1] / w;
    mYy = m[5] / w;
    mY0 = m[13] / w;
    mCulls = std::isfinite(mXx) && std::isfinite(mXy) && std::isfinite(mX0) && std::isfinite(mYx) &&
             std::isfinite(mYy) && std::isfinite(mY0);
}

bool GNClipBounds::mayShow(float minX, float minY, float maxX, float maxY) const {
    if (!mCulls) {
        return true;
    }
    float xLow, xHigh, yLow, yHigh;
    spanOf(mXx, minX, maxX, &xLow, &xHigh);
    spanOf(mXy, minY, maxY, &yLow, &yHigh);
    if (!meetsViewport(mX0, xLow + yLow, xHigh + yHigh)) {
        return false;
    }
    spanOf(mYx, minX, maxX, &xLow, &xHigh);
    spanOf(mYy, minY, maxY, &yLow, &yHigh);
    return meetsViewport(mY0, xLow + yLow, xHigh + yHigh);
}

} // namespace gannet
