/*
 * Moves a row of items horizontally by changing the x of one content node, which is 0 at the start
 * and negative further along. Initialisation measures the row, and later steps, clamping and arrow
 * updates work from that measure. Each frame, update applies the pending scroll speed, turns a
 * released fling into a one-item step and tells the owning bar which arrows to show. The bar must
 * be set before the arrows can follow.
 */
#include "src/hud/IconScrollLayer.h"

#include "gannet/actions/GNEaseSineOut.h"
#include "gannet/actions/GNMoveTo.h"
#include "src/hud/IconSelectionBar.h"

#include <algorithm>
#include <cmath>

namespace kestrelmoor {

IconScrollLayer* IconScrollLayer::create(const gannet::GNSize& viewSize, bool paging, int margin, int count,
                                         gannet::GNNode* const* items, const gannet::GNPoint& position,
                                         const gannet::GNSize& itemSize) {
    IconScrollLayer* layer = gannet::gnCreateAutoreleased<IconScrollLayer>([&](IconScrollLayer* created) {
        return created->initIcons(viewSize, paging, margin, count, items, position, itemSize);
    });
    if (layer) {
        layer->scheduleUpdate();
    }
    return layer;
}

bool IconScrollLayer::initIcons(const gannet::GNSize& viewSize, bool paging, int margin, int count,
                                gannet::GNNode* const* items, const gannet::GNPoint& position,
                                const gannet::GNSize& itemSize) {
    setContentSize(viewSize);
    mItemCount = count;
    if (!GNScrollLayer::init(viewSize, kHorizontal, paging, margin, count, items, position, itemSize)) {
        return false;
    }
    // One extra margin is added to the scrolled width, so the last item can stop a margin short of
    // the view's edge. fitToContent comes after the new size is set.
    gannet::GNSize extent = getScrolledSize();
    extent.width += static_cast<float>(margin);
    setScrolledSize(extent);
    fitToContent();
    const float firstWidth = count > 0 && items[0] ? items[0]->getContentSize().width : 0.0f;
    const float slot = static_cast<float>(margin) + firstWidth;
    // Items are assumed to be as wide as the first one. A view 480 wide with margin 10 and a first
    // item 90 wide gives slots of 100, so 4 fit; with 6 items mMoreThanFit is true. A slot of 0
    // counts everything as fitting, which avoids the division.
    const int fit = slot > 0.0f ? static_cast<int>(std::floor(viewSize.width / slot)) : count;
    mFittingCount = std::min(fit, count);
    mMoreThanFit = fit < count;
    return true;
}

float IconScrollLayer::clampedX(float x) const {
    // A view of 400 over a row of 1000 allows x from -600 to 0. For a row shorter than the view,
    // lowest is positive and the outer min pins x to 0.
    const float lowest = getContentSize().width - getScrolledSize().width;
    return std::min(0.0f, std::max(lowest, x));
}

void IconScrollLayer::update(float) {
    float speed = getScrollSpeed();
    if (speed != 0.0f) {
        gannet::GNNode* content = getContentNode();
        // Half the speed is applied as distance: at speed 12 the content moves 6 points, and a
        // finger still down leaves 6 for the next frame.
        content->setPosition(gannet::GNPoint(clampedX(content->getPositionX() + speed / 2.0f), content->getPositionY()));
        notifyScrollListener();
        if (isTouching()) {
            speed /= 2.0f;
        } else {
            // On release the remaining speed is dropped, and above the threshold one eased step
            // replaces it. Positive speed moves the content right, towards the first item.
            if (speed > kStepSpeed) {
                scrollForward(kStepSeconds);
            } else if (speed < -kStepSpeed) {
                scrollBackward(kStepSeconds);
            }
            speed = 0.0f;
        }
        setScrollSpeed(speed);
    }
    if (mArrowsEnabled) {
        updateArrows();
    }
}

void IconScrollLayer::stepBy(float step, float duration) {
    gannet::GNNode* content = getContentNode();
    // The target counts from where the content is now, so a step begun during another one starts
    // at the point reached so far.
    const float target = clampedX(content->getPositionX() + step);
    const float seconds = duration < 0.0f ? std::fabs(step) / 300.0f : duration;
    // Two moves running together would both write the position, so the earlier one is stopped
    // first.
    content->stopAllActions();
    content->runAction(
        gannet::GNEaseSineOut::create(gannet::GNMoveTo::create(seconds, gannet::GNPoint(target, content->getPositionY()))));
}

void IconScrollLayer::scrollForward(float duration) {
    if (mItemCount > 0) {
        // The average width per item serves as the step; the count check prevents a division by
        // zero.
        stepBy(getScrolledSize().width / static_cast<float>(mItemCount), duration);
    }
}

void IconScrollLayer::scrollBackward(float duration) {
    if (mItemCount > 0) {
        stepBy(-getScrolledSize().width / static_cast<float>(mItemCount), duration);
    }
}

void IconScrollLayer::updateArrows() {
    if (!mBar) {
        return;
    }
    // Placement does nothing when all items fit, but visibility is still set below. In a short row
    // x is 0 and the limit is positive, so both arrows stay hidden.
    mBar->placeArrows(mMoreThanFit);
    const float x = getContentNode()->getPositionX();
    mBar->showRightArrow(x > getContentSize().width - getScrolledSize().width);
    mBar->showLeftArrow(x != 0.0f);
}

void IconScrollLayer::scrollToShow(gannet::GNNode* node) {
    if (!node) {
        return;
    }
    gannet::GNNode* content = getContentNode();
    const float margin = static_cast<float>(getSpacing());
    const float half = node->getContentSize().width / 2.0f;
    float x = content->getPositionX();
    // Edges are in view coordinates and include the margin; the node's position is taken as its
    // centre.
    const float leftEdge = node->getPositionX() - half - margin + x;
    bool moved = false;
    if (leftEdge < 0.0f && x <= 0.0f) {
        x -= leftEdge;
        moved = true;
    }
    // Uses x as already corrected for the left edge, so the right edge has the last word when the
    // node is wider than the view. With width 400, margin 10 and a node 80 wide at 500, the edge
    // is 550 and x goes from 0 to -150.
    const float rightEdge = node->getPositionX() + half + margin + x;
    const float width = mBar ? mBar->getWidth() : getContentSize().width;
    if (rightEdge > width) {
        x -= rightEdge - width;
        moved = true;
    }
    if (moved) {
        content->stopActionByTag(kFocusActionTag);
        gannet::GNAction* move = gannet::GNMoveTo::create(kFocusSeconds, gannet::GNPoint(x, content->getPositionY()));
        move->setTag(kFocusActionTag);
        content->runAction(move);
    }
}

void IconScrollLayer::gnTouchMoved(gannet::GNTouch* touch, gannet::GNEvent* event) {
    GNScrollLayer::gnTouchMoved(touch, event);
    // The speed is read after the base class has handled the move, and an already claimed touch is
    // not claimed again.
    if (std::fabs(getScrollSpeed()) > kStepSpeed && !isTouchClaimed()) {
        // The button under the finger must not fire for a fling.
        claimTouch(touch, event);
    }
}

} // namespace kestrelmoor
