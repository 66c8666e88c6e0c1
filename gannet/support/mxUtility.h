#pragma once

// Scalar type, constants and scalar helpers shared by the whole mx math library.

namespace gannet {

using mxScalar = float;

// Tolerance of the approximate comparisons; they are made in double precision.
constexpr double mxEpsilon = 1.0 / 64.0;
// The library's pi and degree factors are deliberately short: results must match them, not full precision.
constexpr mxScalar mxPI = 3.141592f;
constexpr mxScalar mxPIOver180 = 0.017453f;
constexpr mxScalar mxPIUnder180 = 57.29578f;

inline mxScalar mxSQR(mxScalar s) {
    return s * s;
}
inline mxScalar mxDegreesToRadians(mxScalar degrees) {
    return degrees * mxPIOver180;
}
inline mxScalar mxRadiansToDegrees(mxScalar radians) {
    return radians * mxPIUnder180;
}
inline mxScalar mxMin(mxScalar a, mxScalar b) {
    return a < b ? a : b;
}
inline mxScalar mxMax(mxScalar a, mxScalar b) {
    return a > b ? a : b;
}
inline bool mxAlmostEqual(mxScalar a, mxScalar b) {
    return (double(a) - mxEpsilon < double(b)) && (double(b) < double(a) + mxEpsilon);
}

} // namespace gannet
