/*
 * Supplies the values for a spiral: a strong inward pull of -380 bends particles launched at 150.
 * 500 particles over 12 give about 42 a second.
 */
#include "gannet/particle_nodes/GNParticleSpiral.h"

namespace gannet {

using particle_preset::kCentre;
using particle_preset::kNone;

const GNParticlePresetValues& GNParticleSpiral::values() {
    static const GNParticlePresetValues spiral = {
        500, -1, kNone, 150, 0, -380, 0, true, 45, 0, 90, 0, kCentre, kNone, true, kNone, kNone, 12, 0, 20, 0,
        12, 0, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0},
        false, false};
    return spiral;
}

} // namespace gannet
