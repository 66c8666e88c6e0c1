/*
 * Supplies the values for a glowing ball of short-lived particles leaving in all directions, 350 a
 * second. Additive blending is chosen before the texture is set.
 */
#include "gannet/particle_nodes/GNParticleSun.h"

namespace gannet {

using particle_preset::kBlack;
using particle_preset::kCentre;
using particle_preset::kNoColor;
using particle_preset::kNone;

const GNParticlePresetValues& GNParticleSun::values() {
    static const GNParticlePresetValues sun = {
        350, -1, kNone, 20, 5, 0, 0, false, 0, 0, 90, 360, kCentre, kNone, true, kNone, kNone, 1, 0.5f, 30, 10,
        1, 0, {0.76f, 0.25f, 0.12f, 1}, kNoColor, kBlack, kNoColor, true, true};
    return sun;
}

} // namespace gannet
