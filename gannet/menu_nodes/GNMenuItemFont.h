#pragma once

// A label menu item whose label is a system-font label it makes itself, in the class-wide font unless
// the item is given its own. Main thread only.

#include "gannet/menu_nodes/GNMenuItemLabel.h"

#include <string>

namespace gannet {

class GNMenuItemFont : public GNMenuItemLabel {
public:
    // Class-wide, for items made afterwards: 32 and "Marker Felt" at first.
    static void setFontSize(unsigned int size);
    static unsigned int fontSize();
    static void setFontName(const char* name);
    static const char* fontName();

    // Autoreleased; made even when the label cannot be.
    static GNMenuItemFont* create(const char* string);
    static GNMenuItemFont* create(const char* string, GNObject* target, SEL_MenuHandler selector);

    // An empty string is reported.
    bool initWithString(const char* string, GNObject* target, SEL_MenuHandler selector);

    // This item's font: the label is made again at once.
    void setFontSizeObj(unsigned int size);
    unsigned int fontSizeObj() const;
    void setFontNameObj(const char* name);
    const char* fontNameObj() const;

protected:
    void recreateLabel();

    unsigned int mFontSize = 0;
    std::string mFontName;
};

} // namespace gannet
