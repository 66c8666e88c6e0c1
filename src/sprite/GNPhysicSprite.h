#pragma once

#include "gannet/sprite_nodes/GNSprite.h"

namespace kestrelmoor {

// A sprite on a ballistic path: a velocity, a constant pull downwards and, when asked, a rotation that
// follows the direction of flight. It flies once startPhysics has scheduled its update. Main thread only.
class GNPhysicSprite : public gannet::GNSprite {
public:
    // Autoreleased; null, after an assertion report, for a frame the cache lacks.
    static GNPhysicSprite* createWithSpriteFrameName(const char* frameName);

    void setPhysics(bool rotateAlongPath, float velocityX, float velocityY, float gravity);
    void setVelocityX(float velocity) { mVelocityX = velocity; }
    void setVelocityY(float velocity) { mVelocityY = velocity; }
    float getVelocityX() const { return mVelocityX; }
    float getVelocityY() const { return mVelocityY; }
    void setGravity(float gravity) { mGravity = gravity; }
    // Centres the anchor without moving the sprite on screen, then flies.
    void startPhysics();
    void update(float dt) override;

    // Degrees for the direction of flight; 0 when moving neither up nor down (or straight down).
    static float angleAlongPath(float velocityX, float velocityY);

private:
    float mVelocityX = 0.0f;
    float mVelocityY = 0.0f;
    float mGravity = 0.0f;
    bool mRotateAlongPath = false;
};

} // namespace kestrelmoor
