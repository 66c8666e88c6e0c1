#pragma once

#include "gannet/base/GNGeometry.h"

namespace gannet {

// Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct GNAffineTransform {
    float a, b, c, d;
    float tx, ty;
};

inline constexpr GNAffineTransform GNAffineTransformIdentity{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

GNAffineTransform __GNAffineTransformMake(float a, float b, float c, float d, float tx, float ty);
GNAffineTransform GNAffineTransformMake(float a, float b, float c, float d, float tx, float ty);
GNAffineTransform GNAffineTransformMakeIdentity();

GNPoint __GNPointApplyAffineTransform(const GNPoint& point, const GNAffineTransform& t);
GNPoint GNPointApplyAffineTransform(const GNPoint& point, const GNAffineTransform& t);
// The translation does not apply to a size.
GNSize __GNSizeApplyAffineTransform(const GNSize& size, const GNAffineTransform& t);
GNSize GNSizeApplyAffineTransform(const GNSize& size, const GNAffineTransform& t);
// The axis-aligned bounding box of the four transformed corners.
GNRect GNRectApplyAffineTransform(const GNRect& rect, const GNAffineTransform& t);

// The translation is applied before t.
GNAffineTransform GNAffineTransformTranslate(const GNAffineTransform& t, float x, float y);
GNAffineTransform GNAffineTransformScale(const GNAffineTransform& t, float sx, float sy);
// Angle in radians.
GNAffineTransform GNAffineTransformRotate(const GNAffineTransform& t, float angle);
// t1 followed by t2.
GNAffineTransform GNAffineTransformConcat(const GNAffineTransform& t1, const GNAffineTransform& t2);
// Exact comparison of all six fields.
bool GNAffineTransformEqualToTransform(const GNAffineTransform& t1, const GNAffineTransform& t2);
// A singular transform gives infinities; the engine never inverts one.
GNAffineTransform GNAffineTransformInvert(const GNAffineTransform& t);

} // namespace gannet
