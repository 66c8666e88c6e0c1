/*
 * Supplies the table for a glowing stream from the window's centre.
 */
#include "gannet/particle_nodes/GNParticleMeteor.h"

namespace gannet {

using particle_preset::kBlack;
using particle_preset::kCentre;
using particle_preset::kNoColor;
using particle_preset::kNone;

const GNParticlePresetValues& GNParticleMeteor::values() {
    // Gravity of (-200, 200) outweighs the speed of 15 and drags particles up and left.
    static const GNParticlePresetValues meteor = {
        150, -1, GNPoint(-200, 200), 15, 5, 0, 0, true, 0, 0, 90, 360, kCentre, kNone, true, kNone, kNone, 2, 1,
        60, 10, 2, 0, {0.2f, 0.4f, 0.7f, 1}, {0, 0, 0.2f, 0.1f}, kBlack, kNoColor, true, false};
    return meteor;
}

} // namespace gannet
