#pragma once

// Sprites of the menus by sprite-frame name. Main thread only.

#include "gannet/sprite_nodes/GNSprite.h"

#include <string>

namespace kestrelmoor {

bool hasSpriteFrame(const std::string& name);
// An empty sprite when the frame is not loaded. Autoreleased.
gannet::GNSprite* frameSprite(const std::string& name);

} // namespace kestrelmoor
