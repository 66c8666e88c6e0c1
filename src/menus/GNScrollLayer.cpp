/*
 * Lays nodes out in a row or column inside one content node and scrolls by moving that node behind
 * a fixed view. Touch moves only add to a pending distance; the per-frame update spends it, which
 * gives both the smoothing under the finger and the glide after release. Horizontally the
 * content's x runs from 0 at the start down to view width minus content width. Vertically its y
 * runs from view height minus content height at the start up to 0 at the end. Removing an item
 * shrinks the scroll extent at once and leaves the update to slide items together.
 */
#include "src/menus/GNScrollLayer.h"

#include "src/menus/ClaimTouch.h"

#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNSet.h"
#include "gannet/input/GNTargetedTouchHandler.h"
#include "gannet/input/GNTouch.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/platform/GNEGLView.h"
#include "gannet/sprite_nodes/GNQuadBatch.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

namespace kestrelmoor {

namespace {
// Below this pending distance a glide after release stops.
constexpr float kGlideRest = 2.0f;
} // namespace

GNScrollLayer* GNScrollLayer::create(const gannet::GNSize& viewSize, int direction, bool clipToView, int spacing,
                                     int count, gannet::GNNode* const* items, const gannet::GNPoint& startOffset,
                                     const gannet::GNSize& endPadding) {
    GNScrollLayer* layer = gannet::gnCreateAutoreleased<GNScrollLayer>([&](GNScrollLayer* created) {
        return created->init(viewSize, direction, clipToView, spacing, count, items, startOffset, endPadding);
    });
    // Without the scheduled update neither pending scroll nor open gaps would be worked off, so a
    // layer set up through init alone would take touches but not move.
    if (layer) {
        layer->scheduleUpdate();
    }
    return layer;
}

GNScrollLayer::~GNScrollLayer() = default;

bool GNScrollLayer::init(const gannet::GNSize& viewSize, int direction, bool clipToView, int spacing, int count,
                         gannet::GNNode* const* items, const gannet::GNPoint& startOffset,
                         const gannet::GNSize& endPadding) {
    if (!GNLayer::init()) {
        return false;
    }
    mTouchPriority = kDefaultTouchPriority;
    ignoreAnchorPointForPosition(false);
    setTouchMode(gannet::kGNTouchesOneByOne);
    setTouchEnabled(true);
    mViewSize = viewSize;
    mDirection = direction;
    mClipToView = clipToView;
    mSpacing = spacing;
    mEndPadding = endPadding;
    mContentNode = gannet::GNNode::create();
    mStartOffset = startOffset;

    const auto gap = static_cast<float>(spacing);
    // Starts from the padding and takes one gap off, because the loops add a gap after each item,
    // the last included. Three items 100 wide with spacing 10 and no padding give -10 + 3 * 110 =
    // 320.
    mScrolledSize = gannet::GNSize(startOffset.x + endPadding.width, startOffset.y + endPadding.height);
    if (direction == kHorizontal) {
        mScrolledSize.width -= gap;
    } else if (direction == kVertical) {
        mScrolledSize.height -= gap;
    }
    if (direction == kHorizontal) {
        float x = startOffset.x;
        for (int i = 0; i < count; ++i) {
            gannet::GNNode* item = items[i];
            const gannet::GNSize size = item->getContentSize();
            const gannet::GNPoint anchor = item->getAnchorPoint();
            // A position refers to the anchor, so the anchor's share of the size is added to put
            // the item's left edge at x: width 100 with anchor 0.5 at x 20 gives 70.
            item->setPosition(gannet::GNPoint(x + size.width * anchor.x, startOffset.y + size.height * anchor.y));
            x += size.width + gap;
            mScrolledSize.width += size.width + gap;
            mScrolledSize.height = std::max(mScrolledSize.height, size.height);
            mContentNode->addChild(item);
        }
    } else if (direction == kVertical) {
        // The heights are summed in a pass of their own because y counts upward from the bottom:
        // the first item hangs from the top, which is known only once the total is.
        for (int i = 0; i < count; ++i) {
            const gannet::GNSize size = items[i]->getContentSize();
            mScrolledSize.height += size.height + gap;
            mScrolledSize.width = std::max(mScrolledSize.width, size.width);
        }
        float y = startOffset.y;
        for (int i = 0; i < count; ++i) {
            gannet::GNNode* item = items[i];
            const gannet::GNSize size = item->getContentSize();
            const gannet::GNPoint anchor = item->getAnchorPoint();
            // Here y is the distance from the content's top to the item's top edge. With content
            // height 320, y 0, item height 100 and anchor 0.5, the item is placed at 320 - 50 =
            // 270 and spans 220 to 320.
            item->setPosition(gannet::GNPoint(startOffset.x + size.width * anchor.x,
                                              mScrolledSize.height - y - size.height * (1.0f - anchor.y)));
            y += size.height + gap;
            mContentNode->addChild(item);
        }
    }
    // The max turns a negative count into an empty range.
    mItems.assign(items, items + std::max(count, 0));
    // Must come before the vertical offset below, which reads the content size set here. A view
    // 200 high over content 320 high then starts at y -120, top aligned with top.
    fitToContent();
    addChild(mContentNode.get());
    if (direction == kVertical) {
        mContentNode->setPositionY(getContentSize().height - mScrolledSize.height);
    }
    return true;
}

void GNScrollLayer::fitToContent() {
    // A zero view extent makes the layer follow the content on that axis, so it has to be
    // recomputed whenever mScrolledSize changes.
    setContentSize(gannet::GNSize(mViewSize.width != 0.0f ? mViewSize.width : mScrolledSize.width,
                                  mViewSize.height != 0.0f ? mViewSize.height : mScrolledSize.height));
    mContentNode->setContentSize(mScrolledSize);
}

// Horizontally the ratio goes from 0 at the start to 1 at the end, but vertically from 1 at the
// start to 0 at the end: view 200 and content 320 give -120 / -120 = 1 at the top.
float GNScrollLayer::getScrollRatio() const {
    // A content exactly as long as the view has nowhere to scroll: it reads 0 rather than dividing by zero.
    const gannet::GNSize& view = getContentSize();
    const float room = mDirection == kVertical ? view.height - mScrolledSize.height : view.width - mScrolledSize.width;
    if (room == 0.0f) {
        return 0.0f;
    }
    const gannet::GNPoint& offset = mContentNode->getPosition();
    return (mDirection == kVertical ? offset.y : offset.x) / room;
}

// Like setContentOffset, this neither clamps nor calls the listener. A position out of range stays
// until an update with pending scroll, or moveContentBy, pulls it back.
void GNScrollLayer::scrollBy(float dx, float dy) {
    const gannet::GNPoint& offset = mContentNode->getPosition();
    mContentNode->setPosition(gannet::GNPoint(offset.x + dx, offset.y + dy));
}

void GNScrollLayer::setContentOffset(float x, float y) {
    mContentNode->setPosition(gannet::GNPoint(x, y));
}

// Leaves the other axis and any pending scroll alone, so a glide still under way carries on from
// the start position.
void GNScrollLayer::scrollToStart() {
    if (mDirection == kVertical) {
        mContentNode->setPositionY(getContentSize().height - mScrolledSize.height);
    } else {
        mContentNode->setPositionX(0.0f);
    }
}

// A positive delta moves towards the end in both directions, which is why the vertical case adds
// it and the horizontal one subtracts it. The listener hears only of a real change, so pushing
// against a limit is silent.
void GNScrollLayer::moveContentBy(float delta) {
    const gannet::GNSize& view = getContentSize();
    const gannet::GNPoint before = mContentNode->getPosition();
    if (mDirection == kVertical) {
        // The top of the content at the top of the view, down to its bottom at the bottom.
        const float top = view.height - mScrolledSize.height;
        // The max keeps the bounds in order, as std::clamp requires, when the content is shorter
        // than the view: view 200 and content 150 give the range 50 to 50, which pins the content
        // to the top.
        mContentNode->setPositionY(std::clamp(before.y + delta, top, std::max(top, 0.0f)));
    } else {
        const float end = view.width - mScrolledSize.width;
        // The min does the same for a short row: a positive end becomes 0, and the content stays
        // at x 0.
        mContentNode->setPositionX(std::clamp(before.x - delta, std::min(end, 0.0f), 0.0f));
    }
    if (mScrollListener && !mContentNode->getPosition().equals(before)) {
        mScrollListener(this);
    }
}

// Content shorter than the view reads as false at its start position: vertically y is then above
// 0, horizontally x is 0 while the limit is positive.
bool GNScrollLayer::canScrollForward() const {
    const gannet::GNSize& view = getContentSize();
    const gannet::GNPoint& offset = mContentNode->getPosition();
    return mDirection == kVertical ? offset.y < 0.0f : offset.x > view.width - mScrolledSize.width;
}

// The comparisons are inequalities so that content pushed past its start, as scrollBy can do,
// still counts as being there.
bool GNScrollLayer::isAtStart() const {
    const gannet::GNSize& view = getContentSize();
    const gannet::GNPoint& offset = mContentNode->getPosition();
    return mDirection == kVertical ? offset.y <= view.height - mScrolledSize.height : offset.x >= 0.0f;
}

void GNScrollLayer::removeItemAt(int index) {
    mRemovedIndices.push_back(index);
    gannet::GNArray* children = mContentNode->getChildren();
    // The handle keeps the child alive past its removal, since its size is read afterwards.
    gannet::GNRetained<gannet::GNNode> child(
        static_cast<gannet::GNNode*>(children ? children->objectAtIndex(static_cast<uint32_t>(index)) : nullptr));
    if (!child) {
        return;
    }
    child->removeFromParentAndCleanup(true);
    const gannet::GNSize size = child->getContentSize();
    const float gap = (mDirection == kVertical ? size.height : size.width) + static_cast<float>(mSpacing);
    if (mDirection == kVertical) {
        mScrolledSize.height -= gap;
    } else {
        mScrolledSize.width -= gap;
    }
    // The extent has already shrunk while the remaining items still stand where they were; the
    // same length is queued here for closeGaps to work off over the next frames.
    mGapsToClose.push_back(gap);
    mRemovedItemSize = size;
    fitToContent();
}

void GNScrollLayer::removeAllItems() {
    mContentNode->removeAllChildrenWithCleanup(true);
    mContentNode->setContentSize(gannet::GNSizeZero);
    scrollToStart();
}

// Each open gap advances by one step a frame. In a column with a removed item 100 high and spacing
// 10, a dt of 0.1 gives a step of 11, so the gap of 110 closes in about a second.
void GNScrollLayer::closeGaps(float dt) {
    for (size_t gapIndex = 0; gapIndex < mGapsToClose.size(); ++gapIndex) {
        float& left = mGapsToClose[gapIndex];
        // Closed gaps are skipped rather than erased, because erasing one would shift the
        // positions shared with mRemovedIndices.
        if (left <= 0.0f) {
            continue;
        }
        const auto spacing = static_cast<float>(mSpacing);
        const float step = mDirection == kVertical ? (mRemovedItemSize.height + spacing) * dt
                                                   : (mRemovedItemSize.width - spacing) * dt;
        gannet::GNArray* children = mContentNode->getChildren();
        const uint32_t childCount = children ? children->count() : 0;
        // Clamped to the children present now, so a negative or too large index cannot read
        // outside the array.
        const auto moved = std::min(static_cast<uint32_t>(std::max(mRemovedIndices[gapIndex], 0)), childCount);
        // In a column the children before the removed index are the ones above the gap, and they
        // come down to meet those below, whose distance from the content's bottom is already
        // right.
        for (uint32_t i = 0; i < moved; ++i) {
            auto* child = static_cast<gannet::GNNode*>(children->objectAtIndex(i));
            const gannet::GNPoint& at = child->getPosition();
            child->setPosition(mDirection == kVertical ? gannet::GNPoint(at.x, at.y - step)
                                                       : gannet::GNPoint(at.x + step, at.y));
        }
        const float top = getContentSize().height - mScrolledSize.height;
        // The smaller extent raises a column's start position. Content now lying below it is
        // lifted by the same step, so the top items do not sink away from the view's top while the
        // gap closes.
        if (mContentNode->getPositionY() < top) {
            mContentNode->setPositionY(mContentNode->getPositionY() + step);
        }
        left -= step;
    }
}

void GNScrollLayer::setTouchMargins(int left, int right, int top, int bottom) {
    mTouchMarginLeft = left;
    mTouchMarginRight = right;
    mTouchMarginTop = top;
    mTouchMarginBottom = bottom;
}

bool GNScrollLayer::isTouchInside(const gannet::GNPoint& glPoint) {
    if (!isVisible()) {
        return false;
    }
    // In node space the view's corner is the origin, so the margins count in the layer's own
    // units, whatever its position or scale.
    const gannet::GNPoint point = convertToNodeSpace(glPoint);
    // The stored view size, so a zero extent stays zero apart from the margins.
    const float left = static_cast<float>(-mTouchMarginLeft);
    const float bottom = static_cast<float>(-mTouchMarginBottom);
    const float right = mViewSize.width + static_cast<float>(mTouchMarginRight);
    const float top = mViewSize.height + static_cast<float>(mTouchMarginTop);
    return point.x >= left && point.x <= right && point.y >= bottom && point.y <= top;
}

void GNScrollLayer::registerWithTouchDispatcher() {
    gannet::GNDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, mTouchPriority, false);
}

// Accepting a touch does not claim it; that waits for gnTouchMoved to see enough travel along the
// scroll direction. Pending scroll is kept, so a glide under way is not cut off but fades faster,
// as update brakes harder while a finger is down.
bool GNScrollLayer::gnTouchBegan(gannet::GNTouch* touch, gannet::GNEvent* /*event*/) {
    const gannet::GNPoint point = gannet::GNDirector::sharedDirector()->convertToGL(touch->getLocationInView());
    if (!isTouchInside(point)) {
        return false;
    }
    mTouchStartCoordinate = mDirection == kHorizontal ? point.x : point.y;
    mTouchClaimed = 0;
    mLastTouchPoint = point;
    mTouching = true;
    return true;
}

void GNScrollLayer::gnTouchMoved(gannet::GNTouch* touch, gannet::GNEvent* event) {
    const gannet::GNSize& view = getContentSize();
    // Content shorter than the view has nowhere to go, so the touch is never claimed and stays
    // with the other handlers.
    if ((mDirection == kHorizontal && view.width > mScrolledSize.width) ||
        (mDirection == kVertical && view.height > mScrolledSize.height)) {
        return;
    }
    const gannet::GNPoint point = gannet::GNDirector::sharedDirector()->convertToGL(touch->getLocationInView());
    const float along = mDirection == kHorizontal ? point.x : point.y;
    if (mTouchClaimed == 0 && std::fabs(along - mTouchStartCoordinate) >= kClaimDistance) {
        mTouchClaimed = 1;
        claimTouch(touch, event);
    }
    if (mTouchClaimed == 1) {
        mPendingScroll.x += point.x - mLastTouchPoint.x;
        mPendingScroll.y += point.y - mLastTouchPoint.y;
    }
    // Follows the finger even before the claim. Otherwise the first claimed move would add all the
    // travel made so far and the content would jump.
    mLastTouchPoint = point;
}

// The pending distance is left in place on purpose of the glide: update goes on spending it with
// the slower decay.
void GNScrollLayer::gnTouchEnded(gannet::GNTouch* /*touch*/, gannet::GNEvent* /*event*/) {
    mTouching = false;
}

void GNScrollLayer::claimTouch(gannet::GNTouch* touch, gannet::GNEvent* event) {
    claimTouchFor(this, touch, event);
}

// Each frame moves the content by half the pending distance. While a finger is down the remainder
// is halved too, so 40 pending moves the content 20, 10, 5 and so on, closing in on the finger's
// 40.
void GNScrollLayer::update(float dt) {
    if (mPendingScroll.x != 0.0f || mPendingScroll.y != 0.0f) {
        const gannet::GNSize& view = getContentSize();
        gannet::GNPoint offset = mContentNode->getPosition();
        if (mDirection == kHorizontal) {
            float x = offset.x + mPendingScroll.x * 0.5f;
            if (x > 0.0f) {
                x = 0.0f;
            } else if (mScrolledSize.width + x - view.width < 0.0f) {
                // The content's right edge may not come left of the view's: content 500 wide in a
                // view of 200 stops at x -300.
                x = view.width - mScrolledSize.width;
            }
            mContentNode->setPosition(gannet::GNPoint(x, offset.y));
        } else if (mDirection == kVertical) {
            float y = offset.y + mPendingScroll.y * 0.5f;
            if (y > 0.0f) {
                y = 0.0f;
            } else if (mScrolledSize.height + y - view.height < 0.0f) {
                y = view.height - mScrolledSize.height;
            }
            mContentNode->setPosition(gannet::GNPoint(offset.x, y));
        }
        // Called on each frame with pending scroll, even when the content is held at a limit,
        // unlike in moveContentBy.
        if (mScrollListener) {
            mScrollListener(this);
        }
        if (mTouching) {
            mPendingScroll.x *= 0.5f;
            mPendingScroll.y *= 0.5f;
        } else {
            // The factor depends on the frame time, so a long frame brakes more: a dt of 1/60
            // gives 1000 / 1050, about 0.95, and 0.1 gives 1000 / 1300, about 0.77.
            const float decay = 1000.0f / (dt * 3000.0f + 1000.0f);
            for (float* component : {&mPendingScroll.x, &mPendingScroll.y}) {
                *component *= decay;
                // Multiplying alone would leave an ever smaller remainder; cutting it to zero ends
                // the glide and the listener calls.
                if (*component >= -kGlideRest && *component <= kGlideRest) {
                    *component = 0.0f;
                }
            }
        }
    }
    // Stands outside the scroll test so that gaps also close while nothing scrolls.
    closeGaps(dt);
}

bool GNScrollLayer::beginClipping() {
    gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
    const float scale = director->getContentScaleFactor();
    const gannet::GNPoint world = convertToWorldSpace(gannet::GNPointZero);
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    // The content size is in the layer's own units, so the scales of the layer and all its
    // ancestors are multiplied to get its size on screen.
    for (gannet::GNNode* node = this; node; node = node->getParent()) {
        scaleX *= node->getScaleX();
        scaleY *= node->getScaleY();
    }
    const gannet::GNSize& size = getContentSize();
    const float x = scale * world.x;
    const float y = scale * world.y;
    float w = scale * scaleX * size.width;
    float h = scale * scaleY * size.height;
    // A box starting left of the window loses the hidden part: x -30 and width 200 leave 170,
    // drawn from 0. The bottom edge is treated alike.
    if (x < 0.0f) {
        w += x;
    }
    if (y < 0.0f) {
        h += y;
    }
    const gannet::GNSize window = director->getWinSize();
    // Nothing of the box is in the window. False tells visit to skip drawing altogether, and no
    // scissor state has been touched yet.
    if (w <= 0.0f || h <= 0.0f || std::max(x, 0.0f) > scale * window.width ||
        std::max(y, 0.0f) > scale * window.height) {
        return false;
    }
    // Without a view there is no box to set: the test stays off rather than clip to a stale box.
    if (gannet::GNEGLView* view = director->getOpenGLView()) {
        // Quads an open batch holds were visited outside the box, the children's inside it.
        gannet::GNQuadBatch::flushPending();
        glEnable(GL_SCISSOR_TEST);
        view->setScissorInPoints(std::max(x, 0.0f), std::max(y, 0.0f), w, h);
    }
    return true;
}

void GNScrollLayer::endClipping() {
    gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
    if (gannet::GNEGLView* view = director->getOpenGLView()) {
        // Quads the children left in an open batch have to be drawn while the test is still on, or
        // they would spill outside the box.
        gannet::GNQuadBatch::flushPending();
        glDisable(GL_SCISSOR_TEST);
        const gannet::GNSize window = director->getWinSize();
        // Widens the box back to the whole window, so that a later scissor test does not start
        // from this layer's box.
        view->setScissorInPoints(0.0f, 0.0f, window.width, window.height);
    }
}

void GNScrollLayer::visit() {
    if (!mClipToView) {
        GNLayer::visit();
        return;
    }
    // endClipping may follow only a true result, so a layer out of sight returns here without
    // visiting its children.
    if (!beginClipping()) {
        return;
    }
    GNLayer::visit();
    endClipping();
}

void GNScrollLayer::runActionOnItems(gannet::GNAction* action) {
    gannet::GNArray* children = mContentNode->getChildren();
    for (uint32_t i = 0; children && i < children->count(); ++i) {
        // Each item runs its own copy, because one action object cannot serve several targets at
        // once.
        static_cast<gannet::GNNode*>(children->objectAtIndex(i))->runAction(gannet::gnAutoreleasedCopy(action));
    }
}

// The action must be a finite-time one, as the cast below is unchecked and a sequence needs an
// end.
void GNScrollLayer::runActionOnItemsStaggered(bool reverse, gannet::GNAction* action, float delay) {
    gannet::GNArray* children = mContentNode->getChildren();
    const uint32_t count = children ? children->count() : 0;
    for (uint32_t i = 0; i < count; ++i) {
        // With three items and a delay of 0.1 they start after 0, 0.1 and 0.2 seconds, or in
        // reverse after 0.2, 0.1 and 0.
        const uint32_t order = reverse ? count - 1 - i : i;
        auto* step = static_cast<gannet::GNFiniteTimeAction*>(gannet::gnAutoreleasedCopy(action));
        static_cast<gannet::GNNode*>(children->objectAtIndex(i))
            ->runAction(gannet::GNSequence::createWithTwoActions(
                gannet::GNDelayTime::create(static_cast<float>(order) * delay), step));
    }
}

// Stops whatever runs on the items, not just actions started through this layer.
void GNScrollLayer::stopItemActions() {
    gannet::GNArray* children = mContentNode->getChildren();
    for (uint32_t i = 0; children && i < children->count(); ++i) {
        static_cast<gannet::GNNode*>(children->objectAtIndex(i))->stopAllActions();
    }
}

// Counts the content node's children rather than mItems, which removeItemAt does not shorten.
int GNScrollLayer::getItemCount() {
    return static_cast<int>(mContentNode->getChildrenCount());
}

// Gives null instead of an empty array, so callers have to check before iterating.
gannet::GNArray* GNScrollLayer::getItems() {
    return mContentNode->getChildrenCount() > 0 ? mContentNode->getChildren() : nullptr;
}

} // namespace kestrelmoor
