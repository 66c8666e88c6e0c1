#pragma once

// A sprite menu item whose images are sprites it loads from files or sprite frames. Main thread only.

#include "gannet/menu_nodes/GNMenuItemSprite.h"

namespace gannet {

class GNSpriteFrame;

class GNMenuItemImage : public GNMenuItemSprite {
public:
    // Autoreleased. A null file name gives no image.
    static GNMenuItemImage* create();
    static GNMenuItemImage* create(const char* normalImage, const char* selectedImage,
                                   const char* disabledImage = nullptr);
    static GNMenuItemImage* create(const char* normalImage, const char* selectedImage, GNObject* target,
                                   SEL_MenuHandler selector);
    static GNMenuItemImage* create(const char* normalImage, const char* selectedImage, const char* disabledImage,
                                   GNObject* target, SEL_MenuHandler selector);

    // No images.
    bool init() override;
    bool initWithNormalImage(const char* normalImage, const char* selectedImage, const char* disabledImage,
                             GNObject* target, SEL_MenuHandler selector);

    void setNormalSpriteFrame(GNSpriteFrame* frame);
    void setSelectedSpriteFrame(GNSpriteFrame* frame);
    void setDisabledSpriteFrame(GNSpriteFrame* frame);
};

} // namespace gannet
