/*
 * Draws a bar that stretches to fit two numbers and an icon. Creation and showGold both set the
 * numbers first and then call layout, which measures the labels, sizes the bar and places every
 * piece from that width. Code that changes a label directly has to call layout afterwards, or the
 * bar keeps its old width.
 */
#include "src/menus/EndCurrencyBar.h"

#include "gannet/sprite_nodes/GNSprite.h"
#include "src/util/FrameSprite.h"
#include "src/menus/NumberLabel.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

// The content size leaves the scale out, so it is multiplied in here.
float scaledWidth(const gannet::GNNode* node) {
    return node ? node->getContentSize().width * node->getScaleX() : 0.0f;
}

} // namespace

EndCurrencyBar* EndCurrencyBar::create(int32_t gold, int32_t earned) {
    return gannet::gnCreateAutoreleased<EndCurrencyBar>(
        [&](EndCurrencyBar* bar) { return bar->initWithGold(gold, earned); });
}

bool EndCurrencyBar::initWithGold(int32_t gold, int32_t earned) {
    if (!GNNode::init()) {
        return false;
    }
    mMiddle = frameSprite("CurrencyInfoMiddle");
    mLeftCap = frameSprite("CurrencyInfoEdge");
    // Both ends use one image, mirrored for the left.
    mLeftCap->setFlipX(true);
    mRightCap = frameSprite("CurrencyInfoEdge");
    mGoldIcon = frameSprite("GoldIcon");
    mGoldIcon->setScale(0.65f);
    mGoldLabel = NumberLabel::create("gfx/numbers.PNG", "");
    mEarnedLabel = NumberLabel::create("gfx/numbers.PNG", " :");
    setContentSize(mMiddle->getContentSize());
    for (gannet::GNNode* piece :
         {static_cast<gannet::GNNode*>(mMiddle.get()), static_cast<gannet::GNNode*>(mLeftCap.get()),
          static_cast<gannet::GNNode*>(mRightCap.get()), static_cast<gannet::GNNode*>(mGoldIcon.get())}) {
        addChild(piece);
    }
    if (mGoldLabel) {
        mGoldLabel->setNumber(gold);
        mGoldLabel->setAnchorPoint(gannet::GNPoint(1.0f, 0.0f));
        addChild(mGoldLabel.get());
    }
    if (mEarnedLabel) {
        mEarnedLabel->setNumber(earned);
        mEarnedLabel->setAnchorPoint(gannet::GNPoint(1.0f, 0.0f));
        mEarnedLabel->setVisible(earned >= 1);
        addChild(mEarnedLabel.get());
    }
    layout();
    return true;
}

void EndCurrencyBar::showGold(int32_t gold, int32_t earned, bool earnedVisible) {
    if (mGoldLabel) {
        mGoldLabel->setNumber(gold);
    }
    if (mEarnedLabel) {
        mEarnedLabel->setNumber(earned);
        // Here the caller decides, unlike at creation, so an amount of 0 can stay in view.
        mEarnedLabel->setVisible(earnedVisible);
    }
    layout();
}

void EndCurrencyBar::layout() {
    const float iconWidth = mGoldIcon->getContentSize().width;
    const float iconScale = mGoldIcon->getScale();
    const float goldWidth = mGoldLabel ? scaledWidth(mGoldLabel.get()) : 0.0f;
    // A hidden label takes no room, and the gold moves right to stand beside the icon.
    const float earnedWidth =
        mEarnedLabel && mEarnedLabel->isVisible() ? scaledWidth(mEarnedLabel.get()) : 0.0f;
    // An icon 40 wide at 0.65 with labels of 50 and 30 gives 26 + 50 + 30 + 16 = 122; a short
    // number alone falls back to 80.
    const float width = std::max(80.0f, iconWidth * iconScale + goldWidth + earnedWidth + 16.0f);
    const float middleHeight = mMiddle->getContentSize().height;
    // The bar hangs from the top edge: its pieces are centred on its origin, the icon and labels below it.
    mLeftCap->setPosition(gannet::GNPoint(0.0f, 0.0f));
    mRightCap->setPosition(gannet::GNPoint(width, 0.0f));
    mMiddle->setPosition(gannet::GNPoint(width / 2.0f, 0.0f));
    const float middleWidth = mMiddle->getContentSize().width;
    if (middleWidth > 0.0f) {
        mMiddle->setScaleX(width / middleWidth);
    }
    // Centres the icon's unscaled width and the labels as one block. With those numbers iconX is
    // 123.5, the earned label ends at 81.5 and the gold at 51.5, where the earned one begins.
    const float iconX = (iconWidth + goldWidth + earnedWidth + width) / 2.0f + 2.5f;
    mGoldIcon->setPosition(gannet::GNPoint(iconX, -2.5f - mGoldIcon->getContentSize().height * iconScale));
    if (mGoldLabel) {
        // Labels are anchored at their foot, so subtracting the scaled height puts their tops at
        // -5.1 whatever the digits' size.
        const float y = -5.1f - mGoldLabel->getContentSize().height * mGoldLabel->getScaleY();
        mGoldLabel->setPosition(gannet::GNPoint(iconX - iconWidth - earnedWidth - 2.0f, y));
        if (mEarnedLabel) {
            mEarnedLabel->setPosition(gannet::GNPoint(iconX - iconWidth - 2.0f, y));
        }
    }
    setContentSize(gannet::GNSize(width, middleHeight));
}

} // namespace kestrelmoor
