/*
 * Declares the meteor preset, built by the base from values().
 */
#pragma once

#include "gannet/particle_nodes/GNParticlePreset.h"

namespace gannet {

class GNParticleMeteor : public GNParticlePreset<GNParticleMeteor> {
public:
    static const GNParticlePresetValues& values();
};

} // namespace gannet
