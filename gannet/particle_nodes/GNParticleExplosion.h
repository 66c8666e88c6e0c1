/*
 * Declares a preset whose template base reads values() when it initialises.
 */
#pragma once

#include "gannet/particle_nodes/GNParticlePreset.h"

namespace gannet {

class GNParticleExplosion : public GNParticlePreset<GNParticleExplosion> {
public:
    static const GNParticlePresetValues& values();
};

} // namespace gannet
