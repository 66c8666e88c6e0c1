/*
 * Declares the galaxy preset; creation and initialisation come from the base.
 */
#pragma once

#include "gannet/particle_nodes/GNParticlePreset.h"

namespace gannet {

class GNParticleGalaxy : public GNParticlePreset<GNParticleGalaxy> {
public:
    static const GNParticlePresetValues& values();
};

} // namespace gannet
