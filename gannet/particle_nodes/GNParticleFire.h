/*
 * Declares the fire preset, handing its table to the template base.
 */
#pragma once

#include "gannet/particle_nodes/GNParticlePreset.h"

namespace gannet {

class GNParticleFire : public GNParticlePreset<GNParticleFire> {
public:
    static const GNParticlePresetValues& values();
};

} // namespace gannet
