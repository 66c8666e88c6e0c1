#pragma once

// The HUD's action bar row: buttons kept by interaction id, the visible ones laid out in an icon scroll
// layer centred on the screen, with an arrow at each end when more buttons than fit are shown. Main thread
// only.

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNode.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace kestrelmoor {

class IconScrollLayer;
class MenuButton;
class MenuButtonSprite;

class IconSelectionBar : public gannet::GNNode {
public:
    // The touch blocker between and beside the buttons.
    static constexpr int kBlockerTag = 303;
    static constexpr int kArrowTouchPriority = -10;
    static constexpr int kBlockerTouchPriority = 1;

    ~IconSelectionBar() override;

    // Autoreleased; null when the initialisation fails.
    static IconSelectionBar* create(const gannet::GNSize& size, bool full, int spacing,
                                    const gannet::GNPoint& itemOffset, const gannet::GNSize& itemSize);

    // False, the first button kept, when the id is taken; the button is retained.
    bool addButton(int32_t id, MenuButton* button);
    // Every button is let go, untoggled, hidden and disabled as asked.
    void clear(bool untoggle, bool hide, bool disable);
    // Lays the visible buttons out in a new scroll layer; a width of 0 keeps the bar's. False when no
    // button is visible (no layer then).
    bool layout(bool full, float width);

    void showLeftArrow(bool show);
    void showRightArrow(bool show);
    // At both ends of the bar when more buttons than fit are shown.
    void placeArrows(bool place);
    void onLeftArrow(MenuButton* arrow);
    void onRightArrow(MenuButton* arrow);

    float getWidth() const { return mWidth; }
    float getHeight() const { return mHeight; }
    bool isDirty() const { return mDirty; }
    IconScrollLayer* getScrollLayer() const { return mScrollLayer.get(); }
    MenuButtonSprite* getLeftArrow() const { return mLeftArrow; }
    MenuButtonSprite* getRightArrow() const { return mRightArrow; }
    MenuButton* getButton(int32_t id) const;

private:
    bool initBar(const gannet::GNSize& size, bool full, int spacing, const gannet::GNPoint& itemOffset,
                 const gannet::GNSize& itemSize);
    MenuButtonSprite* makeArrow(bool left);

    using Entry = std::pair<int32_t, gannet::GNRetained<MenuButton>>;
    std::vector<Entry>::const_iterator findSlot(int32_t id) const;

    // Sorted by id; a vector keeps its room across the bar's clear-and-fill refreshes.
    std::vector<Entry> mButtons;
    MenuButtonSprite* mLeftArrow = nullptr;
    MenuButtonSprite* mRightArrow = nullptr;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    bool mFull = false;
    int mSpacing = 0;
    gannet::GNPoint mItemOffset;
    gannet::GNSize mItemSize;
    gannet::GNRetained<IconScrollLayer> mScrollLayer;
    bool mDirty = true;
};

} // namespace kestrelmoor
