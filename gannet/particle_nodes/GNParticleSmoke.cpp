/*
 * Supplies the values for grey smoke rising from the middle of the window's bottom edge. 200
 * particles over a divisor of 4 give 50 a second.
 */
#include "gannet/particle_nodes/GNParticleSmoke.h"

namespace gannet {

using particle_preset::kBlack;
using particle_preset::kNoColor;
using particle_preset::kNone;

const GNParticlePresetValues& GNParticleSmoke::values() {
    static const GNParticlePresetValues smoke = {
        200, -1, kNone, 25, 10, 0, 0, false, 0, 0, 90, 5, GNPoint(0.5f, 0), kNone, true, kNone, GNPoint(20, 0),
        4, 1, 60, 10, 4, 0, {0.8f, 0.8f, 0.8f, 1}, {0.02f, 0.02f, 0.02f, 0}, kBlack, kNoColor, false, false};
    return smoke;
}

} // namespace gannet
