/*
 * Holds the value tables of eleven ready-made effects and the code that applies them. Initialising
 * a preset passes its table and the wanted particle count to gnApplyParticlePreset, which scales
 * positions to the window, works out the emission rate and sets the shared texture. Each table is
 * a function-local static, built on the first call and returned by reference, so all systems of
 * one preset read the same values.
 */
#include "gannet/particle_nodes/GNParticlePresets.h"

#include "gannet/base/GNDirector.h"
#include "gannet/particle_nodes/GNParticleSpotImage.h"
#include "gannet/support/GNImage.h"
#include "gannet/textures/GNTextureCache.h"

namespace gannet {

namespace {

// Lookup and insertion must use the same key, or the image would be decoded again on each call.
constexpr const char* kDefaultTextureKey = "__firePngData";
constexpr gnColor4F kNoColor = {0, 0, 0, 0};
constexpr gnColor4F kBlack = {0, 0, 0, 1};
// As a scale this puts the emitter in the middle of the window.
constexpr GNPoint kCentre(0.5f, 0.5f);
// As an offset it adds nothing; as a scale it makes the result independent of the window size.
constexpr GNPoint kNone(0, 0);

} // namespace

// Asks the cache first and decodes the embedded PNG only on a miss. A failed decoding leaves the
// cache unchanged and returns null.
GNTexture2D* gnParticleDefaultTexture() {
    GNTextureCache* cache = GNTextureCache::sharedTextureCache();
    if (GNTexture2D* texture = cache->textureForKey(kDefaultTextureKey)) {
        return texture;
    }
    auto* image = new GNImage();
    GNTexture2D* texture = nullptr;
    if (image->initWithImageData(kGNParticleSpotImagePNG, static_cast<int>(kGNParticleSpotImagePNGSize),
                                 GNImage::kFmtPng, 0, 0, 8)) {
        texture = cache->addUIImage(image, kDefaultTextureKey);
    }
    // The image serves only to make the texture, so the reference from new is dropped whether or
    // not decoding worked.
    image->release();
    return texture;
}

// Expects a system that is already initialised. The count n affects only the emission rate here;
// the system's own capacity was settled earlier.
void gnApplyParticlePreset(GNParticleSystemQuad* system, const GNParticlePresetValues& values, unsigned int n) {
    if (values.additiveFirst) {
        system->setBlendAdditive(true);
    }
    const GNSize window = GNDirector::sharedDirector()->getWinSize();
    // In a window of 480 x 320, the fire's scale (0.5, 0) and offset (0, 60) give the position
    // (240, 60).
    const auto inWindow = [&](const GNPoint& scale, const GNPoint& offset) {
        return GNPoint(window.width * scale.x + offset.x, window.height * scale.y + offset.y);
    };

    system->setDuration(values.duration);
    // Every preset runs in gravity mode, so the tables have no column for the mode.
    system->setEmitterMode(kGNParticleModeGravity);
    system->setGravity(values.gravity);
    system->setSpeed(values.speed);
    system->setSpeedVar(values.speedVar);
    system->setRadialAccel(values.radialAccel);
    system->setRadialAccelVar(values.radialAccelVar);
    // Meteor sets the flag with zeros and so writes them; fire clears it and leaves the system's
    // values alone.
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
    // Not a table column: in all presets a particle keeps its starting size.
    system->setEndSize(kGNParticleStartSizeEqualToEndSize);
    // The divisor usually equals the life, so that about n particles are alive at a time: 250 / 3
    // is about 83 a second, and over a life of 3 that makes 250 again. Snow and rain have a
    // divisor of 0 and depend on fixedRate being tested first.
    system->setEmissionRate(values.fixedRate > 0.0f ? values.fixedRate
                                                    : static_cast<float>(n) / values.rateDivisor);
    system->setStartColor(values.startColor);
    system->setStartColorVar(values.startColorVar);
    system->setEndColor(values.endColor);
    system->setEndColorVar(values.endColorVar);

    if (GNTexture2D* texture = gnParticleDefaultTexture()) {
        system->setTexture(texture);
    }
    // The counterpart of the first step: sets the blending after the texture, also when additive
    // is false.
    if (!values.additiveFirst) {
        system->setBlendAdditive(values.additive);
    }
}

// The columns: count, duration, gravity, speed, radial and tangential acceleration, angle, position,
// position variance, life, start size, rate, the four colours, blending.

const GNParticlePresetValues& GNParticleFire::values() {
    // The emitter sits 60 above the bottom edge and spreads by 40 across and 20 up and down,
    // whatever the window size.
    static const GNParticlePresetValues fire = {
        250, -1, kNone, 60, 20, 0, 0, false, 0, 0, 90, 10, GNPoint(0.5f, 0), GNPoint(0, 60), true, kNone,
        GNPoint(40, 20), 3, 0.25f, 54, 10, 3, 0, {0.76f, 0.25f, 0.12f, 1}, kNoColor, kBlack, kNoColor, true,
        false};
    return fire;
}

const GNParticlePresetValues& GNParticleFireworks::values() {
    // The flag before the last two points is false, so the position variance stays as the system
    // had it.
    static const GNParticlePresetValues fireworks = {
        1500, -1, GNPoint(0, -90), 180, 50, 0, 0, false, 0, 0, 90, 20, kCentre, kNone, false, kNone, kNone,
        3.5f, 1, 8, 2, 3.5f, 0, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0.1f}, {0.1f, 0.1f, 0.1f, 0.2f},
        {0.1f, 0.1f, 0.1f, 0.2f}, false, false};
    return fireworks;
}

const GNParticlePresetValues& GNParticleSun::values() {
    // The only table with additiveFirst set. With a divisor of 1, the rate equals the count: 350 a
    // second.
    static const GNParticlePresetValues sun = {
        350, -1, kNone, 20, 5, 0, 0, false, 0, 0, 90, 360, kCentre, kNone, true, kNone, kNone, 1, 0.5f, 30, 10,
        1, 0, {0.76f, 0.25f, 0.12f, 1}, kNoColor, kBlack, kNoColor, true, true};
    return sun;
}

const GNParticlePresetValues& GNParticleGalaxy::values() {
    // The radial -80 pulls inwards while the tangential 80 pushes sideways, which curves the paths
    // round the centre.
    static const GNParticlePresetValues galaxy = {
        200, -1, kNone, 60, 10, -80, 0, true, 80, 0, 90, 360, kCentre, kNone, true, kNone, kNone, 4, 1, 37, 10,
        4, 0, {0.12f, 0.25f, 0.76f, 1}, kNoColor, kBlack, kNoColor, true, false};
    return galaxy;
}

const GNParticlePresetValues& GNParticleFlower::values() {
    // Built like the galaxy, but with a weaker sideways push of 15 against an inward pull of 60.
    static const GNParticlePresetValues flower = {
        250, -1, kNone, 80, 10, -60, 0, true, 15, 0, 90, 360, kCentre, kNone, true, kNone, kNone, 4, 1, 30, 10,
        4, 0, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, kBlack, kNoColor, true, false};
    return flower;
}

const GNParticlePresetValues& GNParticleMeteor::values() {
    // The angle variance of 360 matters little beside the gravity, as the starting speed is only
    // 15.
    static const GNParticlePresetValues meteor = {
        150, -1, GNPoint(-200, 200), 15, 5, 0, 0, true, 0, 0, 90, 360, kCentre, kNone, true, kNone, kNone, 2, 1,
        60, 10, 2, 0, {0.2f, 0.4f, 0.7f, 1}, {0, 0, 0.2f, 0.1f}, kBlack, kNoColor, true, false};
    return meteor;
}

const GNParticlePresetValues& GNParticleSpiral::values() {
    // Speed, angle, life and size have no variance, so particles follow one another along the same
    // curve; only the starting colours differ. The rate is 500 / 12, about 42 a second.
    static const GNParticlePresetValues spiral = {
        500, -1, kNone, 150, 0, -380, 0, true, 45, 0, 90, 0, kCentre, kNone, true, kNone, kNone, 12, 0, 20, 0,
        12, 0, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0},
        false, false};
    return spiral;
}

// The rate comes from the duration, not the life: 700 particles in a tenth of a second.
const GNParticlePresetValues& GNParticleExplosion::values() {
    // The rate grows with the count: 700 / 0.1 is 7000 a second, and 70 particles would still
    // leave within the same tenth.
    static const GNParticlePresetValues explosion = {
        700, 0.1f, kNone, 70, 40, 0, 0, true, 0, 0, 90, 360, kCentre, kNone, true, kNone, kNone, 5, 2, 15, 10,
        0.1f, 0, {0.7f, 0.1f, 0.2f, 1}, {0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 0},
        false, false};
    return explosion;
}

const GNParticlePresetValues& GNParticleSmoke::values() {
    // Particles rise within 5 degrees of vertical from the bottom edge, spread 20 to either side,
    // at 200 / 4 = 50 a second.
    static const GNParticlePresetValues smoke = {
        200, -1, kNone, 25, 10, 0, 0, false, 0, 0, 90, 5, GNPoint(0.5f, 0), kNone, true, kNone, GNPoint(20, 0),
        4, 1, 60, 10, 4, 0, {0.8f, 0.8f, 0.8f, 1}, {0.02f, 0.02f, 0.02f, 0}, kBlack, kNoColor, false, false};
    return smoke;
}

const GNParticlePresetValues& GNParticleSnow::values() {
    // The emitter lies 10 above the top edge, and a variance of half the width to either side
    // covers the whole window. The fixed rate of 10 means that a larger count does not make the
    // snow denser.
    static const GNParticlePresetValues snow = {
        700, -1, GNPoint(0, -1), 5, 1, 0, 1, true, 0, 1, -90, 5, GNPoint(0.5f, 1), GNPoint(0, 10), true,
        GNPoint(0.5f, 0), kNone, 45, 15, 10, 5, 0, 10, {1, 1, 1, 1}, kNoColor, {1, 1, 1, 0}, kNoColor, false,
        false};
    return snow;
}

const GNParticlePresetValues& GNParticleRain::values() {
    // At a fixed 20 a second and a life of 4.5, about 90 particles are alive at once, whatever
    // larger count is asked for.
    static const GNParticlePresetValues rain = {
        1000, -1, GNPoint(10, -10), 130, 30, 0, 1, true, 0, 1, -90, 5, GNPoint(0.5f, 1), kNone, true,
        GNPoint(0.5f, 0), kNone, 4.5f, 0, 4, 2, 0, 20, {0.7f, 0.8f, 1, 1}, kNoColor, {0.7f, 0.8f, 1, 0.5f},
        kNoColor, false, false};
    return rain;
}

} // namespace gannet
