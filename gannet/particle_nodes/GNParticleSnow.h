/*
 * Declares the snow preset, whose values() the base template reads during initialisation.
 */
#pragma once

#include "gannet/particle_nodes/GNParticlePreset.h"

namespace gannet {

class GNParticleSnow : public GNParticlePreset<GNParticleSnow> {
public:
    static const GNParticlePresetValues& values();
};

} // namespace gannet
