#pragma once

// The paged row of the HUD's action bar: the game's scroll layer with a fling of its own that ends in a
// step of one item, the bar's arrows kept up to date, and a way to bring a focused item into view. Main
// thread only.

#include "src/menus/GNScrollLayer.h"

namespace kestrelmoor {

class IconSelectionBar;

class IconScrollLayer : public GNScrollLayer {
public:
    static constexpr float kStepSeconds = 0.3f;
    static constexpr float kFocusSeconds = 0.2f;
    static constexpr int kFocusActionTag = 10;
    // A fling faster than this ends in a step and keeps the touch from the buttons.
    static constexpr float kStepSpeed = 4.0f;

    // Autoreleased with its per-frame update scheduled; null when the initialisation fails.
    static IconScrollLayer* create(const gannet::GNSize& viewSize, bool paging, int margin, int count,
                                   gannet::GNNode* const* items, const gannet::GNPoint& position,
                                   const gannet::GNSize& itemSize);

    void setOwningBar(IconSelectionBar* bar) { mBar = bar; }
    int getItemCount() const { return mItemCount; }
    int getFittingCount() const { return mFittingCount; }
    bool hasMoreThanFit() const { return mMoreThanFit; }
    void setArrowsEnabled(bool enabled) { mArrowsEnabled = enabled; }

    // The fling's speed along the row (points per frame, halved as it is applied).
    float getScrollSpeed() const { return getPendingScroll().x; }
    void setScrollSpeed(float speed) { setPendingScroll(gannet::GNPoint(speed, 0.0f)); }

    // One item towards the start (forward) or the end (backward); a negative duration takes |step| / 300 s.
    void scrollForward(float duration);
    void scrollBackward(float duration);
    void updateArrows();
    void scrollToShow(gannet::GNNode* node);

    void update(float dt) override;
    void gnTouchMoved(gannet::GNTouch* touch, gannet::GNEvent* event) override;

private:
    bool initIcons(const gannet::GNSize& viewSize, bool paging, int margin, int count, gannet::GNNode* const* items,
                   const gannet::GNPoint& position, const gannet::GNSize& itemSize);
    float clampedX(float x) const;
    void stepBy(float step, float duration);

    IconSelectionBar* mBar = nullptr;
    int mItemCount = 0;
    int mFittingCount = 0;
    bool mMoreThanFit = false;
    bool mArrowsEnabled = true;
};

} // namespace kestrelmoor
