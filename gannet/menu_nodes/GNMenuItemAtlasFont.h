#pragma once

// A label menu item whose label is a character-map label it makes itself. Main thread only.

#include "gannet/menu_nodes/GNMenuItemLabel.h"

#include <cstdint>

namespace gannet {

class GNMenuItemAtlasFont : public GNMenuItemLabel {
public:
    // Autoreleased; made even when the label cannot be.
    static GNMenuItemAtlasFont* create(const char* string, const char* charMapFile, uint32_t itemWidth,
                                       uint32_t itemHeight, uint32_t startCharMap);
    static GNMenuItemAtlasFont* create(const char* string, const char* charMapFile, uint32_t itemWidth,
                                       uint32_t itemHeight, uint32_t startCharMap, GNObject* target,
                                       SEL_MenuHandler selector);

    // An empty string is reported.
    bool initWithString(const char* string, const char* charMapFile, uint32_t itemWidth, uint32_t itemHeight,
                        uint32_t startCharMap, GNObject* target, SEL_MenuHandler selector);
};

} // namespace gannet
