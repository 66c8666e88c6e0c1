/*
 * Supplies the values for slow snow from the window's top edge. Ten flakes a second living about
 * 45 seconds keep roughly 450 of 700 alive.
 */
#include "gannet/particle_nodes/GNParticleSnow.h"

namespace gannet {

using particle_preset::kNoColor;
using particle_preset::kNone;

const GNParticlePresetValues& GNParticleSnow::values() {
    static const GNParticlePresetValues snow = {
        700, -1, GNPoint(0, -1), 5, 1, 0, 1, true, 0, 1, -90, 5, GNPoint(0.5f, 1), GNPoint(0, 10), true,
        GNPoint(0.5f, 0), kNone, 45, 15, 10, 5, 0, 10, {1, 1, 1, 1}, kNoColor, {1, 1, 1, 0}, kNoColor, false,
        false};
    return snow;
}

} // namespace gannet
