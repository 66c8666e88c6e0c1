/*
 * Looks frames up by name in the engine's shared cache and makes sprites from them. The two sprite
 * makers differ in their answer to a missing frame: an empty node or null.
 */
#include "src/util/FrameSprite.h"

#include "gannet/sprite_nodes/GNSpriteFrameCache.h"

namespace kestrelmoor {

gannet::GNSpriteFrame* frameNamed(const char* name) {
    return gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
}

bool hasSpriteFrame(const std::string& name) {
    return frameNamed(name) != nullptr;
}

gannet::GNSprite* frameSprite(const char* name) {
    gannet::GNSpriteFrame* frame = frameNamed(name);
    return frame ? gannet::GNSprite::createWithSpriteFrame(frame) : gannet::GNSprite::create();
}

gannet::GNSprite* frameSpriteOrNull(const char* name) {
    return gannet::GNSprite::createWithSpriteFrame(frameNamed(name));
}

} // namespace kestrelmoor
