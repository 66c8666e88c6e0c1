/*
 * Runs one endless rotation on a sprite that shows a sprite frame, and holds a reference to that
 * action.
 */
#include "service/graphics/GNSpinner.h"

#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNRotateBy.h"

using namespace gannet;

namespace mvutil {

GNSpinner::GNSpinner() = default;

GNSpinner::~GNSpinner() = default;

GNSpinner* GNSpinner::create(const char* frameName, float secondsPerTurn) {
    return gnCreateAutoreleased<GNSpinner>([frameName, secondsPerTurn](GNSpinner* spinner) {
        return spinner->initWithSpriteFrameName(frameName, secondsPerTurn);
    });
}

bool GNSpinner::initWithSpriteFrameName(const char* frameName, float secondsPerTurn) {
    GNSprite::initWithSpriteFrameName(frameName);
    // A full turn repeated forever: with secondsPerTurn 2 the sprite turns 180 degrees each
    // second.
    mRotation = GNRepeatForever::create(GNRotateBy::create(secondsPerTurn, 360.0f));
    runAction(mRotation);
    return true;
}

} // namespace mvutil
