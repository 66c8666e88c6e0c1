#pragma once

#include "service/input/KeyMap.h"

namespace mvinternal {

// The key map of every pad of the system backend: no translation tables, since the pads are read by
// element, the "apple" layout, and triggers that already run from 0 to 1. Not in any connector's list.
class AppleKeyMap : public mvutil::KeyMap {
public:
    AppleKeyMap() : KeyMap("none", "none", "Apple Keymap", LAYOUT_APPLE) { setFlags(kFlagTriggersUnsigned); }
};

} // namespace mvinternal
