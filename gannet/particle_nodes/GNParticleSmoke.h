/*
 * Declares the smoke preset, whose values() the base template reads during initialisation.
 */
#pragma once

#include "gannet/particle_nodes/GNParticlePreset.h"

namespace gannet {

class GNParticleSmoke : public GNParticlePreset<GNParticleSmoke> {
public:
    static const GNParticlePresetValues& values();
};

} // namespace gannet
