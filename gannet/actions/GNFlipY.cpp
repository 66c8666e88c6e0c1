/*
 * Sets a fixed vertical flip state on a sprite target as soon as it is updated; t plays no part,
 * and updating again changes nothing more.
 */
#include "gannet/actions/GNFlipY.h"

#include "gannet/sprite_nodes/GNSprite.h"

namespace gannet {

GNFlipY::GNFlipY() = default;

GNFlipY::~GNFlipY() = default;

GNFlipY* GNFlipY::create(bool flipY) {
    auto* action = new GNFlipY();
    action->initWithFlipY(flipY);
    action->autorelease();
    return action;
}

bool GNFlipY::initWithFlipY(bool flipY) {
    mFlipY = flipY;
    return true;
}

GNObject* GNFlipY::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNFlipY>(zone, temporaryZone);
    GNActionInstant::copyWithZone(zone);
    copy->initWithFlipY(mFlipY);
    return copy;
}

void GNFlipY::update(float t) {
    (void)t;
    // Any other node would be misread as a sprite.
    if (auto* sprite = dynamic_cast<GNSprite*>(mTarget)) {
        sprite->setFlipY(mFlipY);
    }
}

// Built from the flag alone: the reverse of a flip to false sets true, without regard to the state
// the sprite had before this action ran.
GNFiniteTimeAction* GNFlipY::reverse() {
    return create(!mFlipY);
}

} // namespace gannet
