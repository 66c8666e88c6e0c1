/*
 * Simulates a particle emitter on the CPU: it is initialised from a count or a configuration
 * dictionary, then emits, ages and moves particles at each update. Live records fill the front of
 * one array, from 0 to mParticleCount - 1; a birth takes the next slot and a death moves the last
 * live record into the gap. update() passes each surviving particle to updateQuadWithParticle()
 * and ends an unbatched step with postStep(), both empty here for subclasses to fill.
 * Initialisation must come first, since it allocates the array and resets blending, mode and
 * position type, so custom values are set after it.
 */
#include "gannet/particle_nodes/GNParticleSystem.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNPointExtension.h"
#include "gannet/base/GNString.h"
#include "gannet/particle_nodes/GNParticleBatchNode.h"
#include "gannet/support/GNBase64.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNImage.h"
#include "gannet/support/GNLog.h"
#include "gannet/support/ZipUtils.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureCache.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace gannet {

namespace {

constexpr unsigned int kDefaultParticles = 150;
// Angles are configured in degrees and converted when a particle is born: 180 x 0.017453292 is
// about 3.14159.
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;
// The single-precision value of 1 / 2147483647.
constexpr float kRandomScale = 4.656613e-10f;
// Embedded textures are small pictures; a larger inflated image is taken for a decompression bomb.
constexpr size_t kEmbeddedImageLimit = 4 * 1024 * 1024;
constexpr size_t kEmbeddedImageHint = 64 * 1024;
// For textures whose colours are already multiplied by alpha, so the source is not scaled again.
constexpr gnBlendFunc kPremultipliedBlend = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
// For textures with plain colours: the blend itself multiplies them by alpha.
constexpr gnBlendFunc kStraightBlend = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
// Adds the alpha-scaled source to what is already drawn, so overlapping particles brighten.
constexpr gnBlendFunc kAdditiveBlend = {GL_SRC_ALPHA, GL_ONE};

// A fresh draw in [-1, 1] from the process-wide generator, which the particle classes never seed.
float randomMinus1To1() {
    // With a RAND_MAX of 2147483647, a draw of 0 gives -1 and the largest draw gives 1.
    return 2.0f * static_cast<float>(std::rand()) * kRandomScale - 1.0f;
}

// A base of 4 with variance 1 gives 3 to 5. The result can be negative, so callers that need a
// floor clamp it themselves.
float varied(float base, float variance) {
    return base + variance * randomMinus1To1();
}

bool sameBlend(const gnBlendFunc& a, const gnBlendFunc& b) {
    return a.src == b.src && a.dst == b.dst;
}

// Each channel gets its own draw, so the hue can shift as well as the brightness. Base 0.8 with
// variance 0.5 spans 0.3 to 1.3, and the clamp cuts that to 1.
gnColor4F variedColor(const gnColor4F& base, const gnColor4F& variance) {
    gnColor4F color;
    color.r = clampf(varied(base.r, variance.r), 0.0f, 1.0f);
    color.g = clampf(varied(base.g, variance.g), 0.0f, 1.0f);
    color.b = clampf(varied(base.b, variance.b), 0.0f, 1.0f);
    color.a = clampf(varied(base.a, variance.a), 0.0f, 1.0f);
    return color;
}

// Relies on valueForKey returning an object for an absent key too, as the result is used
// unchecked.
float floatFor(GNDictionary* dictionary, const char* key) {
    return dictionary->valueForKey(key)->floatValue();
}

// The prefix "startColor" reads "startColorRed", "startColorGreen", "startColorBlue" and
// "startColorAlpha".
gnColor4F colorFor(GNDictionary* dictionary, const char* prefix) {
    const std::string name(prefix);
    return {floatFor(dictionary, (name + "Red").c_str()), floatFor(dictionary, (name + "Green").c_str()),
            floatFor(dictionary, (name + "Blue").c_str()), floatFor(dictionary, (name + "Alpha").c_str())};
}

// The folder part of a name: through its last "/", or "" without one.
std::string folderOf(const std::string& name) {
    // The slash is kept so that a file name can be appended directly: "fx/fire.plist" gives "fx/".
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// Where the texture file is read: the name comes from the configuration, so it must stay in the folders
// files are read from. An absolute folder is the caller's own; only the file's part is checked then.
std::string textureFilePath(const std::string& name, const std::string& ownName) {
    if (!name.empty() && name[0] == '/') {
        if (GNFileUtils::isSafeDataFilename(ownName)) {
            return name;
        }
        // The empty path tells loadTexture() to skip the file and fall back to the embedded image.
        gnLogError("gannet: GNParticleSystem: %s leaves the configuration's folder", ownName.c_str());
        return std::string();
    }
    return GNFileUtils::sharedFileUtils()->fullPathForDataFilename(name.c_str());
}

// Decodes "textureImageData": base64 of a gzip or zlib compressed image. Null after the report that says
// which step failed.
GNImage* newEmbeddedImage(const GNString* text) {
    unsigned char* decoded = nullptr;
    const int decodedLength =
        base64Decode(reinterpret_cast<const unsigned char*>(text->getCString()), text->length(), &decoded);
    // The decoder may or may not have allocated a buffer when it fails; free() accepts null, so
    // both cases end the same way.
    if (decodedLength <= 0) {
        std::free(decoded);
        gnReportAssert("GNParticleSystem: error decoding textureImageData");
        return nullptr;
    }
    unsigned char* inflated = nullptr;
    const int inflatedLength = ZipUtils::gnInflateMemoryWithLimit(decoded, decodedLength, &inflated,
                                                                  static_cast<int>(kEmbeddedImageHint),
                                                                  kEmbeddedImageLimit);
    // The compressed bytes are finished with once inflated, so they are freed before the result is
    // checked and no later return has to do it.
    std::free(decoded);
    if (inflatedLength <= 0) {
        std::free(inflated);
        gnReportAssert("GNParticleSystem: error ungzipping textureImageData");
        return nullptr;
    }
    // The image starts with one reference. It passes to the caller on success and is released here
    // when decoding fails.
    auto* image = new GNImage();
    const bool decodedImage = image->initWithImageData(inflated, inflatedLength, GNImage::kFmtUnKnown, 0, 0, 8);
    std::free(inflated);
    if (!decodedImage) {
        image->release();
        gnReportAssert("GNParticleSystem: error init image with Data");
        return nullptr;
    }
    return image;
}

} // namespace

GNParticleSystem::GNParticleSystem() : mBlendFunc(kPremultipliedBlend) {}

// The records come from calloc(), hence free() and not delete.
GNParticleSystem::~GNParticleSystem() {
    std::free(mParticles);
    mParticles = nullptr;
}

GNParticleSystem* GNParticleSystem::create(const char* plistFile) {
    return gnCreateAutoreleased<GNParticleSystem>(
        [&](GNParticleSystem* system) { return system->initWithFile(plistFile); });
}

GNParticleSystem* GNParticleSystem::createWithTotalParticles(unsigned int numberOfParticles) {
    return gnCreateAutoreleased<GNParticleSystem>(
        [&](GNParticleSystem* system) { return system->initWithTotalParticles(numberOfParticles); });
}

bool GNParticleSystem::init() {
    return initWithTotalParticles(kDefaultParticles);
}

// Zeroed memory gives new records no life and quad index 0. calloc() also checks the size
// multiplication for overflow, and its null result is handled by initWithTotalParticles().
tGNParticle* GNParticleSystem::allocateParticles(unsigned int count) {
    return static_cast<tGNParticle*>(std::calloc(static_cast<size_t>(count), sizeof(tGNParticle)));
}

// May be called again on a used system. A refused count returns before anything is changed, so the
// earlier particle set stays usable; a failed allocation leaves the system with no records.
bool GNParticleSystem::initWithTotalParticles(unsigned int numberOfParticles) {
    if (numberOfParticles == 0 || numberOfParticles > kGNParticleSystemMaxParticles) {
        gnLogError("gannet: GNParticleSystem: %u particles is not between 1 and %u", numberOfParticles,
                   kGNParticleSystemMaxParticles);
        return false;
    }
    // Must run before mTotalParticles is overwritten, because the check compares the new count
    // with the old one.
    if (!fitsBatchRun(numberOfParticles)) {
        return false;
    }
    mTotalParticles = numberOfParticles;
    // Fresh records hold no live particle; a count left from an earlier set would reach past them.
    std::free(mParticles);
    mParticleCount = 0;
    mParticleIdx = 0;
    mParticles = allocateParticles(numberOfParticles);
    // Both counts drop to 0 together with the null array, so update() and addParticle() find no
    // slot to write to.
    if (!mParticles) {
        mAllocatedParticles = 0;
        mTotalParticles = 0;
        gnLogError("Particle system: not enough memory");
        return false;
    }
    mAllocatedParticles = numberOfParticles;
    // The zeroed records all point at quad 0; a system already in a batch needs a separate quad
    // for each.
    if (mBatchNode) {
        for (unsigned int i = 0; i < mTotalParticles; ++i) {
            mParticles[i].atlasIndex = i;
        }
    }
    // From here the settings return to their defaults, also on a second initialisation. Callers
    // such as initWithDictionary() therefore apply their own values afterwards.
    mIsActive = true;
    mBlendFunc = kPremultipliedBlend;
    mPositionType = kGNPositionTypeFree;
    mEmitterMode = kGNParticleModeGravity;
    mAutoRemoveOnFinish = false;
    // The scheduler drives update() from now on; update() cancels this itself when a finished
    // system removes itself.
    scheduleUpdateWithPriority(1);
    return true;
}

// An unbatched system passes with any count. A batched one of 100 particles may be initialised
// again with 100 or fewer, but 101 would run into quads beyond its own range.
bool GNParticleSystem::fitsBatchRun(unsigned int count) const {
    return gnCheck(!mBatchNode || count <= mTotalParticles,
                   "Particle: a batched system cannot grow beyond the quads its batch node reserved");
}

bool GNParticleSystem::initWithFile(const char* plistFile) {
    // A null name is treated as an empty one, since std::string cannot be built from null.
    const std::string name = plistFile ? plistFile : "";
    mPlistFile = GNFileUtils::sharedFileUtils()->fullPathForFilename(name.c_str());
    GNDictionary* dictionary = GNDictionary::createWithContentsOfFileThreadSafe(mPlistFile);
    if (!gnCheck(dictionary != nullptr, "Particles: file not found")) {
        return false;
    }
    // The folder of the name as given, not of the full path: texture names are resolved like the file's.
    const bool initialised = initWithDictionary(dictionary, folderOf(name).c_str());
    // This loader hands over a reference, so it is released here whether or not initialisation
    // succeeded, which is why the result is kept first.
    dictionary->release();
    return initialised;
}

bool GNParticleSystem::initWithDictionary(GNDictionary* dictionary) {
    return initWithDictionary(dictionary, "");
}

// The count comes first because initWithTotalParticles() resets several settings that the
// dictionary then replaces. The texture comes last because setting it adjusts the blend function
// read here. A false return after the count was accepted leaves the values read so far in place.
bool GNParticleSystem::initWithDictionary(GNDictionary* dictionary, const char* directory) {
    if (!gnCheck(dictionary != nullptr, "GNParticleSystem: no configuration")) {
        return false;
    }
    const int maxParticles = dictionary->valueForKey("maxParticles")->intValue();
    // Tested while still signed: cast to unsigned, -1 would become 4294967295.
    if (maxParticles <= 0) {
        gnLogError("gannet: GNParticleSystem: maxParticles %d is not a particle count", maxParticles);
        return false;
    }
    if (!initWithTotalParticles(static_cast<unsigned int>(maxParticles))) {
        return false;
    }

    mAngle = floatFor(dictionary, "angle");
    mAngleVar = floatFor(dictionary, "angleVariance");
    mDuration = floatFor(dictionary, "duration");
    // The factors are stored as OpenGL's own numbers, for example 770 for GL_SRC_ALPHA and 771 for
    // GL_ONE_MINUS_SRC_ALPHA.
    mBlendFunc.src = static_cast<uint32_t>(dictionary->valueForKey("blendFuncSource")->intValue());
    mBlendFunc.dst = static_cast<uint32_t>(dictionary->valueForKey("blendFuncDestination")->intValue());
    mStartColor = colorFor(dictionary, "startColor");
    mStartColorVar = colorFor(dictionary, "startColorVariance");
    mEndColor = colorFor(dictionary, "finishColor");
    mEndColorVar = colorFor(dictionary, "finishColorVariance");
    mStartSize = floatFor(dictionary, "startParticleSize");
    mStartSizeVar = floatFor(dictionary, "startParticleSizeVariance");
    mEndSize = floatFor(dictionary, "finishParticleSize");
    mEndSizeVar = floatFor(dictionary, "finishParticleSizeVariance");
    const float x = floatFor(dictionary, "sourcePositionx");
    const float y = floatFor(dictionary, "sourcePositiony");
    // Moves the node itself; mSourcePosition, the birth point inside the emitter, is left as it
    // was.
    setPosition(GNPoint(x, y));
    mPosVar.x = floatFor(dictionary, "sourcePositionVariancex");
    mPosVar.y = floatFor(dictionary, "sourcePositionVariancey");
    mStartSpin = floatFor(dictionary, "rotationStart");
    mStartSpinVar = floatFor(dictionary, "rotationStartVariance");
    mEndSpin = floatFor(dictionary, "rotationEnd");
    mEndSpinVar = floatFor(dictionary, "rotationEndVariance");

    // Decides which group of keys is read next. The fields of the other mode keep their earlier
    // values.
    mEmitterMode = dictionary->valueForKey("emitterType")->intValue();
    if (mEmitterMode == kGNParticleModeGravity) {
        mGravity.x = floatFor(dictionary, "gravityx");
        mGravity.y = floatFor(dictionary, "gravityy");
        mSpeed = floatFor(dictionary, "speed");
        mSpeedVar = floatFor(dictionary, "speedVariance");
        mRadialAccel = floatFor(dictionary, "radialAcceleration");
        mRadialAccelVar = floatFor(dictionary, "radialAccelVariance");
        mTangentialAccel = floatFor(dictionary, "tangentialAcceleration");
        mTangentialAccelVar = floatFor(dictionary, "tangentialAccelVariance");
        mRotationIsDir = dictionary->valueForKey("rotationIsDir")->boolValue();
    } else if (mEmitterMode == kGNParticleModeRadius) {
        // Particles start at the maximum radius and travel to the minimum, so a usual
        // configuration draws them inwards.
        mStartRadius = floatFor(dictionary, "maxRadius");
        mStartRadiusVar = floatFor(dictionary, "maxRadiusVariance");
        mEndRadius = floatFor(dictionary, "minRadius");
        mEndRadiusVar = 0.0f;
        mRotatePerSecond = floatFor(dictionary, "rotatePerSecond");
        mRotatePerSecondVar = floatFor(dictionary, "rotatePerSecondVariance");
    } else {
        gnReportAssert("Invalid emitterType in config file");
        return false;
    }

    // The rate derived below keeps the system about full: 100 particles living 2 seconds need 50
    // births a second. It is worked out once, so a later setLife() does not change it.
    mLife = floatFor(dictionary, "particleLifespan");
    mLifeVar = floatFor(dictionary, "particleLifespanVariance");
    // A life of 0 gives an infinite rate: every free record is filled at the next update.
    mEmissionRate = static_cast<float>(mTotalParticles) / mLife;

    // A batched system draws with its batch node's texture.
    if (mBatchNode) {
        return true;
    }
    // Off until a texture is set; updateBlendFunc() turns it on for premultiplied textures drawn
    // with the premultiplied blend.
    mOpacityModifyRGB = false;
    return loadTexture(dictionary, directory ? directory : "");
}

// Tries the named file first and uses the embedded image when the system still has no texture. A
// texture left from an earlier initialisation also counts, and the embedded one is then not
// decoded.
bool GNParticleSystem::loadTexture(GNDictionary* dictionary, const char* directory) {
    // Only the file's own name counts: it is looked for in the configuration's folder.
    const std::string configured = dictionary->valueForKey("textureFileName")->getCString();
    // Any folder in the configured name is dropped: "art/spot.png" with directory "fx/" becomes
    // "fx/spot.png".
    const size_t slash = configured.rfind('/');
    const std::string ownName = slash == std::string::npos ? configured : configured.substr(slash + 1);
    const std::string name = directory + ownName;

    if (!name.empty()) {
        const std::string path = textureFilePath(name, ownName);
        GNFileUtils* files = GNFileUtils::sharedFileUtils();
        // A missing file is no error yet, as the embedded image may replace it. The popups are
        // silenced for this one load and the previous setting is put back.
        const bool notify = files->isPopupNotify();
        files->setPopupNotify(false);
        GNTexture2D* texture = path.empty() ? nullptr : GNTextureCache::sharedTextureCache()->addImage(path.c_str());
        files->setPopupNotify(notify);
        if (texture) {
            setTexture(texture);
        }
    }

    const GNString* embedded = dictionary->valueForKey("textureImageData");
    if (!mTexture && embedded->length() > 0) {
        GNImage* image = newEmbeddedImage(embedded);
        if (!image) {
            return false;
        }
        // The image is added to the texture cache under the combined folder and file name.
        setTexture(GNTextureCache::sharedTextureCache()->addUIImage(image, name.c_str()));
        // Drops the reference taken over from newEmbeddedImage().
        image->release();
    }

    GNAssert(mTexture != nullptr, "GNParticleSystem: error loading the texture");
    return true;
}

// Emission and update

bool GNParticleSystem::isFull() const {
    return mParticleCount == mTotalParticles;
}

bool GNParticleSystem::addParticle() {
    // Tested with >= because setTotalParticles() can lower the total below the live count.
    if (mParticleCount >= mTotalParticles) {
        return false;
    }
    // The first free slot is the one after the live records. Its atlasIndex already names an
    // unused quad, and initParticle() must leave that field alone.
    initParticle(&mParticles[mParticleCount]);
    ++mParticleCount;
    return true;
}

// Draws a particle's starting values and turns each end value into a change per second, so
// update() just adds delta x dt. Settings changed later do not alter what is stored here.
// Positions are relative to the emitter.
void GNParticleSystem::initParticle(tGNParticle* particle) {
    particle->timeToLive = std::max(0.0f, varied(mLife, mLifeVar));

    particle->pos.x = varied(mSourcePosition.x, mPosVar.x);
    particle->pos.y = varied(mSourcePosition.y, mPosVar.y);

    // Both ends are clamped to 0..1 before the delta is taken. Alpha going from 1 to 0 over 4
    // seconds gives -0.25 a second.
    const gnColor4F start = variedColor(mStartColor, mStartColorVar);
    const gnColor4F end = variedColor(mEndColor, mEndColorVar);
    const float life = particle->timeToLive;
    particle->color = start;
    // A life of 0 gives infinite deltas; such a particle dies before they are applied.
    particle->deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                            (end.a - start.a) / life};

    const float startSize = std::max(0.0f, varied(mStartSize, mStartSizeVar));
    particle->size = startSize;
    // The marker is compared with the configured end size before variance; the particle then keeps
    // its own varied start size for life.
    if (mEndSize == kGNParticleStartSizeEqualToEndSize) {
        particle->deltaSize = 0.0f;
    } else {
        const float endSize = std::max(0.0f, varied(mEndSize, mEndSizeVar));
        particle->deltaSize = (endSize - startSize) / life;
    }

    const float startAngle = varied(mStartSpin, mStartSpinVar);
    const float endAngle = varied(mEndSpin, mEndSpinVar);
    particle->rotation = startAngle;
    particle->deltaRotation = (endAngle - startAngle) / life;

    // Remembers where the emitter was at birth, in world space or in the parent's space, so that
    // update() can cancel its later movement. Grouped particles follow the emitter and never read
    // startPos.
    if (mPositionType == kGNPositionTypeFree) {
        particle->startPos = convertToWorldSpace(GNPointZero);
    } else if (mPositionType == kGNPositionTypeRelative) {
        particle->startPos = mPosition;
    }

    const float angle = varied(mAngle, mAngleVar) * kDegreesToRadians;
    if (mEmitterMode == kGNParticleModeGravity) {
        const float speed = varied(mSpeed, mSpeedVar);
        // Splits speed along the launch direction: 90 degrees at speed 100 gives about (0, 100).
        particle->dir = GNPoint(std::cos(angle) * speed, std::sin(angle) * speed);
        particle->radialAccel = varied(mRadialAccel, mRadialAccelVar);
        particle->tangentialAccel = varied(mTangentialAccel, mTangentialAccelVar);
        if (mRotationIsDir) {
            // Replaces the start spin with the launch direction. The sign is flipped because node
            // rotation runs clockwise while angles run counter-clockwise; a launch straight up
            // gives -90.
            particle->rotation = -gnpToAngle(particle->dir) * kRadiansToDegrees;
        }
    } else {
        const float startRadius = varied(mStartRadius, mStartRadiusVar);
        // Drawn whether it is used or not, so the sequence of draws does not depend on endRadius.
        const float endRadius = varied(mEndRadius, mEndRadiusVar);
        particle->radius = startRadius;
        particle->deltaRadius =
            mEndRadius == kGNParticleStartRadiusEqualToEndRadius ? 0.0f : (endRadius - startRadius) / life;
        particle->angle = angle;
        // Holds radians per second despite the field's name: 180 degrees is stored as about 3.14.
        // update() adds it to an angle in radians.
        particle->degreesPerSecond = varied(mRotatePerSecond, mRotatePerSecondVar) * kDegreesToRadians;
    }
}

// Ends emission only; live particles play out their lives. Clearing the counter stops saved-up
// time from causing births after a restart.
void GNParticleSystem::stopSystem() {
    mIsActive = false;
    mElapsed = mDuration;
    mEmitCounter = 0.0f;
}

// Restarts emission and ends the lives of the current particles. Their records are not freed here
// but by the next update() of a visible system, which also returns their quads in a batch.
void GNParticleSystem::resetSystem() {
    mIsActive = true;
    mElapsed = 0.0f;
    for (mParticleIdx = 0; mParticleIdx < mParticleCount; ++mParticleIdx) {
        mParticles[mParticleIdx].timeToLive = 0.0f;
    }
}

// A step of zero recalculates the drawn positions, for instance after the emitter moved, without
// ageing or moving particles.
void GNParticleSystem::updateWithNoTime() {
    update(0.0f);
}

// Emits first, then ages, moves and removes particles, and finally calls postStep() when
// unbatched. New particles take part in the same step, so they too age by dt at once.
void GNParticleSystem::update(float dt) {
    // A rate of 0 would divide by zero. Skipping the block also halts the elapsed time, so a timed
    // system does not end while its rate is 0.
    if (mIsActive && mEmissionRate != 0.0f) {
        // Seconds between births. At 50 a second this is 0.02, so a step of 0.05 emits two and
        // carries 0.01 over. An infinite rate gives 0, and the loop below then ends when the
        // system is full.
        const float rate = 1.0f / mEmissionRate;
        // A full system does not save up time, so it resumes without a burst.
        if (mParticleCount < mTotalParticles) {
            mEmitCounter += dt;
        }
        while (mParticleCount < mTotalParticles && mEmitCounter > rate) {
            addParticle();
            mEmitCounter -= rate;
        }
        mElapsed += dt;
        // The stop comes at the first step that passes the duration, after that step's births.
        if (mDuration != kGNParticleDurationInfinity && mDuration < mElapsed) {
            stopSystem();
        }
    }

    mParticleIdx = 0;
    // Must be in the same space as the startPos recorded at birth, or the difference taken below
    // would mean nothing.
    GNPoint currentPosition = GNPointZero;
    if (mPositionType == kGNPositionTypeFree) {
        currentPosition = convertToWorldSpace(GNPointZero);
    } else if (mPositionType == kGNPositionTypeRelative) {
        currentPosition = mPosition;
    }

    // A hidden system still emits until it is full, but its particles neither age nor move until
    // it is shown again.
    if (mVisible) {
        while (mParticleIdx < mParticleCount) {
            tGNParticle* p = &mParticles[mParticleIdx];
            p->timeToLive -= dt;
            if (p->timeToLive > 0.0f) {
                if (mEmitterMode == kGNParticleModeGravity) {
                    GNPoint radial = GNPointZero;
                    // A particle exactly on the emitter's origin has no outward direction, so its
                    // radial and tangential acceleration are zero for this step.
                    if (p->pos.x != 0.0f || p->pos.y != 0.0f) {
                        radial = gnpNormalize(p->pos);
                    }
                    // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0,
                    // 1).
                    GNPoint tangential(-radial.y, radial.x);
                    radial = radial * p->radialAccel;
                    tangential = tangential * p->tangentialAccel;
                    const GNPoint acceleration = radial + tangential + mGravity;
                    // Velocity changes before position, so the new velocity already counts. From
                    // rest, with gravity -10 and a step of 0.1, dir.y becomes -1 and the particle
                    // drops 0.1.
                    p->dir = p->dir + acceleration * dt;
                    p->pos = p->pos + p->dir * dt;
                } else {
                    // Position is rebuilt from angle and radius, so the source position and its
                    // variance have no effect in this mode. The minus signs put angle 0 to the
                    // left: radius 10 gives (-10, 0).
                    p->angle += p->degreesPerSecond * dt;
                    p->radius += p->deltaRadius * dt;
                    p->pos = GNPoint(-std::cos(p->angle) * p->radius, -std::sin(p->angle) * p->radius);
                }
                p->color.r += p->deltaColor.r * dt;
                p->color.g += p->deltaColor.g * dt;
                p->color.b += p->deltaColor.b * dt;
                p->color.a += p->deltaColor.a * dt;
                // The floor stops rounding from pushing a shrinking particle below size 0.
                p->size = std::max(0.0f, p->size + p->deltaSize * dt);
                p->rotation += p->deltaRotation * dt;

                GNPoint drawn = p->pos;
                // Takes back the emitter's movement since birth. Born at x 100 with the emitter
                // now at 130, a particle at local x 5 is drawn at -25, which still appears at 105.
                if (mPositionType != kGNPositionTypeGrouped) {
                    drawn = p->pos - (currentPosition - p->startPos);
                }
                // Batched quads are not moved by this node's own transform, so its position is
                // added here.
                if (mBatchNode) {
                    drawn = drawn + mPosition;
                }
                updateQuadWithParticle(p, drawn);
                // Advances past survivors only. After a death the same index is visited again,
                // because it now holds the record moved from the end.
                ++mParticleIdx;
                continue;
            }

            // The last live record takes the dead one's place; the dead quad index goes to the freed slot.
            const unsigned int deadAtlasIndex = p->atlasIndex;
            const unsigned int last = mParticleCount - 1;
            if (mParticleIdx != last) {
                *p = mParticles[last];
            }
            // Swaps quad indexes so that no two records share one. With three live records on
            // quads 0, 1 and 2, the death of record 0 moves quad 2 to slot 0 and leaves quad 0 on
            // freed slot 2.
            if (mBatchNode) {
                mBatchNode->disableParticle(mAtlasIndex + deadAtlasIndex);
                mParticles[last].atlasIndex = deadAtlasIndex;
            }
            --mParticleCount;
            // Checked just after a death, so a system that never emitted is not removed. The test
            // is on the live count alone, whether or not emission has stopped.
            if (mParticleCount == 0 && mAutoRemoveOnFinish) {
                unscheduleUpdate();
                if (mParent) {
                    mParent->removeChild(this, true);
                }
                // Removal may have released the last reference to this object, so no member may be
                // touched after it.
                return;
            }
        }
    }

    // In a batch the shared quads belong to the batch node, so this system has no step of its own
    // to finish.
    if (!mBatchNode) {
        postStep();
    }
}

// Does nothing here; subclasses write the particle's quad from the record and the final position.
void GNParticleSystem::updateQuadWithParticle(tGNParticle* particle, const GNPoint& newPosition) {
    (void)particle;
    (void)newPosition;
}

void GNParticleSystem::postStep() {}

// Accessors

GNParticleBatchNode* GNParticleSystem::getBatchNode() const {
    return mBatchNode;
}

// Joining a batch numbers the quads from 0 again, one for each record. Leaving keeps the old
// numbers, which are replaced on the next join.
void GNParticleSystem::setBatchNode(GNParticleBatchNode* batchNode) {
    if (mBatchNode == batchNode) {
        return;
    }
    mBatchNode = batchNode;
    if (batchNode) {
        for (unsigned int i = 0; i < mTotalParticles; ++i) {
            mParticles[i].atlasIndex = i;
        }
    }
}

unsigned int GNParticleSystem::getAtlasIndex() const {
    return mAtlasIndex;
}

// The first quad of this system's range in the batch. Each record's atlasIndex is added to it: 200
// and 3 address quad 203.
void GNParticleSystem::setAtlasIndex(unsigned int atlasIndex) {
    mAtlasIndex = atlasIndex;
}

unsigned int GNParticleSystem::getParticleCount() const {
    return mParticleCount;
}

float GNParticleSystem::getDuration() const {
    return mDuration;
}

// kGNParticleDurationInfinity makes update() skip the time check, so emission goes on until
// stopSystem().
void GNParticleSystem::setDuration(float duration) {
    mDuration = duration;
}

const GNPoint& GNParticleSystem::getSourcePosition() const {
    return mSourcePosition;
}

// Moves the birth point inside the emitter, not the node; particles already alive are unaffected.
void GNParticleSystem::setSourcePosition(const GNPoint& sourcePosition) {
    mSourcePosition = sourcePosition;
}

const GNPoint& GNParticleSystem::getPosVar() const {
    return mPosVar;
}

void GNParticleSystem::setPosVar(const GNPoint& posVar) {
    mPosVar = posVar;
}

float GNParticleSystem::getLife() const {
    return mLife;
}

// Applies to particles born from now on. The emission rate is not recalculated, so set it as well
// to keep the system evenly filled.
void GNParticleSystem::setLife(float life) {
    mLife = life;
}

float GNParticleSystem::getLifeVar() const {
    return mLifeVar;
}

void GNParticleSystem::setLifeVar(float lifeVar) {
    mLifeVar = lifeVar;
}

float GNParticleSystem::getAngle() const {
    return mAngle;
}

// In degrees, with 0 to the right and 90 upwards in gravity mode.
void GNParticleSystem::setAngle(float angle) {
    mAngle = angle;
}

float GNParticleSystem::getAngleVar() const {
    return mAngleVar;
}

void GNParticleSystem::setAngleVar(float angleVar) {
    mAngleVar = angleVar;
}

namespace {

// The mode-specific accessors report a mode mismatch and still read or write the value.
template <typename Value> Value& gravityValue(int mode, Value& value) {
    // Returns a reference so that one helper serves both getters and setters.
    GNAssert(mode == kGNParticleModeGravity, "Particle Mode should be Gravity");
    return value;
}

template <typename Value> Value& radiusValue(int mode, Value& value) {
    GNAssert(mode == kGNParticleModeRadius, "Particle Mode should be Radius");
    return value;
}

} // namespace

const GNPoint& GNParticleSystem::getGravity() {
    return gravityValue(mEmitterMode, mGravity);
}

// Read at each update, so a change bends the paths of live particles too.
void GNParticleSystem::setGravity(const GNPoint& gravity) {
    gravityValue(mEmitterMode, mGravity) = gravity;
}

float GNParticleSystem::getSpeed() {
    return gravityValue(mEmitterMode, mSpeed);
}

// Read at birth, so live particles keep the velocity they have.
void GNParticleSystem::setSpeed(float speed) {
    gravityValue(mEmitterMode, mSpeed) = speed;
}

float GNParticleSystem::getSpeedVar() {
    return gravityValue(mEmitterMode, mSpeedVar);
}

void GNParticleSystem::setSpeedVar(float speedVar) {
    gravityValue(mEmitterMode, mSpeedVar) = speedVar;
}

float GNParticleSystem::getTangentialAccel() {
    return gravityValue(mEmitterMode, mTangentialAccel);
}

void GNParticleSystem::setTangentialAccel(float tangentialAccel) {
    gravityValue(mEmitterMode, mTangentialAccel) = tangentialAccel;
}

float GNParticleSystem::getTangentialAccelVar() {
    return gravityValue(mEmitterMode, mTangentialAccelVar);
}

void GNParticleSystem::setTangentialAccelVar(float tangentialAccelVar) {
    gravityValue(mEmitterMode, mTangentialAccelVar) = tangentialAccelVar;
}

float GNParticleSystem::getRadialAccel() {
    return gravityValue(mEmitterMode, mRadialAccel);
}

// Copied into each record at birth, unlike gravity. Negative values pull particles towards the
// emitter's origin.
void GNParticleSystem::setRadialAccel(float radialAccel) {
    gravityValue(mEmitterMode, mRadialAccel) = radialAccel;
}

float GNParticleSystem::getRadialAccelVar() {
    return gravityValue(mEmitterMode, mRadialAccelVar);
}

void GNParticleSystem::setRadialAccelVar(float radialAccelVar) {
    gravityValue(mEmitterMode, mRadialAccelVar) = radialAccelVar;
}

bool GNParticleSystem::getRotationIsDir() {
    return gravityValue(mEmitterMode, mRotationIsDir);
}

// Has its effect when a particle is born; rotation does not follow the path as it curves
// afterwards.
void GNParticleSystem::setRotationIsDir(bool rotationIsDir) {
    gravityValue(mEmitterMode, mRotationIsDir) = rotationIsDir;
}

float GNParticleSystem::getStartRadius() {
    return radiusValue(mEmitterMode, mStartRadius);
}

void GNParticleSystem::setStartRadius(float startRadius) {
    radiusValue(mEmitterMode, mStartRadius) = startRadius;
}

float GNParticleSystem::getStartRadiusVar() {
    return radiusValue(mEmitterMode, mStartRadiusVar);
}

void GNParticleSystem::setStartRadiusVar(float startRadiusVar) {
    radiusValue(mEmitterMode, mStartRadiusVar) = startRadiusVar;
}

float GNParticleSystem::getEndRadius() {
    return radiusValue(mEmitterMode, mEndRadius);
}

// kGNParticleStartRadiusEqualToEndRadius keeps each particle at the radius it was born with.
void GNParticleSystem::setEndRadius(float endRadius) {
    radiusValue(mEmitterMode, mEndRadius) = endRadius;
}

float GNParticleSystem::getEndRadiusVar() {
    return radiusValue(mEmitterMode, mEndRadiusVar);
}

void GNParticleSystem::setEndRadiusVar(float endRadiusVar) {
    radiusValue(mEmitterMode, mEndRadiusVar) = endRadiusVar;
}

float GNParticleSystem::getRotatePerSecond() {
    return radiusValue(mEmitterMode, mRotatePerSecond);
}

// In degrees; initParticle() converts the value to radians for the record.
void GNParticleSystem::setRotatePerSecond(float degrees) {
    radiusValue(mEmitterMode, mRotatePerSecond) = degrees;
}

float GNParticleSystem::getRotatePerSecondVar() {
    return radiusValue(mEmitterMode, mRotatePerSecondVar);
}

void GNParticleSystem::setRotatePerSecondVar(float degrees) {
    radiusValue(mEmitterMode, mRotatePerSecondVar) = degrees;
}

bool GNParticleSystem::isActive() const {
    return mIsActive;
}

bool GNParticleSystem::isBlendAdditive() const {
    return sameBlend(mBlendFunc, kAdditiveBlend);
}

// Writes the blend directly, without updateBlendFunc(), so mOpacityModifyRGB stays as it was.
// Order therefore matters: additive set before the texture leaves the flag off, while set after it
// the flag keeps what the texture gave.
void GNParticleSystem::setBlendAdditive(bool additive) {
    if (additive) {
        mBlendFunc = kAdditiveBlend;
    } else if (mTexture && !mTexture->hasPremultipliedAlpha()) {
        mBlendFunc = kStraightBlend;
    } else {
        // Also the choice without a texture; setTexture() switches to the straight blend if the
        // texture turns out not to be premultiplied.
        mBlendFunc = kPremultipliedBlend;
    }
}

float GNParticleSystem::getStartSize() const {
    return mStartSize;
}

void GNParticleSystem::setStartSize(float startSize) {
    mStartSize = startSize;
}

float GNParticleSystem::getStartSizeVar() const {
    return mStartSizeVar;
}

void GNParticleSystem::setStartSizeVar(float startSizeVar) {
    mStartSizeVar = startSizeVar;
}

float GNParticleSystem::getEndSize() const {
    return mEndSize;
}

// kGNParticleStartSizeEqualToEndSize keeps the size constant and makes the end variance
// irrelevant.
void GNParticleSystem::setEndSize(float endSize) {
    mEndSize = endSize;
}

float GNParticleSystem::getEndSizeVar() const {
    return mEndSizeVar;
}

void GNParticleSystem::setEndSizeVar(float endSizeVar) {
    mEndSizeVar = endSizeVar;
}

const gnColor4F& GNParticleSystem::getStartColor() const {
    return mStartColor;
}

// Stored as given; clamping to 0..1 happens at birth, after the variance is added.
void GNParticleSystem::setStartColor(const gnColor4F& color) {
    mStartColor = color;
}

const gnColor4F& GNParticleSystem::getStartColorVar() const {
    return mStartColorVar;
}

void GNParticleSystem::setStartColorVar(const gnColor4F& color) {
    mStartColorVar = color;
}

const gnColor4F& GNParticleSystem::getEndColor() const {
    return mEndColor;
}

void GNParticleSystem::setEndColor(const gnColor4F& color) {
    mEndColor = color;
}

const gnColor4F& GNParticleSystem::getEndColorVar() const {
    return mEndColorVar;
}

void GNParticleSystem::setEndColorVar(const gnColor4F& color) {
    mEndColorVar = color;
}

float GNParticleSystem::getStartSpin() const {
    return mStartSpin;
}

void GNParticleSystem::setStartSpin(float spin) {
    mStartSpin = spin;
}

float GNParticleSystem::getStartSpinVar() const {
    return mStartSpinVar;
}

void GNParticleSystem::setStartSpinVar(float spin) {
    mStartSpinVar = spin;
}

float GNParticleSystem::getEndSpin() const {
    return mEndSpin;
}

void GNParticleSystem::setEndSpin(float spin) {
    mEndSpin = spin;
}

float GNParticleSystem::getEndSpinVar() const {
    return mEndSpinVar;
}

void GNParticleSystem::setEndSpinVar(float spin) {
    mEndSpinVar = spin;
}

float GNParticleSystem::getEmissionRate() const {
    return mEmissionRate;
}

// In particles per second. 0 pauses emission together with the duration clock.
void GNParticleSystem::setEmissionRate(float rate) {
    mEmissionRate = rate;
}

unsigned int GNParticleSystem::getTotalParticles() const {
    return mTotalParticles;
}

// Works within the records already allocated: a system of 100 can drop to 60 and return to 100.
// When the total falls below the live count, the surplus particles live on and births wait until
// there is room.
void GNParticleSystem::setTotalParticles(unsigned int totalParticles) {
    if (!gnCheck(totalParticles <= mAllocatedParticles,
                 "Particle: resizing particle array only supported for quads")) {
        return;
    }
    mTotalParticles = totalParticles;
}

GNTexture2D* GNParticleSystem::getTexture() const {
    return mTexture;
}

// Setting the same texture again returns early and so keeps a blend or opacity flag chosen since.
void GNParticleSystem::setTexture(GNTexture2D* texture) {
    if (mTexture == texture) {
        return;
    }
    mTexture = texture;
    updateBlendFunc();
}

gnBlendFunc GNParticleSystem::getBlendFunc() const {
    return mBlendFunc;
}

void GNParticleSystem::setBlendFunc(gnBlendFunc blendFunc) {
    if (sameBlend(mBlendFunc, blendFunc)) {
        return;
    }
    // The stored value can differ from the one passed: the premultiplied blend becomes the
    // straight one for a texture that is not premultiplied.
    mBlendFunc = blendFunc;
    updateBlendFunc();
}

// Matches the blend to the texture. Premultiplied colours need opacity to scale their RGB too,
// hence the flag; plain colours get the straight blend instead. Any other blend is kept, with the
// flag off.
void GNParticleSystem::updateBlendFunc() {
    GNAssert(mBatchNode == nullptr, "Can't change blending functions when the particle is being batched");
    // Without a texture the alpha format is unknown; setTexture() runs this again once there is
    // one.
    if (!mTexture) {
        return;
    }
    mOpacityModifyRGB = false;
    if (sameBlend(mBlendFunc, kPremultipliedBlend)) {
        if (mTexture->hasPremultipliedAlpha()) {
            mOpacityModifyRGB = true;
        } else {
            mBlendFunc = kStraightBlend;
        }
    }
}

bool GNParticleSystem::isOpacityModifyRGB() const {
    return mOpacityModifyRGB;
}

// Holds until the next real change of texture or blend function, which works the flag out again.
void GNParticleSystem::setOpacityModifyRGB(bool opacityModifyRGB) {
    mOpacityModifyRGB = opacityModifyRGB;
}

int GNParticleSystem::getPositionType() const {
    return mPositionType;
}

// Best chosen before particles are emitted: live records keep a startPos measured in the space of
// the former type.
void GNParticleSystem::setPositionType(int positionType) {
    mPositionType = positionType;
}

bool GNParticleSystem::isAutoRemoveOnFinish() const {
    return mAutoRemoveOnFinish;
}

// Takes effect in update(), when the last live particle dies.
void GNParticleSystem::setAutoRemoveOnFinish(bool autoRemoveOnFinish) {
    mAutoRemoveOnFinish = autoRemoveOnFinish;
}

int GNParticleSystem::getEmitterMode() const {
    return mEmitterMode;
}

// Choose the mode before emission. A live record was filled for the mode it was born in, while
// update() moves it by the current one.
void GNParticleSystem::setEmitterMode(int emitterMode) {
    mEmitterMode = emitterMode;
}

} // namespace gannet
