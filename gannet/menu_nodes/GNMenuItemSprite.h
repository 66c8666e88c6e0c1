#pragma once

// A menu item showing one of three images (nodes): normal, selected while pressed, disabled while
// disabled. Main thread only.

#include "gannet/menu_nodes/GNMenuItem.h"

namespace gannet {

class GNMenuItemSprite : public GNMenuItem {
public:
    GNMenuItemSprite() = default;
    ~GNMenuItemSprite() override = default;

    // Autoreleased.
    static GNMenuItemSprite* create(GNNode* normalSprite, GNNode* selectedSprite, GNNode* disabledSprite = nullptr);
    static GNMenuItemSprite* create(GNNode* normalSprite, GNNode* selectedSprite, GNObject* target,
                                    SEL_MenuHandler selector);
    static GNMenuItemSprite* create(GNNode* normalSprite, GNNode* selectedSprite, GNNode* disabledSprite,
                                    GNObject* target, SEL_MenuHandler selector);

    bool initWithNormalSprite(GNNode* normalSprite, GNNode* selectedSprite, GNNode* disabledSprite,
                              GNObject* target, SEL_MenuHandler selector);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    virtual GNNode* getNormalImage() const;
    // Becomes a child anchored at its corner and gives the item its size; null removes the image and
    // keeps the size. The image already shown changes nothing.
    virtual void setNormalImage(GNNode* image);
    virtual GNNode* getSelectedImage() const;
    // The normal image, or the image already shown, changes nothing.
    virtual void setSelectedImage(GNNode* image);
    virtual GNNode* getDisabledImage() const;
    virtual void setDisabledImage(GNNode* image);
    // Shows the images that fit the enabled state.
    virtual void updateImagesVisibility();

protected:
    // Children of the item.
    GNNode* mNormalImage = nullptr;
    GNNode* mSelectedImage = nullptr;
    GNNode* mDisabledImage = nullptr;

private:
    // Puts image in place of the one held in slot, as a child with the tag.
    void replaceImage(GNNode*& slot, GNNode* image, int tag);
    // The same for the selected and disabled images, then the visibility update.
    void replaceStateImage(GNNode*& slot, GNNode* image, int tag);
};

} // namespace gannet
