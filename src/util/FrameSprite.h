#pragma once

// Sprite frames and sprites by frame name. Main thread only.

#include "gannet/sprite_nodes/GNSprite.h"

#include <string>

namespace gannet {
class GNSpriteFrame;
}

namespace kestrelmoor {

// Null when the frame is not loaded (or the name is null).
gannet::GNSpriteFrame* frameNamed(const char* name);
inline gannet::GNSpriteFrame* frameNamed(const std::string& name) {
    return frameNamed(name.c_str());
}
bool hasSpriteFrame(const std::string& name);
// An empty sprite when the frame is not loaded, so that a sheet not yet loaded leaves a zero-sized node.
// Autoreleased.
gannet::GNSprite* frameSprite(const char* name);
inline gannet::GNSprite* frameSprite(const std::string& name) {
    return frameSprite(name.c_str());
}
// Null when the frame is not loaded. Autoreleased.
gannet::GNSprite* frameSpriteOrNull(const char* name);
inline gannet::GNSprite* frameSpriteOrNull(const std::string& name) {
    return frameSpriteOrNull(name.c_str());
}

} // namespace kestrelmoor
