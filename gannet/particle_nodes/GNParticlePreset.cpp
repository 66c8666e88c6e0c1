/*
 * Turns a preset's table into calls on a quad particle system and provides the texture the presets
 * share. The template base calls gnApplyParticlePreset once the system has been initialised; that
 * in turn fetches the texture, which is decoded only when the cache lacks it.
 */
#include "gannet/particle_nodes/GNParticlePreset.h"

#include "gannet/base/GNDirector.h"
#include "gannet/particle_nodes/GNParticleSpotImage.h"
#include "gannet/support/GNImage.h"
#include "gannet/textures/GNTextureCache.h"

namespace gannet {

namespace {

constexpr const char* kDefaultTextureKey = "__firePngData";

} // namespace

GNTexture2D* gnParticleDefaultTexture() {
    GNTextureCache* cache = GNTextureCache::sharedTextureCache();
    if (GNTexture2D* texture = cache->textureForKey(kDefaultTextureKey)) {
        return texture;
    }
    auto* image = new GNImage();
    GNTexture2D* texture = nullptr;
    // If decoding fails nothing is cached, so the next call tries again. The image is released on
    // both paths.
    if (image->initWithImageData(kGNParticleSpotImagePNG, static_cast<int>(kGNParticleSpotImagePNGSize),
                                 GNImage::kFmtPng, 0, 0, 8)) {
        texture = cache->addUIImage(image, kDefaultTextureKey);
    }
    image->release();
    return texture;
}

void gnApplyParticlePreset(GNParticleSystemQuad* system, const GNParticlePresetValues& values, unsigned int n) {
    // The blending is set once, either here or after the texture; with additiveFirst the additive
    // column is not read.
    if (values.additiveFirst) {
        system->setBlendAdditive(true);
    }
    const GNSize window = GNDirector::sharedDirector()->getWinSize();
    const auto inWindow = [&](const GNPoint& scale, const GNPoint& offset) {
        return GNPoint(window.width * scale.x + offset.x, window.height * scale.y + offset.y);
    };

    system->setDuration(values.duration);
    system->setEmitterMode(kGNParticleModeGravity);
    system->setGravity(values.gravity);
    system->setSpeed(values.speed);
    system->setSpeedVar(values.speedVar);
    system->setRadialAccel(values.radialAccel);
    system->setRadialAccelVar(values.radialAccelVar);
    // When the flag is false the system keeps the tangential values it had, which differs from
    // writing zeros.
    if (values.setsTangentialAccel) {
        system->setTangentialAccel(values.tangentialAccel);
        system->setTangentialAccelVar(values.tangentialAccelVar);
    }
    system->setAngle(values.angle);
    system->setAngleVar(values.angleVar);
    system->setPosition(inWindow(values.positionScale, values.positionOffset));
    if (values.setsPosVar) {
        system->setPosVar(inWindow(values.posVarScale, values.posVarOffset));
    }
    system->setLife(values.life);
    system->setLifeVar(values.lifeVar);
    system->setStartSize(values.startSize);
    system->setStartSizeVar(values.startSizeVar);
    system->setEndSize(kGNParticleStartSizeEqualToEndSize);
    // For 250 particles and a divisor of 3 the rate is about 83 a second. A fixedRate above 0 is
    // taken first, so a divisor of 0 is then not used.
    system->setEmissionRate(values.fixedRate > 0.0f ? values.fixedRate
                                                    : static_cast<float>(n) / values.rateDivisor);
    system->setStartColor(values.startColor);
    system->setStartColorVar(values.startColorVar);
    system->setEndColor(values.endColor);
    system->setEndColorVar(values.endColorVar);

    // Without a texture the remaining values still apply.
    if (GNTexture2D* texture = gnParticleDefaultTexture()) {
        system->setTexture(texture);
    }
    if (!values.additiveFirst) {
        system->setBlendAdditive(values.additive);
    }
}

} // namespace gannet
