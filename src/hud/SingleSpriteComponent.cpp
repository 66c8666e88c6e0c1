/*
 * Looks up a unit's two frames by name in the shared frame cache and makes a sprite from each. The
 * main sprite is attached to the owner at once, while the ground sprite is only held here, with no
 * parent, until a caller fetches it.
 */
#include "src/hud/SingleSpriteComponent.h"

#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "src/object/GameObject.h"

namespace kestrelmoor {

namespace {

gannet::GNSprite* spriteOfFrame(const std::string& name) {
    gannet::GNSpriteFrame* frame =
        name.empty() ? nullptr : gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
    return frame ? gannet::GNSprite::createWithSpriteFrame(frame) : nullptr;
}

} // namespace

SingleSpriteComponent* SingleSpriteComponent::create(GameObject* owner, const std::string& frameName,
                                                     const std::string& groundFrameName) {
    return gannet::gnCreateAutoreleased<SingleSpriteComponent>(
        [&](SingleSpriteComponent* visual) { return visual->initSprites(owner, frameName, groundFrameName); });
}

bool SingleSpriteComponent::initSprites(GameObject* owner, const std::string& frameName,
                                        const std::string& groundFrameName) {
    // Runs before the owner is used: when it fails, no sprite has been made or attached.
    if (!init(owner, -1, "drawable", 0)) {
        return false;
    }
    gannet::GNSprite* sprite = spriteOfFrame(frameName);
    // The empty fallback sprite means addChild and later callers have a node even when the frame
    // is not loaded.
    mSprite = sprite ? sprite : gannet::GNSprite::create();
    owner->addChild(mSprite);
    mGroundSprite = spriteOfFrame(groundFrameName);
    return true;
}

} // namespace kestrelmoor
