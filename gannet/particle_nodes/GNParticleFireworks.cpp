/*
 * Supplies the table for sparks shot upwards from the window's centre and pulled down by gravity.
 */
#include "gannet/particle_nodes/GNParticleFireworks.h"

namespace gannet {

using particle_preset::kCentre;
using particle_preset::kNone;

const GNParticlePresetValues& GNParticleFireworks::values() {
    // 1500 / 3.5 gives about 429 particles a second.
    static const GNParticlePresetValues fireworks = {
        1500, -1, GNPoint(0, -90), 180, 50, 0, 0, false, 0, 0, 90, 20, kCentre, kNone, false, kNone, kNone,
        3.5f, 1, 8, 2, 3.5f, 0, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0.1f}, {0.1f, 0.1f, 0.1f, 0.2f},
        {0.1f, 0.1f, 0.1f, 0.2f}, false, false};
    return fireworks;
}

} // namespace gannet
