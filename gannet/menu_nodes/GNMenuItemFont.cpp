/*
 * Makes a system-font label for a string and makes it again when the item's font changes. The
 * class-wide name and size are copied into the item at initialisation; from then on it reads only
 * its own, so later class-wide changes leave existing items alone.
 */
#include "gannet/menu_nodes/GNMenuItemFont.h"

#include "gannet/base/GNAssert.h"
#include "gannet/label_nodes/GNLabelTTF.h"

namespace gannet {

namespace {

unsigned int gFontSize = 32;

// A static inside a function is built on first use, so it is ready even for a call made during
// another file's static initialisation.
std::string& classFontName() {
    static std::string name = "Marker Felt";
    return name;
}

} // namespace

void GNMenuItemFont::setFontSize(unsigned int size) {
    gFontSize = size;
}

unsigned int GNMenuItemFont::fontSize() {
    return gFontSize;
}

void GNMenuItemFont::setFontName(const char* name) {
    classFontName() = name ? name : "";
}

const char* GNMenuItemFont::fontName() {
    // Points into the shared string, so a later setFontName can leave it dangling.
    return classFontName().c_str();
}

GNMenuItemFont* GNMenuItemFont::create(const char* string) {
    return create(string, nullptr, nullptr);
}

GNMenuItemFont* GNMenuItemFont::create(const char* string, GNObject* target, SEL_MenuHandler selector) {
    return gnCreateAutoreleased<GNMenuItemFont>(
        [&](GNMenuItemFont* item) { return item->initWithString(string, target, selector); });
}

bool GNMenuItemFont::initWithString(const char* string, GNObject* target, SEL_MenuHandler selector) {
    GNAssert(string && *string, "Value length must be greater than 0");
    mFontName = classFontName();
    mFontSize = gFontSize;
    GNLabelTTF* label =
        GNLabelTTF::create(string ? string : "", mFontName.c_str(), static_cast<float>(mFontSize));
    initWithLabel(label, target, selector);
    return true;
}

void GNMenuItemFont::setFontSizeObj(unsigned int size) {
    mFontSize = size;
    recreateLabel();
}

unsigned int GNMenuItemFont::fontSizeObj() const {
    return mFontSize;
}

void GNMenuItemFont::setFontNameObj(const char* name) {
    mFontName = name ? name : "";
    recreateLabel();
}

const char* GNMenuItemFont::fontNameObj() const {
    return mFontName.c_str();
}

void GNMenuItemFont::recreateLabel() {
    auto* current = dynamic_cast<GNLabelProtocol*>(mLabel);
    // The text may belong to the old label, which setLabel removes only after the new one has been
    // made from it. Without a label that has text, the new one starts empty.
    const char* text = current ? current->getString() : "";
    setLabel(GNLabelTTF::create(text, mFontName.c_str(), static_cast<float>(mFontSize)));
}

} // namespace gannet
