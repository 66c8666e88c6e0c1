/*
 * Supplies the table for particles leaving the centre in all directions.
 */
#include "gannet/particle_nodes/GNParticleFlower.h"

namespace gannet {

using particle_preset::kBlack;
using particle_preset::kCentre;
using particle_preset::kNoColor;
using particle_preset::kNone;

const GNParticlePresetValues& GNParticleFlower::values() {
    // The negative radial acceleration pulls them back; 250 / 4 gives 62.5 a second.
    static const GNParticlePresetValues flower = {
        250, -1, kNone, 80, 10, -60, 0, true, 15, 0, 90, 360, kCentre, kNone, true, kNone, kNone, 4, 1, 30, 10,
        4, 0, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, kBlack, kNoColor, true, false};
    return flower;
}

} // namespace gannet
