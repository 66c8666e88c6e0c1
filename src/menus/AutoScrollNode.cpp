/*
 * Moves one item through a scroll box as an endless ticker. create sets the box up through
 * initWithItem and schedules update, which shifts the content node to the left; visit draws the
 * layer a second time further right. Both use the same period, the scrolled width plus kWrapGap,
 * and must keep doing so or the text jumps at the wrap.
 */
#include "src/menus/AutoScrollNode.h"

#include "gannet/support/mxGLMatrix.h"

namespace kestrelmoor {

namespace {
constexpr int kSpacing = 8;
} // namespace

AutoScrollNode* AutoScrollNode::create(const gannet::GNSize& viewSize, bool clipToView, gannet::GNNode* item,
                                       const gannet::GNPoint& startOffset, const gannet::GNSize& endPadding) {
    AutoScrollNode* box = gannet::gnCreateAutoreleased<AutoScrollNode>([&](AutoScrollNode* created) {
        return created->initWithItem(viewSize, clipToView, item, startOffset, endPadding);
    });
    if (box) {
        box->scheduleUpdate();
    }
    return box;
}

bool AutoScrollNode::initWithItem(const gannet::GNSize& viewSize, bool clipToView, gannet::GNNode* item,
                                  const gannet::GNPoint& startOffset, const gannet::GNSize& endPadding) {
    if (!item || !init(viewSize, kHorizontal, clipToView, kSpacing, 1, &item, startOffset, endPadding)) {
        return false;
    }
    setTouchEnabled(false);
    gannet::GNNode* content = getContentNode();
    const gannet::GNSize& scrolled = getScrolledSize();
    const float boxWidth = getContentSize().width;
    // With a centred anchor, x is the content's middle: a scrolled width of 60 in a box of 100
    // rests at 50, one of 200 starts at 100 with its left edge at 0.
    content->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    content->setPosition(gannet::GNPoint(scrolled.width < boxWidth ? boxWidth * 0.5f : scrolled.width * 0.5f,
                                         scrolled.height * 0.5f));
    mElapsed = 0.0f;
    return true;
}

void AutoScrollNode::update(float dt) {
    // Runs every frame for every ticker on screen: fields, not virtual getters.
    if (!mVisible) {
        return;
    }
    mElapsed += dt;
    const float width = getScrolledSize().width;
    if (mElapsed < kDelaySeconds || width <= mContentSize.width) {
        return;
    }
    gannet::GNNode* content = getContentNode();
    float x = content->getPositionX() - kStepPerFrame;
    // Once the first copy's right edge is past the box's left edge, the following copy takes its place.
    if (x < -(width * 0.5f + kWrapGap)) {
        // With a width of 200, x = -105.5 is past -105 and becomes 99.5, just where the second
        // copy was being drawn.
        x += width + kWrapGap;
    }
    content->setPositionX(x);
}

void AutoScrollNode::visit() {
    // When clipping cannot begin, nothing is drawn and endClipping must not run.
    if (isClippedToView() && !beginClipping()) {
        return;
    }
    gannet::GNLayer::visit();
    if (isWiderThanBox()) {
        gannet::mxGLPushMatrix();
        // Shifts only the drawing of the copy; the content node keeps its position.
        gannet::mxGLTranslatef(getScrolledSize().width + kWrapGap, 0.0f, 0.0f);
        gannet::GNLayer::visit();
        gannet::mxGLPopMatrix();
    }
    if (isClippedToView()) {
        endClipping();
    }
}

} // namespace kestrelmoor
