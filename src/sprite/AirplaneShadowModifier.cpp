/*
 * Combines two opacity factors into one shadow: each modifier stores its own factor, so fades can
 * run on both at once, and passes colour calls on to the shared target.
 */
#include "src/sprite/AirplaneShadowModifier.h"

namespace kestrelmoor {

AirplaneShadowModifier* AirplaneShadowModifier::create(gannet::GNNodeRGBA* target) {
    return gannet::gnCreateAutoreleased<AirplaneShadowModifier>([target](AirplaneShadowModifier* modifier) {
        modifier->mTarget = target;
        return modifier->init();
    });
}

// A follower takes precedence over a leader as partner. The product is formed as int and the
// division truncates, so 128 and 95 give 47; while the partner is still at 0 the target stays at
// 0.
void AirplaneShadowModifier::setOpacity(uint8_t opacity) {
    mFactor = opacity;
    const AirplaneShadowModifier* partner = mFollower ? mFollower : mLeader;
    if (partner && mTarget) {
        mTarget->setOpacity(static_cast<uint8_t>(static_cast<int>(partner->mFactor) * opacity / 255));
    }
}

const gannet::gnColor3B& AirplaneShadowModifier::getColor() const {
    return mTarget ? mTarget->getColor() : GNNodeRGBA::getColor();
}

void AirplaneShadowModifier::setColor(const gannet::gnColor3B& color) {
    if (mTarget) {
        mTarget->setColor(color);
    }
}

void AirplaneShadowModifier::setOpacityModifyRGB(bool modify) {
    if (mTarget) {
        mTarget->setOpacityModifyRGB(modify);
    }
}

bool AirplaneShadowModifier::isOpacityModifyRGB() const {
    return mTarget && mTarget->isOpacityModifyRGB();
}

// Links both directions, so a change on either side can read the other's factor.
void AirplaneShadowModifier::setLeader(AirplaneShadowModifier* leader) {
    mLeader = leader;
    if (leader) {
        leader->mFollower = this;
    }
}

} // namespace kestrelmoor
