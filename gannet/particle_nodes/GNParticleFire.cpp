/*
 * Supplies the table for flames rising from near the bottom centre of the window.
 */
#include "gannet/particle_nodes/GNParticleFire.h"

namespace gannet {

using particle_preset::kBlack;
using particle_preset::kNoColor;
using particle_preset::kNone;

const GNParticlePresetValues& GNParticleFire::values() {
    // The default 250 particles over a rateDivisor of 3 give about 83 a second.
    static const GNParticlePresetValues fire = {
        250, -1, kNone, 60, 20, 0, 0, false, 0, 0, 90, 10, GNPoint(0.5f, 0), GNPoint(0, 60), true, kNone,
        GNPoint(40, 20), 3, 0.25f, 54, 10, 3, 0, {0.76f, 0.25f, 0.12f, 1}, kNoColor, kBlack, kNoColor, true,
        false};
    return fire;
}

} // namespace gannet
