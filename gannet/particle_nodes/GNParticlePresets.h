#pragma once

// Eleven ready-made effects: quad particle systems that only set their property values, all drawing with
// the built-in spot texture (cached as "__firePngData"). Main thread only.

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

class GNParticleFire : public GNParticlePreset<GNParticleFire> {
public:
    static const GNParticlePresetValues& values();
};

class GNParticleFireworks : public GNParticlePreset<GNParticleFireworks> {
public:
    static const GNParticlePresetValues& values();
};

class GNParticleSun : public GNParticlePreset<GNParticleSun> {
public:
    static const GNParticlePresetValues& values();
};

class GNParticleGalaxy : public GNParticlePreset<GNParticleGalaxy> {
public:
    static const GNParticlePresetValues& values();
};

class GNParticleFlower : public GNParticlePreset<GNParticleFlower> {
public:
    static const GNParticlePresetValues& values();
};

class GNParticleMeteor : public GNParticlePreset<GNParticleMeteor> {
public:
    static const GNParticlePresetValues& values();
};

class GNParticleSpiral : public GNParticlePreset<GNParticleSpiral> {
public:
    static const GNParticlePresetValues& values();
};

class GNParticleExplosion : public GNParticlePreset<GNParticleExplosion> {
public:
    static const GNParticlePresetValues& values();
};

class GNParticleSmoke : public GNParticlePreset<GNParticleSmoke> {
public:
    static const GNParticlePresetValues& values();
};

class GNParticleSnow : public GNParticlePreset<GNParticleSnow> {
public:
    static const GNParticlePresetValues& values();
};

class GNParticleRain : public GNParticlePreset<GNParticleRain> {
public:
    static const GNParticlePresetValues& values();
};

} // namespace gannet
