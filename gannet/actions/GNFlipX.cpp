/*
 * Sets a fixed horizontal flip state on a sprite target when updated, whatever the value of t, so
 * repeated updates give the same result.
 */
#include "gannet/actions/GNFlipX.h"

#include "gannet/sprite_nodes/GNSprite.h"

namespace gannet {

GNFlipX::GNFlipX() = default;

GNFlipX::~GNFlipX() = default;

GNFlipX* GNFlipX::create(bool flipX) {
    auto* action = new GNFlipX();
    action->initWithFlipX(flipX);
    action->autorelease();
    return action;
}

bool GNFlipX::initWithFlipX(bool flipX) {
    mFlipX = flipX;
    return true;
}

GNObject* GNFlipX::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNFlipX>(zone, temporaryZone);
    GNActionInstant::copyWithZone(zone);
    copy->initWithFlipX(mFlipX);
    return copy;
}

void GNFlipX::update(float t) {
    (void)t;
    // Any other node would be misread as a sprite.
    if (auto* sprite = dynamic_cast<GNSprite*>(mTarget)) {
        sprite->setFlipX(mFlipX);
    }
}

// The opposite comes from the flag, not from what the sprite showed before: reversing a flip to
// true sets false, even if the sprite was already flipped when the action ran.
GNFiniteTimeAction* GNFlipX::reverse() {
    return create(!mFlipX);
}

} // namespace gannet
