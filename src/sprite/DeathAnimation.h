#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/Component.h"

#include <string>
#include <vector>

namespace gannet {
class GNAnimation;
class GNSprite;
} // namespace gannet

namespace mvskeleton {
struct Event;
}

namespace spine {
class GNSpineSkeletonData;
class GNSpineSkeletonNode;
} // namespace spine

namespace kestrelmoor {

class Unit;

// A unit's destruction and, played backwards, its appearance; registered as "DeathAnimation" on units whose
// template has an animation record. Sprite units play a frame animation on a death sprite; skeleton units
// play it on their socket skeleton with explosion skeletons on its bones; ships add a fading hull, splashes
// and explosions. Input is blocked while it plays and task 20 tells the unit when it has ended. Main thread
// only.
class DeathAnimation : public Component {
public:
    // Autoreleased; null when the owner is no unit or its template has no animation record.
    static DeathAnimation* create(GameObject* owner, int32_t priority, const char* name);

    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void handleTask(TaskData* task) override;
    void cleanup() override;

    // Whether a death animation exists and will play.
    bool hasStarted() const { return mReady; }
    // Seconds: the frames times their delay, or the time of the skeleton's "DeathFinished" event; 0 without.
    float getDuration() const;
    bool isPlaying() const { return mPlaying; }
    bool isSpine() const { return mIsSpine; }
    bool isShip() const { return mIsShip; }
    void playAnimation();
    void playReverseAnimation();
    // The effect skeletons attached to the socket now.
    const std::vector<gannet::GNRetained<spine::GNSpineSkeletonNode>>& getEffectNodes() const { return mEffectNodes; }
    // The bone each effect node went to, in order.
    const std::vector<std::string>& getEffectBones() const { return mEffectBones; }

private:
    void startFrames(bool reverse);
    void finishSpriteAnimation();
    void finishReverse();
    void setMainOpacity(uint8_t opacity);
    void loadSkeletons(const std::string& fileName);
    // Plays the animation once on the socket skeleton and listens for its end (and events).
    void playOnSocket(const std::string& animation, bool withEvents);
    void onSpineEvent(const mvskeleton::Event& event);
    void onSpineAnimationEnd();
    void spawnDeathEffect(int32_t bone, int32_t order);
    void spawnEffect(const std::string& name, spine::GNSpineSkeletonData* data, int32_t bone, int32_t order);
    void detachDeathNodes();
    // The input block is taken once per start and given back once.
    void holdInput();
    void releaseInput();

    Unit* mUnit = nullptr;
    gannet::GNRetained<gannet::GNSprite> mDeathSprite;
    gannet::GNRetained<gannet::GNAnimation> mFrames;
    float mImpactDuration = 0.0f;
    std::vector<gannet::GNRetained<spine::GNSpineSkeletonNode>> mEffectNodes;
    std::vector<std::string> mEffectBones;
    gannet::GNRetained<spine::GNSpineSkeletonNode> mFireAnimationNode;
    gannet::GNRetained<spine::GNSpineSkeletonData> mSkeletonData;
    std::string mAnimationName;
    std::string mExplosionName;
    std::string mShipFadeName;
    std::string mSplashName;
    gannet::GNRetained<spine::GNSpineSkeletonData> mExplosionData;
    gannet::GNRetained<spine::GNSpineSkeletonData> mShipFadeData;
    gannet::GNRetained<spine::GNSpineSkeletonData> mSplashData;
    bool mIsSpine = false;
    bool mIsShip = false;
    bool mPerDirectionNames = false;
    bool mReverse = false;
    bool mReady = false;
    bool mPlaying = false;
    bool mHoldsInput = false;
};

} // namespace kestrelmoor
