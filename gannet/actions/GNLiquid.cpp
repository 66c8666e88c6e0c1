/*
 * Displaces the inner grid vertices in x and y by sine waves. Each offset is taken from the
 * vertex's original place, so the offsets of successive updates do not add up.
 */
#include "gannet/actions/GNLiquid.h"

#include <cmath>

namespace gannet {

GNLiquid::GNLiquid() = default;

GNLiquid::~GNLiquid() = default;

void GNLiquid::update(float t) {
    const float phase = wavePhase(t, mWaves);
    const float amount = strength();
    const uint32_t across = static_cast<uint32_t>(mGridSize.width);
    const uint32_t up = static_cast<uint32_t>(mGridSize.height);
    for (uint32_t i = 1; i < across; ++i) {
        for (uint32_t j = 1; j < up; ++j) {
            const GNPoint position(static_cast<float>(i), static_cast<float>(j));
            gnVertex3F v = originalVertex(position);
            const gnVertex3F original = v;
            // The phase varies with the place: vertices 100 units apart in x are one radian apart.
            v.x = original.x + std::sin(original.x * 0.01f + phase) * amount;
            v.y = original.y + std::sin(original.y * 0.01f + phase) * amount;
            setVertex(position, v);
        }
    }
}

} // namespace gannet
