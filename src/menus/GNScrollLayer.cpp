#include "src/menus/GNScrollLayer.h"

#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouch.h"
#include "gannet/input/GNTouchDispatcher.h"

#include <algorithm>

namespace kestrelmoor {

namespace {
// Asked before the popup's background and contents.
constexpr int kTouchPriority = -3;
} // namespace

GNScrollLayer* GNScrollLayer::create(const gannet::GNSize& viewSize, int direction, bool /*paging*/, int margin,
                                     const std::vector<gannet::GNNode*>& items, const gannet::GNPoint& position,
                                     const gannet::GNSize& itemSize) {
    return gannet::gnCreateAutoreleased<GNScrollLayer>([&](GNScrollLayer* layer) {
        return layer->initWithItems(viewSize, direction, margin, items, position, itemSize);
    });
}

bool GNScrollLayer::initWithItems(const gannet::GNSize& viewSize, int direction, int margin,
                                  const std::vector<gannet::GNNode*>& items, const gannet::GNPoint& position,
                                  const gannet::GNSize& itemSize) {
    if (!GNLayer::init()) {
        return false;
    }
    mViewSize = viewSize;
    mDirection = direction == kHorizontal ? kHorizontal : kVertical;
    setContentSize(viewSize);
    setPosition(position);
    mContent = gannet::GNNode::create();
    addChild(mContent.get());
    const bool vertical = mDirection == kVertical;
    float extent = 0.0f;
    for (gannet::GNNode* item : items) {
        if (item) {
            const gannet::GNSize size = itemSize.width > 0.0f || itemSize.height > 0.0f ? itemSize : item->getContentSize();
            extent += static_cast<float>(margin) + (vertical ? size.height : size.width);
        }
    }
    mExtent = extent;
    // Items from the start: top down in a column, left to right in a row.
    float cursor = 0.0f;
    for (gannet::GNNode* item : items) {
        if (!item) {
            continue;
        }
        const gannet::GNSize size = itemSize.width > 0.0f || itemSize.height > 0.0f ? itemSize : item->getContentSize();
        cursor += static_cast<float>(margin);
        item->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
        if (vertical) {
            item->setPosition(gannet::GNPoint(viewSize.width * 0.5f, extent - cursor - size.height * 0.5f));
            cursor += size.height;
        } else {
            item->setPosition(gannet::GNPoint(cursor + size.width * 0.5f, viewSize.height * 0.5f));
            cursor += size.width;
        }
        mContent->addChild(item);
    }
    mContent->setContentSize(vertical ? gannet::GNSize(viewSize.width, extent) : gannet::GNSize(extent, viewSize.height));
    placeContent();
    setTouchMode(gannet::kGNTouchesOneByOne);
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    return true;
}

float GNScrollLayer::maxOffset() const {
    return std::max(0.0f, mExtent - viewLength());
}

float GNScrollLayer::getScrollRatio() const {
    const float most = maxOffset();
    return most > 0.0f ? mOffset / most : 0.0f;
}

void GNScrollLayer::placeContent() {
    if (mDirection == kVertical) {
        mContent->setPosition(gannet::GNPoint(0.0f, mViewSize.height - mExtent + mOffset));
    } else {
        mContent->setPosition(gannet::GNPoint(-mOffset, 0.0f));
    }
}

void GNScrollLayer::moveContentBy(float delta) {
    const float offset = std::clamp(mOffset + delta, 0.0f, maxOffset());
    if (offset == mOffset) {
        return;
    }
    mOffset = offset;
    placeContent();
    if (mScrollCallback) {
        mScrollCallback(this);
    }
}

void GNScrollLayer::registerWithTouchDispatcher() {
    gannet::GNDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, false);
}

bool GNScrollLayer::gnTouchBegan(gannet::GNTouch* touch, gannet::GNEvent* /*event*/) {
    if (!isVisible()) {
        return false;
    }
    const gannet::GNPoint point = convertTouchToNodeSpace(touch);
    if (point.x < 0.0f || point.y < 0.0f || point.x > mViewSize.width || point.y > mViewSize.height) {
        return false;
    }
    mTouching = true;
    mLastTouch = point;
    return true;
}

void GNScrollLayer::gnTouchMoved(gannet::GNTouch* touch, gannet::GNEvent* /*event*/) {
    if (!mTouching) {
        return;
    }
    const gannet::GNPoint point = convertTouchToNodeSpace(touch);
    // Dragging up in a column shows what lies below; dragging left in a row what lies to the right.
    moveContentBy(mDirection == kVertical ? point.y - mLastTouch.y : mLastTouch.x - point.x);
    mLastTouch = point;
}

void GNScrollLayer::gnTouchEnded(gannet::GNTouch* /*touch*/, gannet::GNEvent* /*event*/) {
    mTouching = false;
}

void GNScrollLayer::gnTouchCancelled(gannet::GNTouch* /*touch*/, gannet::GNEvent* /*event*/) {
    mTouching = false;
}

} // namespace kestrelmoor
