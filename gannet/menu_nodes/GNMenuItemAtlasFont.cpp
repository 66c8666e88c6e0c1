/*
 * Builds a character-map label from a string, a map file and cell sizes, then hands it to the
 * label item's initialisation, which makes it the child on show.
 */
#include "gannet/menu_nodes/GNMenuItemAtlasFont.h"

#include "gannet/base/GNAssert.h"
#include "gannet/label_nodes/GNLabelAtlas.h"

namespace gannet {

GNMenuItemAtlasFont* GNMenuItemAtlasFont::create(const char* string, const char* charMapFile, uint32_t itemWidth,
                                                 uint32_t itemHeight, uint32_t startCharMap) {
    return create(string, charMapFile, itemWidth, itemHeight, startCharMap, nullptr, nullptr);
}

GNMenuItemAtlasFont* GNMenuItemAtlasFont::create(const char* string, const char* charMapFile, uint32_t itemWidth,
                                                 uint32_t itemHeight, uint32_t startCharMap, GNObject* target,
                                                 SEL_MenuHandler selector) {
    return gnCreateAutoreleased<GNMenuItemAtlasFont>([&](GNMenuItemAtlasFont* item) {
        return item->initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap, target, selector);
    });
}

bool GNMenuItemAtlasFont::initWithString(const char* string, const char* charMapFile, uint32_t itemWidth,
                                         uint32_t itemHeight, uint32_t startCharMap, GNObject* target,
                                         SEL_MenuHandler selector) {
    GNAssert(string && *string, "value length must be greater than 0");
    auto* label = new GNLabelAtlas();
    // A null string goes on as an empty one, for when the assertion lets execution continue. The
    // label's own result is not looked at, so the item is initialised around it either way.
    label->initWithString(string ? string : "", charMapFile, itemWidth, itemHeight,
                          startCharMap);
    // Gives up the reference made by new, which nothing here would release otherwise; the item
    // then takes the label as a child.
    label->autorelease();
    initWithLabel(label, target, selector);
    return true;
}

} // namespace gannet
