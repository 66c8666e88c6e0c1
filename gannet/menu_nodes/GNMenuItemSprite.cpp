/*
 * Holds up to three child nodes and shows at most one, by the enabled and pressed states. The
 * setters swap a child in its slot and refresh visibility from the enabled flag, while pressing
 * and releasing switch the images directly. The refresh does not look at the selected flag, so
 * replacing an image or changing the enabled state during a press brings back the unpressed look.
 */
#include "gannet/menu_nodes/GNMenuItemSprite.h"

namespace gannet {

namespace {

constexpr int kNormalTag = 1;
constexpr int kSelectedTag = 2;
constexpr int kDisabledTag = 3;

void show(GNNode* node, bool visible) {
    if (node) {
        node->setVisible(visible);
    }
}

} // namespace

GNMenuItemSprite* GNMenuItemSprite::create(GNNode* normalSprite, GNNode* selectedSprite, GNNode* disabledSprite) {
    return create(normalSprite, selectedSprite, disabledSprite, nullptr, nullptr);
}

GNMenuItemSprite* GNMenuItemSprite::create(GNNode* normalSprite, GNNode* selectedSprite, GNObject* target,
                                           SEL_MenuHandler selector) {
    return create(normalSprite, selectedSprite, nullptr, target, selector);
}

GNMenuItemSprite* GNMenuItemSprite::create(GNNode* normalSprite, GNNode* selectedSprite, GNNode* disabledSprite,
                                           GNObject* target, SEL_MenuHandler selector) {
    return gnCreateAutoreleased<GNMenuItemSprite>([&](GNMenuItemSprite* item) {
        return item->initWithNormalSprite(normalSprite, selectedSprite, disabledSprite, target, selector);
    });
}

bool GNMenuItemSprite::initWithNormalSprite(GNNode* normalSprite, GNNode* selectedSprite, GNNode* disabledSprite,
                                            GNObject* target, SEL_MenuHandler selector) {
    // Comes before the image setters because they refresh visibility from the enabled flag set
    // here.
    initWithTarget(target, selector);
    // The normal image goes first because the other two setters compare against it. If one node is
    // passed as both normal and selected, the selected slot stays empty and the normal image is
    // shown while pressed.
    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);
    // Matters when an item is initialised again with the same normal image: the setter then
    // returns before taking the size.
    if (mNormalImage) {
        setContentSize(mNormalImage->getContentSize());
    }
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// The slot is a reference to the member itself, so the assignment at the end updates the item. A
// null image just empties the slot. Callers must rule out the node already held.
void GNMenuItemSprite::replaceImage(GNNode*& slot, GNNode* image, int tag) {
    if (image) {
        addChild(image, 0, tag);
        image->setAnchorPoint(GNPoint(0, 0));
    }
    if (slot) {
        removeChild(slot, true);
    }
    slot = image;
}

void GNMenuItemSprite::replaceStateImage(GNNode*& slot, GNNode* image, int tag) {
    // Taking the normal image, or the one held, would add a child twice and then remove it.
    if (image == mNormalImage || image == slot) {
        return;
    }
    replaceImage(slot, image, tag);
    // A node arrives with whatever visibility it had, so a new selected image could show along
    // with the normal one without this.
    updateImagesVisibility();
}

GNNode* GNMenuItemSprite::getNormalImage() const {
    return mNormalImage;
}

void GNMenuItemSprite::setNormalImage(GNNode* image) {
    if (image == mNormalImage) {
        return;
    }
    replaceImage(mNormalImage, image, kNormalTag);
    // Without an image there is no size to take; the item keeps the one it has.
    if (image) {
        setContentSize(image->getContentSize());
    }
    updateImagesVisibility();
}

GNNode* GNMenuItemSprite::getSelectedImage() const {
    return mSelectedImage;
}

void GNMenuItemSprite::setSelectedImage(GNNode* image) {
    replaceStateImage(mSelectedImage, image, kSelectedTag);
}

GNNode* GNMenuItemSprite::getDisabledImage() const {
    return mDisabledImage;
}

void GNMenuItemSprite::setDisabledImage(GNNode* image) {
    replaceStateImage(mDisabledImage, image, kDisabledTag);
}

void GNMenuItemSprite::selected() {
    GNMenuItem::selected();
    // Without a normal image only the flag changes, and the other images keep their visibility.
    if (!mNormalImage) {
        return;
    }
    show(mDisabledImage, false);
    if (mSelectedImage) {
        mNormalImage->setVisible(false);
        mSelectedImage->setVisible(true);
    } else {
        mNormalImage->setVisible(true);
    }
}

void GNMenuItemSprite::unselected() {
    GNMenuItem::unselected();
    if (!mNormalImage) {
        return;
    }
    // Sets all three images, so the result does not depend on which one was showing.
    mNormalImage->setVisible(true);
    show(mSelectedImage, false);
    show(mDisabledImage, false);
}

void GNMenuItemSprite::setEnabled(bool enabled) {
    if (mEnabled != enabled) {
        // The flag must change first, since the refresh reads it.
        GNMenuItem::setEnabled(enabled);
        updateImagesVisibility();
    }
}

void GNMenuItemSprite::updateImagesVisibility() {
    if (mEnabled) {
        show(mNormalImage, true);
        show(mSelectedImage, false);
        show(mDisabledImage, false);
    } else if (mDisabledImage) {
        show(mNormalImage, false);
        show(mSelectedImage, false);
        show(mDisabledImage, true);
    } else {
        // With no disabled image, the normal one stands in, so a disabled item stays visible.
        show(mNormalImage, true);
        show(mSelectedImage, false);
    }
}

} // namespace gannet
