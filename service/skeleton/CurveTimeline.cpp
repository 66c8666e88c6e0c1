/*
 * Interpolates between the keys around a time, eased by the earlier key's curve.
 */
#include "service/skeleton/CurveTimeline.h"

#include <algorithm>

namespace mvskeleton {

template <size_t Values>
bool CurveTimeline<Values>::valuesAt(float time, float values[Values], bool angles) const {
    const Key* key = this->keyAtOrBefore(time);
    if (!key) {
        return false;
    }
    const Key* next = key + 1;
    // Past the last key its values hold.
    if (next == this->keys.data() + this->keys.size()) {
        std::copy(key->values, key->values + Values, values);
        return true;
    }
    const float span = next->time - key->time;
    // Keys at 1 s and 3 s give 0.25 at 1.5 s; two keys at the same time give 1.
    const float fraction = span > 0 ? std::clamp((time - key->time) / span, 0.0f, 1.0f) : 1.0f;
    const float eased = key->curve.apply(fraction);
    for (size_t i = 0; i < Values; ++i) {
        float delta = next->values[i] - key->values[i];
        if (angles) {
            // From 170 to -170 degrees the turn is 20, not -340.
            delta = shortestTurn(delta);
        }
        values[i] = key->values[i] + delta * eased;
    }
    return true;
}

// The template's body is in this file, so each size in use needs a line here.
template class CurveTimeline<1>;
template class CurveTimeline<2>;
template class CurveTimeline<4>;

} // namespace mvskeleton
