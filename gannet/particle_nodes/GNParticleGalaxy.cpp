/*
 * Supplies the table for a swirl round the window's centre.
 */
#include "gannet/particle_nodes/GNParticleGalaxy.h"

namespace gannet {

using particle_preset::kBlack;
using particle_preset::kCentre;
using particle_preset::kNoColor;
using particle_preset::kNone;

const GNParticlePresetValues& GNParticleGalaxy::values() {
    // Inward radial and equally strong tangential acceleration bend the paths; 200 / 4 gives 50 a
    // second.
    static const GNParticlePresetValues galaxy = {
        200, -1, kNone, 60, 10, -80, 0, true, 80, 0, 90, 360, kCentre, kNone, true, kNone, kNone, 4, 1, 37, 10,
        4, 0, {0.12f, 0.25f, 0.76f, 1}, kNoColor, kBlack, kNoColor, true, false};
    return galaxy;
}

} // namespace gannet
