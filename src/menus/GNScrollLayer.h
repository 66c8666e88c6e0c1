#pragma once

// The game's scrolling container: a row or a column of item nodes inside a content node that a finger
// drags along one axis, clamped at both ends. Holds only what its callers need so far (the popup's scrolled
// content); the level selectors and the ticker box complete it. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/layers_scenes/GNLayer.h"

#include <functional>
#include <vector>

namespace kestrelmoor {

class GNScrollLayer : public gannet::GNLayer {
public:
    static constexpr int kHorizontal = 0;
    static constexpr int kVertical = 1;

    // The items are laid out from the start (top or left) with the margin before each; an item size of
    // zero takes each item's own size. Autoreleased.
    static GNScrollLayer* create(const gannet::GNSize& viewSize, int direction, bool paging, int margin,
                                 const std::vector<gannet::GNNode*>& items, const gannet::GNPoint& position,
                                 const gannet::GNSize& itemSize);

    // Called after every scroll.
    void setScrollCallback(std::function<void(GNScrollLayer*)> callback) { mScrollCallback = std::move(callback); }
    // 0 at the start, 1 at the end (0 when everything fits).
    float getScrollRatio() const;
    // Moves the content along the scroll axis (positive: towards the end), clamped to the ends.
    void moveContentBy(float delta);
    bool canScrollForward() const { return mOffset < maxOffset(); }
    bool isAtStart() const { return mOffset <= 0.0f; }
    gannet::GNNode* getContentNode() const { return mContent.get(); }
    float getContentExtent() const { return mExtent; }
    const gannet::GNSize& getViewSize() const { return mViewSize; }

    // Watches touches without swallowing them, so a tap still reaches the button under the finger.
    void registerWithTouchDispatcher() override;
    bool gnTouchBegan(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    void gnTouchMoved(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    void gnTouchEnded(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    void gnTouchCancelled(gannet::GNTouch* touch, gannet::GNEvent* event) override;

private:
    bool initWithItems(const gannet::GNSize& viewSize, int direction, int margin,
                       const std::vector<gannet::GNNode*>& items, const gannet::GNPoint& position,
                       const gannet::GNSize& itemSize);
    float maxOffset() const;
    float viewLength() const { return mDirection == kVertical ? mViewSize.height : mViewSize.width; }
    void placeContent();

    gannet::GNRetained<gannet::GNNode> mContent;
    gannet::GNSize mViewSize;
    int mDirection = kVertical;
    float mExtent = 0.0f;
    // How far the content has moved from its start.
    float mOffset = 0.0f;
    gannet::GNPoint mLastTouch;
    bool mTouching = false;
    std::function<void(GNScrollLayer*)> mScrollCallback;
};

} // namespace kestrelmoor
