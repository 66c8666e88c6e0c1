#pragma once

#include "gannet/base/GNRetained.h"
#include "src/object/Component.h"

namespace gannet {
class GNAnimation;
class GNSprite;
} // namespace gannet

namespace kestrelmoor {

class Unit;

// A unit's destruction drawn as the frame animation its template names (and, played backwards, its
// appearance); registered as "DeathAnimation" on units whose template has an animation record. Holds only
// what its callers need so far: frame animations of the shared animation cache; a Spine death is not
// drawn yet. Task 20 tells the unit when it has ended. Main thread only.
class DeathAnimation : public Component {
public:
    // Autoreleased; null when the owner is no unit or its template has no animation record.
    static DeathAnimation* create(GameObject* owner, int32_t priority, const char* name);

    bool init(GameObject* owner, int32_t priority, const char* name, int32_t id) override;
    void handleTask(TaskData* task) override;
    void cleanup() override;

    // Whether a death animation exists and will play.
    bool hasStarted() const { return mReady; }
    // Seconds: the frames times their delay; 0 without an animation.
    float getDuration() const;
    bool isPlaying() const { return mPlaying; }
    void playAnimation();
    void playReverseAnimation();

private:
    void startFrames(bool reverse);
    void finishSpriteAnimation();
    void finishReverse();
    void setMainOpacity(uint8_t opacity);

    Unit* mUnit = nullptr;
    gannet::GNRetained<gannet::GNSprite> mDeathSprite;
    gannet::GNRetained<gannet::GNAnimation> mFrames;
    bool mReady = false;
    bool mPlaying = false;
    bool mReverse = false;
};

} // namespace kestrelmoor
