#pragma once

namespace mvskeleton {

// How a key's value moves towards the next key's.
struct Curve {
    enum class Kind { Linear, Stepped, Bezier };
    Kind kind = Kind::Linear;
    // The two inner control points of a cubic curve from (0, 0) to (1, 1); x kept within 0..1.
    float cx1 = 0.0f;
    float cy1 = 0.0f;
    float cx2 = 1.0f;
    float cy2 = 1.0f;

    // The eased fraction for a fraction of the time between two keys.
    float apply(float fraction) const;
};

} // namespace mvskeleton
