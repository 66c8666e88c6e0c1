/*
 * Declares the flower preset, which adds only its table of values.
 */
#pragma once

#include "gannet/particle_nodes/GNParticlePreset.h"

namespace gannet {

class GNParticleFlower : public GNParticlePreset<GNParticleFlower> {
public:
    static const GNParticlePresetValues& values();
};

} // namespace gannet
