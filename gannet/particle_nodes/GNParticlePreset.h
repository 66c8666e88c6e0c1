#pragma once

// The base of the ready-made effects (GNParticleFire and the others): quad particle systems that only set
// their property values, all drawing with the built-in spot texture (cached as "__firePngData"). Main
// thread only.

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNTypes.h"
#include "gannet/particle_nodes/GNParticleSystemQuad.h"

namespace gannet {

// One preset's values. Positions are window size x scale + offset, read from the director at
// initialisation; the emission rate is the particle count / rateDivisor, or fixedRate when that is above 0.
struct GNParticlePresetValues {
    unsigned int defaultParticles;
    float duration;
    GNPoint gravity;
    float speed, speedVar;
    float radialAccel, radialAccelVar;
    bool setsTangentialAccel;
    float tangentialAccel, tangentialAccelVar;
    float angle, angleVar;
    GNPoint positionScale, positionOffset;
    bool setsPosVar;
    GNPoint posVarScale, posVarOffset;
    float life, lifeVar;
    float startSize, startSizeVar;
    float rateDivisor, fixedRate;
    gnColor4F startColor, startColorVar, endColor, endColorVar;
    bool additive;
    // Additive blending before the texture is taken, so the blend update leaves opacityModifyRGB off.
    bool additiveFirst;
};

// The built-in texture, from the texture cache or decoded and cached on first use; null when it cannot be
// decoded.
GNTexture2D* gnParticleDefaultTexture();

// Sets a freshly initialised system's values, texture and blending from the preset for n particles.
void gnApplyParticlePreset(GNParticleSystemQuad* system, const GNParticlePresetValues& values, unsigned int n);

// Every preset: the quad system's initialisation, then the preset's values and the built-in texture.
template <typename Preset> class GNParticlePreset : public GNParticleSystemQuad {
public:
    static Preset* create() {
        return gnCreateAutoreleased<Preset>([](Preset* preset) { return preset->init(); });
    }
    static Preset* createWithTotalParticles(unsigned int numberOfParticles) {
        return gnCreateAutoreleased<Preset>(
            [&](Preset* preset) { return preset->initWithTotalParticles(numberOfParticles); });
    }

    bool init() override { return initWithTotalParticles(Preset::values().defaultParticles); }
    bool initWithTotalParticles(unsigned int numberOfParticles) override {
        if (!GNParticleSystemQuad::initWithTotalParticles(numberOfParticles)) {
            return false;
        }
        gnApplyParticlePreset(this, Preset::values(), numberOfParticles);
        return true;
    }

    GNTexture2D* getDefaultTexture() { return gnParticleDefaultTexture(); }
};

// Shorthands of the presets' tables. A table's columns: count, duration, gravity, speed, radial and
// tangential acceleration, angle, position, position variance, life, start size, rate, the four colours,
// blending.
namespace particle_preset {
inline constexpr gnColor4F kNoColor = {0, 0, 0, 0};
inline constexpr gnColor4F kBlack = {0, 0, 0, 1};
inline constexpr GNPoint kCentre(0.5f, 0.5f);
inline constexpr GNPoint kNone(0, 0);
} // namespace particle_preset

} // namespace gannet
