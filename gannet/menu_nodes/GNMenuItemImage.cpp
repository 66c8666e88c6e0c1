/*
 * Turns file names and sprite frames into sprites and passes them to the sprite item, which holds
 * them as children and chooses the one to show.
 */
#include "gannet/menu_nodes/GNMenuItemImage.h"

#include "gannet/sprite_nodes/GNSprite.h"

namespace gannet {

namespace {

// Null never reaches the sprite loader. The sprite item shows the normal image for a selected or
// disabled state that has no image of its own.
GNNode* spriteOf(const char* file) {
    return file ? GNSprite::create(file) : nullptr;
}

} // namespace

GNMenuItemImage* GNMenuItemImage::create() {
    return gnCreateAutoreleased<GNMenuItemImage>([](GNMenuItemImage* item) { return item->init(); });
}

GNMenuItemImage* GNMenuItemImage::create(const char* normalImage, const char* selectedImage,
                                         const char* disabledImage) {
    // With no target or selector, an activation can reach only the script engine.
    return create(normalImage, selectedImage, disabledImage, nullptr, nullptr);
}

GNMenuItemImage* GNMenuItemImage::create(const char* normalImage, const char* selectedImage, GNObject* target,
                                         SEL_MenuHandler selector) {
    return create(normalImage, selectedImage, nullptr, target, selector);
}

GNMenuItemImage* GNMenuItemImage::create(const char* normalImage, const char* selectedImage,
                                         const char* disabledImage, GNObject* target, SEL_MenuHandler selector) {
    return gnCreateAutoreleased<GNMenuItemImage>([&](GNMenuItemImage* item) {
        return item->initWithNormalImage(normalImage, selectedImage, disabledImage, target, selector);
    });
}

bool GNMenuItemImage::init() {
    // The content size stays as it was; images can be given later through the sprite frame
    // setters.
    return initWithNormalSprite(nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool GNMenuItemImage::initWithNormalImage(const char* normalImage, const char* selectedImage,
                                          const char* disabledImage, GNObject* target, SEL_MenuHandler selector) {
    GNNode* normal = spriteOf(normalImage);
    GNNode* selected = spriteOf(selectedImage);
    GNNode* disabled = spriteOf(disabledImage);
    // This returns true whatever the nodes are, so a sprite that came out null costs the item that
    // image, not its creation.
    return initWithNormalSprite(normal, selected, disabled, target, selector);
}

void GNMenuItemImage::setNormalSpriteFrame(GNSpriteFrame* frame) {
    // Of the three frame setters, only this one also resizes the item.
    setNormalImage(GNSprite::createWithSpriteFrame(frame));
}

void GNMenuItemImage::setSelectedSpriteFrame(GNSpriteFrame* frame) {
    setSelectedImage(GNSprite::createWithSpriteFrame(frame));
}

void GNMenuItemImage::setDisabledSpriteFrame(GNSpriteFrame* frame) {
    setDisabledImage(GNSprite::createWithSpriteFrame(frame));
}

} // namespace gannet
