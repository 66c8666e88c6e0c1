/*
 * Moves a sprite along a ballistic path, one step per scheduled update. setPhysics stores the
 * velocity and gravity, startPhysics schedules the updates, and each update changes velocity,
 * position and, if asked, rotation.
 */
#include "src/sprite/GNPhysicSprite.h"

#include "gannet/base/GNAssert.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"

#include <cmath>
#include <string>

namespace kestrelmoor {

namespace {

// The degrees per radian the flight angle has always been drawn with.
constexpr double kDegreesPerRadian = 57.30294;

} // namespace

GNPhysicSprite* GNPhysicSprite::createWithSpriteFrameName(const char* frameName) {
    // A null name becomes an empty string, since std::string must not be built from null.
    const std::string name = frameName ? frameName : "";
    gannet::GNSpriteFrame* frame =
        gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
    if (!frame) {
        gannet::gnCheck(false, ("Invalid spriteFrameName: " + name).c_str());
        return nullptr;
    }
    return gannet::gnCreateAutoreleased<GNPhysicSprite>(
        [frame](GNPhysicSprite* sprite) { return sprite->initWithSpriteFrame(frame); });
}

void GNPhysicSprite::setPhysics(bool rotateAlongPath, float velocityX, float velocityY, float gravity) {
    mRotateAlongPath = rotateAlongPath;
    mVelocityX = velocityX;
    mVelocityY = velocityY;
    mGravity = gravity;
}

void GNPhysicSprite::startPhysics() {
    const gannet::GNPoint& anchor = getAnchorPoint();
    const gannet::GNSize& size = getContentSize();
    // The shift is worked out from the old anchor, before it is replaced: a width of 40 with
    // anchor 0 moves x by 20.
    const double x = static_cast<double>(getPositionX()) + size.width * (0.5 - static_cast<double>(anchor.x));
    const double y = static_cast<double>(getPositionY()) + size.height * (0.5 - static_cast<double>(anchor.y));
    setPosition(static_cast<float>(x), static_cast<float>(y));
    setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    scheduleUpdate();
}

// Straight down is 0 and straight up 180. Velocity (-1, -1) gives about 45, (1, 1) about 225 and
// (1, -1) about 315.
float GNPhysicSprite::angleAlongPath(float velocityX, float velocityY) {
    double angle = 0.0;
    if (velocityY != 0.0f) {
        const double along = std::atan(static_cast<double>(velocityX) / static_cast<double>(velocityY)) *
                             kDegreesPerRadian;
        if (velocityY > 0.0f) {
            angle = along + 180.0;
        } else if (velocityX < 0.0f) {
            angle = along;
        } else if (velocityX > 0.0f) {
            angle = along + 360.0;
        }
    }
    while (angle > 360.0) {
        angle -= 360.0;
    }
    while (angle < 0.0) {
        angle += 360.0;
    }
    return static_cast<float>(angle);
}

void GNPhysicSprite::update(float dt) {
    // Velocity changes first and the move uses the new value: 100 upwards with gravity 200 and dt
    // 0.1 becomes 80, so y rises by 8.
    mVelocityY -= mGravity * dt;
    setPosition(getPositionX() + mVelocityX * dt, getPositionY() + mVelocityY * dt);
    if (mRotateAlongPath) {
        setRotation(angleAlongPath(mVelocityX, mVelocityY));
    }
}

} // namespace kestrelmoor
