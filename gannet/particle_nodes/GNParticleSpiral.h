/*
 * Declares the spiral preset, whose values() the base template reads during initialisation.
 */
#pragma once

#include "gannet/particle_nodes/GNParticlePreset.h"

namespace gannet {

class GNParticleSpiral : public GNParticlePreset<GNParticleSpiral> {
public:
    static const GNParticlePresetValues& values();
};

} // namespace gannet
