/*
 * Declares the sun preset, whose values() the base template reads during initialisation.
 */
#pragma once

#include "gannet/particle_nodes/GNParticlePreset.h"

namespace gannet {

class GNParticleSun : public GNParticlePreset<GNParticleSun> {
public:
    static const GNParticlePresetValues& values();
};

} // namespace gannet
