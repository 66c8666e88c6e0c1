#include "service/skeleton/Curve.h"

namespace mvskeleton {

float Curve::apply(float fraction) const {
    switch (kind) {
    case Kind::Linear:
        return fraction;
    case Kind::Stepped:
        return 0.0f;
    case Kind::Bezier:
        break;
    }
    // x(s) rises from 0 to 1 with the control x values inside 0..1: halve towards the s that gives the
    // fraction, then read y there.
    auto at = [](float s, float p1, float p2) {
        const float inverse = 1.0f - s;
        return 3 * inverse * inverse * s * p1 + 3 * inverse * s * s * p2 + s * s * s;
    };
    float low = 0.0f;
    float high = 1.0f;
    for (int i = 0; i < 20; ++i) {
        const float middle = (low + high) / 2;
        if (at(middle, cx1, cx2) < fraction) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return at((low + high) / 2, cy1, cy2);
}

} // namespace mvskeleton
