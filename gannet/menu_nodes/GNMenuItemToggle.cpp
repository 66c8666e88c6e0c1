/*
 * Keeps an array of menu items and attaches at most one of them as a child, under a fixed tag.
 * Both init paths fill the array first and then call setSelectedIndex, which swaps the attached
 * child, records the index and takes over the child's size. Activation goes through the same
 * method before it reaches the base class. Highlighting is passed on to the shown sub-item, while
 * enabling and disabling reach the whole array.
 */
#include "gannet/menu_nodes/GNMenuItemToggle.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"

#include <cstdarg>

namespace gannet {

namespace {

// The tag of the sub-item shown as the toggle's child.
constexpr int kCurrentItemTag = static_cast<int>(0xC0C05001u);

} // namespace

GNMenuItemToggle* GNMenuItemToggle::create() {
    return create(nullptr);
}

GNMenuItemToggle* GNMenuItemToggle::create(GNMenuItem* item) {
    return gnCreateAutoreleased<GNMenuItemToggle>([&](GNMenuItemToggle* toggle) { return toggle->initWithItem(item); });
}

GNMenuItemToggle* GNMenuItemToggle::createWithTarget(GNObject* target, SEL_MenuHandler selector, GNMenuItem* item,
                                                     ...) {
    GNArray* items = GNArray::create();
    va_list arguments;
    va_start(arguments, item);
    // The loop stops at the first null, so a null first item gives an empty toggle and va_arg is
    // not called.
    for (GNMenuItem* next = item; next; next = va_arg(arguments, GNMenuItem*)) {
        items->addObject(next);
    }
    va_end(arguments);
    return createWithTarget(target, selector, items);
}

GNMenuItemToggle* GNMenuItemToggle::createWithTarget(GNObject* target, SEL_MenuHandler selector, GNArray* items) {
    return gnCreateAutoreleased<GNMenuItemToggle>(
        [&](GNMenuItemToggle* toggle) { return toggle->initWithTarget(target, selector, items); });
}

bool GNMenuItemToggle::initWithItem(GNMenuItem* item) {
    initWithTarget(nullptr, nullptr);
    setSubItems(GNArray::create());
    if (item) {
        mSubItems->addObject(item);
    }
    // Clearing the index first matters when init runs on a toggle that already shows index 0:
    // setSelectedIndex(0) would otherwise return early and keep the old child.
    mSelectedIndex = kGNMenuItemToggleNoSelection;
    setSelectedIndex(0);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

bool GNMenuItemToggle::initWithTarget(GNObject* target, SEL_MenuHandler selector, GNArray* items) {
    initWithTarget(target, selector);
    // A separate array keeps later addSubItem calls from changing the caller's array.
    GNArray* copied = GNArray::create();
    if (items) {
        for (GNObject* item : *items) {
            copied->addObject(item);
        }
    }
    setSubItems(copied);
    mSelectedIndex = kGNMenuItemToggleNoSelection;
    setSelectedIndex(0);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void GNMenuItemToggle::addSubItem(GNMenuItem* item) {
    if (mSubItems && gnCheck(item != nullptr, "Argument must be non-nil")) {
        mSubItems->addObject(item);
    }
}

GNArray* GNMenuItemToggle::getSubItems() const {
    return mSubItems;
}

void GNMenuItemToggle::setSubItems(GNArray* items) {
    mSubItems = items;
}

unsigned int GNMenuItemToggle::getSelectedIndex() const {
    return mSelectedIndex;
}

GNMenuItem* GNMenuItemToggle::itemAt(unsigned int index) const {
    if (!mSubItems || index >= mSubItems->count()) {
        return nullptr;
    }
    // Arrays handed in by scripts may hold other objects.
    return dynamic_cast<GNMenuItem*>(mSubItems->objectAtIndex(index));
}

GNMenuItem* GNMenuItemToggle::selectedItem() const {
    return itemAt(mSelectedIndex);
}

void GNMenuItemToggle::setSelectedIndex(unsigned int index) {
    const unsigned int count = mSubItems ? mSubItems->count() : 0;
    // With no sub-items the index stays at no selection, so a sub-item added later appears only
    // after an explicit selection or an activation.
    if (index == mSelectedIndex || count == 0) {
        return;
    }
    GNMenuItem* item = itemAt(index);
    if (!gnCheck(item != nullptr, "GNMenuItemToggle: no sub-item at the index")) {
        return;
    }
    // The index changes only after the item was found, so a refused index leaves the shown child
    // as it was.
    mSelectedIndex = index;
    // The sub-item shown so far stays in the sub-items.
    removeChildByTag(kCurrentItemTag, false);
    addChild(item, 0, kCurrentItemTag);
    const GNSize size = item->getContentSize();
    setContentSize(size);
    // Half the size in each direction puts a 40 by 20 item at (20, 10), the middle of the toggle.
    item->setPosition(GNPoint(size.width / 2, size.height / 2));
}

void GNMenuItemToggle::activate() {
    const unsigned int count = mSubItems ? mSubItems->count() : 0;
    if (!mEnabled || count == 0) {
        return;
    }
    // The modulo wraps around: with 3 sub-items, index 2 goes to 0. The no-selection value also
    // works, as adding 1 overflows the unsigned index to 0.
    setSelectedIndex((mSelectedIndex + 1) % count);
    GNMenuItem::activate();
}

void GNMenuItemToggle::selected() {
    GNMenuItem::selected();
    if (GNMenuItem* item = selectedItem()) {
        item->selected();
    }
}

void GNMenuItemToggle::unselected() {
    GNMenuItem::unselected();
    if (GNMenuItem* item = selectedItem()) {
        item->unselected();
    }
}

void GNMenuItemToggle::setEnabled(bool enabled) {
    if (mEnabled == enabled) {
        return;
    }
    mEnabled = enabled;
    const unsigned int count = mSubItems ? mSubItems->count() : 0;
    for (unsigned int i = 0; i < count; ++i) {
        if (GNMenuItem* item = itemAt(i)) {
            item->setEnabled(enabled);
        }
    }
}

} // namespace gannet
