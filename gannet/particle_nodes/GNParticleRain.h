/*
 * Declares the rain preset, whose values() the base template reads during initialisation.
 */
#pragma once

#include "gannet/particle_nodes/GNParticlePreset.h"

namespace gannet {

class GNParticleRain : public GNParticlePreset<GNParticleRain> {
public:
    static const GNParticlePresetValues& values();
};

} // namespace gannet
