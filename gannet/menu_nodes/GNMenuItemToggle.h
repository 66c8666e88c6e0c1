#pragma once

// A menu item that shows one of its sub-items and moves on to the next on every activation. Main thread
// only.

#include "gannet/base/GNRetained.h"
#include "gannet/menu_nodes/GNMenuItem.h"

#include <cstdint>

namespace gannet {

class GNArray;

constexpr unsigned int kGNMenuItemToggleNoSelection = 0xFFFFFFFFu;

class GNMenuItemToggle : public GNMenuItem {
public:
    GNMenuItemToggle() = default;
    ~GNMenuItemToggle() override = default;

    // Autoreleased.
    static GNMenuItemToggle* create();
    static GNMenuItemToggle* create(GNMenuItem* item);
    // The items end with null.
    static GNMenuItemToggle* createWithTarget(GNObject* target, SEL_MenuHandler selector, GNMenuItem* item, ...)
        __attribute__((sentinel));
    static GNMenuItemToggle* createWithTarget(GNObject* target, SEL_MenuHandler selector, GNArray* items);

    bool initWithItem(GNMenuItem* item);
    using GNMenuItem::initWithTarget;
    // Copies the array's items in order; null gives none.
    bool initWithTarget(GNObject* target, SEL_MenuHandler selector, GNArray* items);

    // The next sub-item first, so the callback sees the new index; nothing without sub-items.
    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    virtual unsigned int getSelectedIndex() const;
    // Shows the sub-item at the index; an index past the sub-items is refused after a report.
    virtual void setSelectedIndex(unsigned int index);
    virtual GNArray* getSubItems() const;
    virtual void setSubItems(GNArray* items);

    void addSubItem(GNMenuItem* item);
    // Null when nothing is selected.
    GNMenuItem* selectedItem() const;

protected:
    // The sub-item at the index, or null.
    GNMenuItem* itemAt(unsigned int index) const;

    unsigned int mSelectedIndex = kGNMenuItemToggleNoSelection;
    GNRetained<GNArray> mSubItems;
};

} // namespace gannet
