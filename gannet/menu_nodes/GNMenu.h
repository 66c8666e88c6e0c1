#pragma once

// A full-window layer whose children are menu items: it tracks one touch (or one press of the first mouse
// button) at a time, highlights the item under it and activates the item on which it ends, and lays its
// items out in a column, a row or a grid. Its origin is the window's centre. Main thread only.

#include "gannet/layers_scenes/GNLayerRGBA.h"

namespace gannet {

class GNArray;
class GNMenuItem;

enum {
    kGNMenuStateWaiting = 0,
    kGNMenuStateTrackingTouch = 1,
};

// Delegates with a lower number are asked first.
constexpr int kGNMenuHandlerPriority = -128;

class GNMenu : public GNLayerRGBA {
public:
    GNMenu() = default;
    ~GNMenu() override = default;

    // Autoreleased; null when the initialisation fails.
    static GNMenu* create();
    static GNMenu* createWithItem(GNMenuItem* item);
    // The items end with null.
    static GNMenu* createWithItems(GNMenuItem* item, ...) __attribute__((sentinel));
    static GNMenu* createWithArray(GNArray* items);

    bool init() override;
    // Adds the items up to the first null one, z order by position.
    bool initWithArray(GNArray* items);

    using GNLayerRGBA::addChild;
    // Children other than menu items are reported and added all the same; the hit test passes them by.
    void addChild(GNNode* child, int zOrder, int tag) override;
    using GNLayerRGBA::removeChild;
    // Removing the selected item clears the selection.
    void removeChild(GNNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onExit() override;

    void registerWithTouchDispatcher() override;
    void setHandlerPriority(int priority);

    bool gnTouchBegan(GNTouch* touch, GNEvent* event) override;
    void gnTouchMoved(GNTouch* touch, GNEvent* event) override;
    void gnTouchEnded(GNTouch* touch, GNEvent* event) override;
    void gnTouchCancelled(GNTouch* touch, GNEvent* event) override;

    // The mouse dispatcher's events; only the first button (0) counts.
    bool mouseDown(int button, float x, float y) override;
    void mouseUp(int button, float x, float y) override;
    void mouseMoved(float x, float y) override;
    virtual bool gnMouseDown(int button, float x, float y);
    virtual void gnMouseUp(int button);
    virtual void gnMouseMoved(float x, float y);

    virtual bool isEnabled() const;
    // Off ignores new touches; a touch already tracked goes on.
    virtual void setEnabled(bool enabled);
    // The first visible, enabled item under the touch, or null.
    virtual GNMenuItem* itemForTouch(GNTouch* touch);

    int getState() const { return mState; }
    GNMenuItem* getSelectedItem() const { return mSelectedItem; }

    // A column centred on the origin, the first child on top; padding 5 by default.
    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    // A row centred on the origin.
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);
    // Rows of items spread over the window's width; the counts (ending with 0) give each row's items, top
    // row first. Layout stops at the first child without a count.
    void alignItemsInColumns(int columns, ...);
    void alignItemsInColumnsWithArray(GNArray* rows);
    // Columns of items; the counts (ending with 0) give each column's items, left column first.
    void alignItemsInRows(int rows, ...);
    void alignItemsInRowsWithArray(GNArray* columns);

protected:
    int mState = kGNMenuStateWaiting;
    // Not retained: a child of the menu.
    GNMenuItem* mSelectedItem = nullptr;
    bool mEnabled = false;
};

} // namespace gannet
