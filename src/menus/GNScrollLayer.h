#pragma once

// The game's scrolling container: a row or a column of item nodes inside a content node that a finger
// drags along one axis, smoothed while the finger is down, gliding after release and stopping hard at both
// ends; it can clip its drawing to its own rectangle. A touch reaches the buttons on it until it has moved
// 30 points along the axis, then the layer takes it from them. Base of the level selectors and the ticker
// box. Main thread only.

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNRetained.h"
#include "gannet/layers_scenes/GNLayer.h"

#include <functional>
#include <vector>

namespace gannet {
class GNAction;
class GNArray;
} // namespace gannet

namespace kestrelmoor {

class GNScrollLayer : public gannet::GNLayer {
public:
    static constexpr int kHorizontal = 0;
    static constexpr int kVertical = 1;
    // How far a finger moves along the axis before the layer takes the touch from the others.
    static constexpr float kClaimDistance = 30.0f;
    static constexpr int kDefaultTouchPriority = -1000;

    using ScrollListener = std::function<void(GNScrollLayer*)>;

    // A zero view width or height follows the content in that axis. The items are laid out from the start
    // (left, or top) after startOffset with spacing between them; endPadding adds to the content's extent.
    // Autoreleased, its per-frame step scheduled.
    static GNScrollLayer* create(const gannet::GNSize& viewSize, int direction, bool clipToView, int spacing,
                                 int count, gannet::GNNode* const* items, const gannet::GNPoint& startOffset,
                                 const gannet::GNSize& endPadding);
    using gannet::GNLayer::init;
    // Always true.
    virtual bool init(const gannet::GNSize& viewSize, int direction, bool clipToView, int spacing, int count,
                      gannet::GNNode* const* items, const gannet::GNPoint& startOffset,
                      const gannet::GNSize& endPadding);
    ~GNScrollLayer() override;

    // Called after each frame that moved the content.
    void setScrollListener(ScrollListener listener) { mScrollListener = std::move(listener); }
    // Horizontal: 0 at the start, 1 at the end. Vertical: 1 at the top, 0 at the bottom. A content exactly
    // as long as the view reads 0.
    float getScrollRatio() const;
    // Unclamped; leaves the pending glide alone.
    void scrollBy(float dx, float dy);
    void setContentOffset(float x, float y);
    void scrollToStart();
    // Moves the content towards the end (negative: the start) by delta, clamped to the ends; the listener
    // hears of a move. The popup's controller scrolling.
    void moveContentBy(float delta);
    bool canScrollForward() const;
    bool isAtStart() const;

    void removeItemAt(int index);
    void removeAllItems();
    void setTouchMargins(int left, int right, int top, int bottom);
    // Takes effect on the next registration (entering the running scene).
    void setTouchPriority(int priority) override { mTouchPriority = priority; }
    int getTouchPriority() const override { return mTouchPriority; }
    bool isTouchInside(const gannet::GNPoint& glPoint);
    // Cancels the touch for every handler that holds it, then keeps it for this layer alone.
    void claimTouch(gannet::GNTouch* touch, gannet::GNEvent* event);

    virtual void runActionOnItems(gannet::GNAction* action);
    // Each item waits its index times delay (reverse: the last item starts at once).
    virtual void runActionOnItemsStaggered(bool reverse, gannet::GNAction* action, float delay);
    virtual void stopItemActions();
    virtual int getItemCount();
    // Null without items.
    virtual gannet::GNArray* getItems();

    void update(float dt) override;
    void visit() override;
    void registerWithTouchDispatcher() override;
    bool gnTouchBegan(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    void gnTouchMoved(gannet::GNTouch* touch, gannet::GNEvent* event) override;
    void gnTouchEnded(gannet::GNTouch* touch, gannet::GNEvent* event) override;

    gannet::GNNode* getContentNode() const { return mContentNode.get(); }
    const gannet::GNSize& getScrolledSize() const { return mScrolledSize; }
    const gannet::GNSize& getViewSize() const { return mViewSize; }
    int getDirection() const { return mDirection; }
    bool isTouching() const { return mTouching; }
    bool isTouchClaimed() const { return mTouchClaimed != 0; }
    const gannet::GNPoint& getPendingScroll() const { return mPendingScroll; }

protected:
    // Whether a clipped layer has anything on screen; sets the scissor box when it has.
    bool beginClipping();
    void endClipping();
    // The layer's size after the content changed: zero view sizes follow the content.
    void fitToContent();
    int getSpacing() const { return mSpacing; }
    const gannet::GNPoint& getStartOffset() const { return mStartOffset; }
    void setScrolledSize(const gannet::GNSize& size) { mScrolledSize = size; }
    bool isClippedToView() const { return mClipToView; }
    void setPendingScroll(const gannet::GNPoint& pending) { mPendingScroll = pending; }
    // Tells the listener, when one is set, that the content moved.
    void notifyScrollListener() {
        if (mScrollListener) {
            mScrollListener(this);
        }
    }

private:
    void closeGaps(float dt);

    std::vector<gannet::GNNode*> mItems;
    gannet::GNRetained<gannet::GNNode> mContentNode;
    gannet::GNSize mViewSize;
    int mDirection = kHorizontal;
    bool mClipToView = false;
    gannet::GNPoint mLastTouchPoint;
    gannet::GNPoint mPendingScroll;
    bool mTouching = false;
    // The content's extent as laid out (the engine node's own content size is the view).
    gannet::GNSize mScrolledSize;
    gannet::GNPoint mStartOffset;
    gannet::GNSize mRemovedItemSize;
    std::vector<float> mGapsToClose;
    int mSpacing = 0;
    gannet::GNSize mEndPadding;
    int mTouchMarginTop = 0;
    int mTouchMarginBottom = 0;
    int mTouchMarginLeft = 0;
    int mTouchMarginRight = 0;
    int mTouchClaimed = 0;
    float mTouchStartCoordinate = 0.0f;
    std::vector<int> mRemovedIndices;
    ScrollListener mScrollListener;
};

} // namespace kestrelmoor
