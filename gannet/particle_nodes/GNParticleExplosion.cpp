#include "gannet/particle_nodes/GNParticleExplosion.h"

namespace gannet {

using particle_preset::kCentre;
using particle_preset::kNone;

// The rate comes from the duration, not the life: 700 particles in a tenth of a second.
const GNParticlePresetValues& GNParticleExplosion::values() {
    static const GNParticlePresetValues explosion = {
        700, 0.1f, kNone, 70, 40, 0, 0, true, 0, 0, 90, 360, kCentre, kNone, true, kNone, kNone, 5, 2, 15, 10,
        0.1f, 0, {0.7f, 0.1f, 0.2f, 1}, {0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 0},
        false, false};
    return explosion;
}

} // namespace gannet
