/*
 * Looks names up in the shared sprite frame cache at each call, so hasSpriteFrame can tell
 * beforehand whether frameSprite would find its frame or fall back to a blank sprite.
 */
#include "src/menus/FrameSprite.h"

#include "gannet/sprite_nodes/GNSpriteFrameCache.h"

namespace kestrelmoor {

bool hasSpriteFrame(const std::string& name) {
    return gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str()) != nullptr;
}

gannet::GNSprite* frameSprite(const std::string& name) {
    gannet::GNSpriteFrame* frame = gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
    return frame ? gannet::GNSprite::createWithSpriteFrame(frame) : gannet::GNSprite::create();
}

} // namespace kestrelmoor
