/*
 * Declares the fireworks preset; the base finds values() at compile time.
 */
#pragma once

#include "gannet/particle_nodes/GNParticlePreset.h"

namespace gannet {

class GNParticleFireworks : public GNParticlePreset<GNParticleFireworks> {
public:
    static const GNParticlePresetValues& values();
};

} // namespace gannet
