#pragma once

// The particle emitter: a node that owns a fixed number of particle records, emits new ones at a constant
// rate and moves them in gravity or radius mode once per frame. It draws nothing itself: drawing is
// GNParticleSystemQuad's, alone or inside a GNParticleBatchNode. Main thread only (scheduler, GL).

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNRetained.h"
#include "gannet/base/GNTypes.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/base_nodes/GNTextureProtocol.h"
#include "gannet/textures/GNTexture2D.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace gannet {

class GNDictionary;
class GNParticleBatchNode;

enum {
    kGNParticleDurationInfinity = -1,
    kParticleDurationInfinity = kGNParticleDurationInfinity,
    kGNParticleStartSizeEqualToEndSize = -1,
    kParticleStartSizeEqualToEndSize = kGNParticleStartSizeEqualToEndSize,
    kGNParticleStartRadiusEqualToEndRadius = -1,
};

enum {
    kGNParticleModeGravity = 0,
    kGNParticleModeRadius = 1,
};

enum {
    // Particles stay where they were emitted in world space when the emitter moves.
    kGNPositionTypeFree = 0,
    kPositionTypeFree = kGNPositionTypeFree,
    // Particles follow the emitter's parent but not the emitter itself.
    kGNPositionTypeRelative = 1,
    // Particles move with the emitter as one group.
    kGNPositionTypeGrouped = 2,
    kPositionTypeGrouped = kGNPositionTypeGrouped,
};

// Each quad of a system that draws by itself is addressed through 16-bit indices, four vertices a quad.
constexpr unsigned int kGNParticleSystemMaxParticles = 16384;

// One particle: positions and sizes in points, times in seconds. A record carries both the gravity-mode
// and the radius-mode fields.
struct tGNParticle {
    GNPoint pos;
    // The emitter's origin in world space (free) or its position in its parent (relative) at emission.
    GNPoint startPos;
    gnColor4F color;
    gnColor4F deltaColor;
    float size;
    float deltaSize;
    float rotation;
    float deltaRotation;
    float timeToLive;
    // The particle's quad within its system's run in a batch atlas.
    unsigned int atlasIndex;
    // Gravity mode.
    GNPoint dir;
    float radialAccel;
    float tangentialAccel;
    // Radius mode; degreesPerSecond holds radians per second.
    float angle;
    float degreesPerSecond;
    float radius;
    float deltaRadius;
};

// Records are allocated zero-filled and moved byte for byte.
static_assert(std::is_trivially_copyable<tGNParticle>::value, "particle records are copied as bytes");

class GNParticleSystem : public GNNode, public GNTextureProtocol {
public:
    GNParticleSystem();
    ~GNParticleSystem() override;

    // Autoreleased; null when the initialisation fails.
    static GNParticleSystem* create(const char* plistFile);
    static GNParticleSystem* createWithTotalParticles(unsigned int numberOfParticles);

    // 150 particles.
    bool init() override;
    // Fails for no particles or more than kGNParticleSystemMaxParticles, and when memory runs out.
    virtual bool initWithTotalParticles(unsigned int numberOfParticles);
    // Loads the property list; a texture named in it is looked for next to the file.
    bool initWithFile(const char* plistFile);
    bool initWithDictionary(GNDictionary* dictionary);
    // directory: "" or a folder ending in "/" that the texture name is taken to be in.
    bool initWithDictionary(GNDictionary* dictionary, const char* directory);

    // Emission and the per-frame simulation.
    void update(float dt) override;
    virtual void updateWithNoTime();
    // False when the system is full.
    bool addParticle();
    void initParticle(tGNParticle* particle);
    bool isFull() const;
    // Live particles live on.
    void stopSystem();
    // Every live particle dies in the next update; emission starts again.
    void resetSystem();

    virtual GNParticleBatchNode* getBatchNode() const;
    virtual void setBatchNode(GNParticleBatchNode* batchNode);
    virtual unsigned int getAtlasIndex() const;
    virtual void setAtlasIndex(unsigned int atlasIndex);
    virtual unsigned int getParticleCount() const;
    virtual float getDuration() const;
    virtual void setDuration(float duration);
    virtual const GNPoint& getSourcePosition() const;
    virtual void setSourcePosition(const GNPoint& sourcePosition);
    virtual const GNPoint& getPosVar() const;
    virtual void setPosVar(const GNPoint& posVar);
    virtual float getLife() const;
    virtual void setLife(float life);
    virtual float getLifeVar() const;
    virtual void setLifeVar(float lifeVar);
    virtual float getAngle() const;
    virtual void setAngle(float angle);
    virtual float getAngleVar() const;
    virtual void setAngleVar(float angleVar);

    // Gravity mode only: the others report "Particle Mode should be Gravity" and still go on.
    virtual const GNPoint& getGravity();
    virtual void setGravity(const GNPoint& gravity);
    virtual float getSpeed();
    virtual void setSpeed(float speed);
    virtual float getSpeedVar();
    virtual void setSpeedVar(float speedVar);
    virtual float getTangentialAccel();
    virtual void setTangentialAccel(float tangentialAccel);
    virtual float getTangentialAccelVar();
    virtual void setTangentialAccelVar(float tangentialAccelVar);
    virtual float getRadialAccel();
    virtual void setRadialAccel(float radialAccel);
    virtual float getRadialAccelVar();
    virtual void setRadialAccelVar(float radialAccelVar);
    virtual bool getRotationIsDir();
    virtual void setRotationIsDir(bool rotationIsDir);

    // Radius mode only: the others report "Particle Mode should be Radius" and still go on.
    virtual float getStartRadius();
    virtual void setStartRadius(float startRadius);
    virtual float getStartRadiusVar();
    virtual void setStartRadiusVar(float startRadiusVar);
    virtual float getEndRadius();
    virtual void setEndRadius(float endRadius);
    virtual float getEndRadiusVar();
    virtual void setEndRadiusVar(float endRadiusVar);
    virtual float getRotatePerSecond();
    virtual void setRotatePerSecond(float degrees);
    virtual float getRotatePerSecondVar();
    virtual void setRotatePerSecondVar(float degrees);

    virtual bool isActive() const;
    // True exactly for (GL_SRC_ALPHA, GL_ONE).
    virtual bool isBlendAdditive() const;
    // Sets the blend function without the blend update.
    virtual void setBlendAdditive(bool additive);

    virtual float getStartSize() const;
    virtual void setStartSize(float startSize);
    virtual float getStartSizeVar() const;
    virtual void setStartSizeVar(float startSizeVar);
    virtual float getEndSize() const;
    virtual void setEndSize(float endSize);
    virtual float getEndSizeVar() const;
    virtual void setEndSizeVar(float endSizeVar);
    virtual const gnColor4F& getStartColor() const;
    virtual void setStartColor(const gnColor4F& color);
    virtual const gnColor4F& getStartColorVar() const;
    virtual void setStartColorVar(const gnColor4F& color);
    virtual const gnColor4F& getEndColor() const;
    virtual void setEndColor(const gnColor4F& color);
    virtual const gnColor4F& getEndColorVar() const;
    virtual void setEndColorVar(const gnColor4F& color);
    virtual float getStartSpin() const;
    virtual void setStartSpin(float spin);
    virtual float getStartSpinVar() const;
    virtual void setStartSpinVar(float spin);
    virtual float getEndSpin() const;
    virtual void setEndSpin(float spin);
    virtual float getEndSpinVar() const;
    virtual void setEndSpinVar(float spin);
    virtual float getEmissionRate() const;
    virtual void setEmissionRate(float rate);
    virtual unsigned int getTotalParticles() const;
    // The records never grow here: a value above the allocation is refused after a report.
    virtual void setTotalParticles(unsigned int totalParticles);

    // The same texture again changes nothing; otherwise the blend update follows.
    GNTexture2D* getTexture() const override;
    void setTexture(GNTexture2D* texture) override;
    gnBlendFunc getBlendFunc() const override;
    // A changed pair runs the blend update.
    void setBlendFunc(gnBlendFunc blendFunc) override;

    virtual bool isOpacityModifyRGB() const;
    virtual void setOpacityModifyRGB(bool opacityModifyRGB);
    virtual int getPositionType() const;
    virtual void setPositionType(int positionType);
    virtual bool isAutoRemoveOnFinish() const;
    virtual void setAutoRemoveOnFinish(bool autoRemoveOnFinish);
    virtual int getEmitterMode() const;
    virtual void setEmitterMode(int emitterMode);

    // The drawing hooks: empty here.
    virtual void updateQuadWithParticle(tGNParticle* particle, const GNPoint& newPosition);
    virtual void postStep();
    // With a texture: premultiplied alpha under (GL_ONE, GL_ONE_MINUS_SRC_ALPHA) turns opacityModifyRGB on,
    // straight alpha turns the pair into (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA).
    virtual void updateBlendFunc();

    // The full path the system was loaded from; "" otherwise.
    const std::string& getPlistFile() const { return mPlistFile; }
    float getElapsed() const { return mElapsed; }
    unsigned int getAllocatedParticles() const { return mAllocatedParticles; }

protected:
    // The records of the live particles: 0 to particleCount - 1.
    tGNParticle* particles() const { return mParticles; }
    // Finds and installs the texture the configuration names or embeds; false only for bad embedded data.
    bool loadTexture(GNDictionary* dictionary, const char* directory);
    // Whether the count fits the run of quads the batch node reserved (always, unbatched); reports if not.
    bool fitsBatchRun(unsigned int count) const;
    // Allocates zero-filled records for n particles; null when memory runs out.
    static tGNParticle* allocateParticles(unsigned int count);

    std::string mPlistFile;
    float mElapsed = 0.0f;

    // Gravity mode.
    GNPoint mGravity;
    float mSpeed = 0.0f;
    float mSpeedVar = 0.0f;
    float mTangentialAccel = 0.0f;
    float mTangentialAccelVar = 0.0f;
    float mRadialAccel = 0.0f;
    float mRadialAccelVar = 0.0f;
    bool mRotationIsDir = false;
    // Radius mode.
    float mStartRadius = 0.0f;
    float mStartRadiusVar = 0.0f;
    float mEndRadius = 0.0f;
    float mEndRadiusVar = 0.0f;
    float mRotatePerSecond = 0.0f;
    float mRotatePerSecondVar = 0.0f;

    tGNParticle* mParticles = nullptr;
    float mEmitCounter = 0.0f;
    // The record being updated; equals particleCount after an update.
    unsigned int mParticleIdx = 0;
    // Not retained: the batch node holds this system as its child.
    GNParticleBatchNode* mBatchNode = nullptr;
    unsigned int mAtlasIndex = 0;
    unsigned int mAllocatedParticles = 0;
    bool mIsActive = true;
    unsigned int mParticleCount = 0;
    float mDuration = 0.0f;
    GNPoint mSourcePosition;
    GNPoint mPosVar;
    float mLife = 0.0f;
    float mLifeVar = 0.0f;
    float mAngle = 0.0f;
    float mAngleVar = 0.0f;
    float mStartSize = 0.0f;
    float mStartSizeVar = 0.0f;
    float mEndSize = 0.0f;
    float mEndSizeVar = 0.0f;
    gnColor4F mStartColor = {0, 0, 0, 0};
    gnColor4F mStartColorVar = {0, 0, 0, 0};
    gnColor4F mEndColor = {0, 0, 0, 0};
    gnColor4F mEndColorVar = {0, 0, 0, 0};
    float mStartSpin = 0.0f;
    float mStartSpinVar = 0.0f;
    float mEndSpin = 0.0f;
    float mEndSpinVar = 0.0f;
    float mEmissionRate = 0.0f;
    unsigned int mTotalParticles = 0;
    GNRetained<GNTexture2D> mTexture;
    gnBlendFunc mBlendFunc;
    bool mOpacityModifyRGB = false;
    int mPositionType = kGNPositionTypeFree;
    bool mAutoRemoveOnFinish = false;
    int mEmitterMode = kGNParticleModeGravity;
};

} // namespace gannet
