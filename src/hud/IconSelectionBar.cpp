/*
 * Keeps buttons sorted by id and shows the visible ones in a scroll layer that is rebuilt on every
 * layout. Adding or clearing buttons marks the bar dirty without touching the layer; the caller
 * has to run layout for the change to appear. The two arrows are made once and outlive the layers:
 * the layer shows, hides and places them through the bar, and a press on one goes back to the
 * layer as a step. The scroll layer can therefore be null whenever an arrow or a placement call
 * arrives.
 */
#include "src/hud/IconSelectionBar.h"

#include "gannet/base/GNDirector.h"
#include "src/hud/IconScrollLayer.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/hud/TouchNode.h"
#include "src/menus/MenuButtonSprite.h"

#include <algorithm>
#include <vector>

namespace kestrelmoor {

namespace {

// Fractions: the gap is a share of the arrow's content width, the height a share of the scroll
// layer's height.
constexpr float kArrowGap = 0.6f;
constexpr float kArrowHeight = 0.4f;

float windowWidth() {
    return gannet::GNDirector::sharedDirector()->getWinSize().width;
}

} // namespace

// Defined here, where the scroll layer's type is complete; the header only forward-declares it.
IconSelectionBar::~IconSelectionBar() = default;

IconSelectionBar* IconSelectionBar::create(const gannet::GNSize& size, bool full, int spacing,
                                           const gannet::GNPoint& itemOffset, const gannet::GNSize& itemSize) {
    return gannet::gnCreateAutoreleased<IconSelectionBar>(
        [&](IconSelectionBar* bar) { return bar->initBar(size, full, spacing, itemOffset, itemSize); });
}

bool IconSelectionBar::initBar(const gannet::GNSize& size, bool full, int spacing, const gannet::GNPoint& itemOffset,
                               const gannet::GNSize& itemSize) {
    if (!GNNode::init()) {
        return false;
    }
    mWidth = size.width;
    mHeight = size.height;
    mFull = full;
    mSpacing = spacing;
    mItemOffset = itemOffset;
    mItemSize = itemSize;
    mLeftArrow = makeArrow(true);
    mRightArrow = makeArrow(false);
    // The show methods and layout use both arrows without a null check, so a bar lacking either
    // one must not be created.
    if (!mLeftArrow || !mRightArrow) {
        return false;
    }
    showLeftArrow(false);
    showRightArrow(false);
    // No buttons exist yet, so this builds no layer and its false result is expected.
    layout(false, 0.0f);
    return true;
}

MenuButtonSprite* IconSelectionBar::makeArrow(bool left) {
    MenuButtonSprite* arrow = MenuButtonSprite::create(
        "WingArrow", "WingArrow", "WingArrow",
        [this, left](MenuButton* button) { left ? onLeftArrow(button) : onRightArrow(button); });
    if (!arrow) {
        return nullptr;
    }
    if (left) {
        // Both arrows use the same frame; the left one is mirrored.
        arrow->setScaleX(-1.0f);
    }
    arrow->setTouchPriority(kArrowTouchPriority);
    const gannet::GNSize size = arrow->getContentSize();
    // The doubled width also enters placeArrows and the blocker's width in layout, so changing it
    // moves the arrows and resizes the blocker.
    arrow->setContentSize(gannet::GNSize(size.width * 2.0f, size.height));
    addChild(arrow);
    return arrow;
}

std::vector<IconSelectionBar::Entry>::const_iterator IconSelectionBar::findSlot(int32_t id) const {
    // Gives the first entry whose id is not below the wanted one. With ids 2, 5 and 9, asking for
    // 6 yields the entry of 9, so callers must compare the id themselves; the same place is where
    // 6 would be inserted.
    return std::lower_bound(mButtons.begin(), mButtons.end(), id,
                            [](const Entry& entry, int32_t wanted) { return entry.first < wanted; });
}

bool IconSelectionBar::addButton(int32_t id, MenuButton* button) {
    const auto slot = findSlot(id);
    if (!button || (slot != mButtons.end() && slot->first == id)) {
        return false;
    }
    // Inserting at the found slot keeps the order that the binary search relies on.
    mButtons.emplace(slot, id, button);
    mDirty = true;
    return true;
}

MenuButton* IconSelectionBar::getButton(int32_t id) const {
    const auto found = findSlot(id);
    return found == mButtons.end() || found->first != id ? nullptr : found->second.get();
}

void IconSelectionBar::clear(bool untoggle, bool hide, bool disable) {
    for (size_t i = 0; i < mButtons.size(); ++i) {
        mDirty = true;
        // The state changes come before the list is emptied, because dropping an entry may release
        // the last reference to its button.
        MenuButton* button = mButtons[i].second.get();
        if (untoggle) {
            if (auto* toggle = dynamic_cast<MenuButtonToggleSprite*>(button)) {
                toggle->setToggled(false);
            }
        }
        if (hide) {
            button->setVisible(false);
        }
        if (disable) {
            button->setEnabled(false);
        }
    }
    mButtons.clear();
}

bool IconSelectionBar::layout(bool full, float width) {
    mFull = full;
    if (mScrollLayer) {
        // The items are detached before the old layer goes, so the same buttons can be given to
        // the new one.
        mScrollLayer->removeAllItems();
        mScrollLayer->removeFromParentAndCleanup(true);
        mScrollLayer = nullptr;
    }
    showLeftArrow(false);
    showRightArrow(false);
    removeChildByTag(kBlockerTag);

    std::vector<gannet::GNNode*> visible;
    // Walks in id order, which becomes the order in the row.
    for (const auto& entry : mButtons) {
        if (entry.second->isVisible()) {
            visible.push_back(entry.second.get());
        }
    }
    if (visible.empty()) {
        return false;
    }
    // Reached only with something to show, so a width passed for an empty bar is not stored.
    if (width != 0.0f) {
        mWidth = width;
    }
    mScrollLayer = IconScrollLayer::create(gannet::GNSize(mWidth, mHeight), full, mSpacing,
                                           static_cast<int>(visible.size()), visible.data(), mItemOffset, mItemSize);
    if (!mScrollLayer) {
        return false;
    }
    const float centre = windowWidth() / 2.0f;
    mScrollLayer->setAnchorPoint(gannet::GNPoint(0.5f, 0.0f));
    mScrollLayer->setPosition(gannet::GNPoint(centre, mScrollLayer->getPositionY()));
    mScrollLayer->setOwningBar(this);
    addChild(mScrollLayer.get());

    TouchNode* blocker =
        TouchNode::create(nullptr, nullptr, mWidth + 2.0f * mRightArrow->getContentSize().width, mHeight);
    blocker->setTouchPriority(kBlockerTouchPriority);
    blocker->setAnchorPoint(gannet::GNPoint(0.5f, 0.0f));
    blocker->setPosition(gannet::GNPoint(centre, mScrollLayer->getPositionY()));
    addChild(blocker, 1, kBlockerTag);
    // Earlier returns leave the flag as it was, so a failed layout does not count as done.
    mDirty = false;
    return true;
}

void IconSelectionBar::showLeftArrow(bool show) {
    mLeftArrow->setVisible(show);
}

void IconSelectionBar::showRightArrow(bool show) {
    mRightArrow->setVisible(show);
}

void IconSelectionBar::placeArrows(bool place) {
    if (!place || !mScrollLayer) {
        return;
    }
    const float window = windowWidth();
    const float y = kArrowHeight * mScrollLayer->getContentSize().height;
    mLeftArrow->setPosition(
        gannet::GNPoint((window - mWidth) / 2.0f - kArrowGap * mLeftArrow->getContentSize().width, y));
    mRightArrow->setPosition(
        gannet::GNPoint((window + mWidth) / 2.0f + kArrowGap * mRightArrow->getContentSize().width, y));
}

void IconSelectionBar::onLeftArrow(MenuButton*) {
    if (mScrollLayer) {
        // Forward moves the content right, which brings earlier items into view; the right arrow
        // does the opposite.
        mScrollLayer->scrollForward(IconScrollLayer::kStepSeconds);
    }
}

void IconSelectionBar::onRightArrow(MenuButton*) {
    if (mScrollLayer) {
        mScrollLayer->scrollBackward(IconScrollLayer::kStepSeconds);
    }
}

} // namespace kestrelmoor
