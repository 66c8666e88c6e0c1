/*
 * Supplies the values for rain falling from the window's top edge. At a fixed 20 particles a
 * second living 4.5 seconds, about 90 are alive together.
 */
#include "gannet/particle_nodes/GNParticleRain.h"

namespace gannet {

using particle_preset::kNoColor;
using particle_preset::kNone;

const GNParticlePresetValues& GNParticleRain::values() {
    static const GNParticlePresetValues rain = {
        1000, -1, GNPoint(10, -10), 130, 30, 0, 1, true, 0, 1, -90, 5, GNPoint(0.5f, 1), kNone, true,
        GNPoint(0.5f, 0), kNone, 4.5f, 0, 4, 2, 0, 20, {0.7f, 0.8f, 1, 1}, kNoColor, {0.7f, 0.8f, 1, 0.5f},
        kNoColor, false, false};
    return rain;
}

} // namespace gannet
