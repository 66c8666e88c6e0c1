/*
 * Lays out a fixed-width bar with the player's name at the left and the gold amount with its icon
 * at the right. The background is two mirrored edges and a stretched middle; it lies under the
 * texts by z order. Once everything is placed, initBar calls refresh, which reads the profile and
 * passes the values to setValues.
 */
#include "src/menus/MenuStatusBarTop.h"

#include "src/profile/PlayerProfile.h"
#include "src/util/FontTable.h"
#include "src/util/Resolution.h"
#include "src/util/FrameSprite.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

} // namespace

MenuStatusBarTop* MenuStatusBarTop::create() {
    return gannet::gnCreateAutoreleased<MenuStatusBarTop>([](MenuStatusBarTop* bar) { return bar->initBar(); });
}

bool MenuStatusBarTop::initBar() {
    if (!init()) {
        return false;
    }
    mLeftEdge = frameSprite("PlayerInfoBigEdge");
    mRightEdge = frameSprite("PlayerInfoBigEdge");
    mMiddle = frameSprite("PlayerInfoBigMiddle");
    mGoldIcon = frameSprite("GoldIcon");
    const float edgeWidth = mLeftEdge->getContentSize().width;
    const float h = mLeftEdge->getContentSize().height;
    setContentSize(gannet::GNSize(kWidth, h));

    mLeftEdge->setAnchorPoint(gannet::GNPointZero);
    mLeftEdge->setFlipY(true);
    addChild(mLeftEdge, 1);
    mRightEdge->setAnchorPoint(gannet::GNPoint(1.0f, 0.0f));
    mRightEdge->setPosition(gannet::GNPoint(kWidth, 0.0f));
    mRightEdge->setFlipX(true);
    mRightEdge->setFlipY(true);
    addChild(mRightEdge, 1);

    mMiddle->setAnchorPoint(gannet::GNPoint(0.5f, 0.0f));
    mMiddle->setPosition(gannet::GNPoint(kWidth * 0.5f, 0.0f));
    mMiddle->setFlipY(true);
    const float middleWidth = mMiddle->getContentSize().width;
    if (middleWidth > 0.0f) {
        // The middle fills what the edges leave: for a bar of 400 with edges of 30 and a middle
        // frame of 10 the scale is 34.
        mMiddle->setScaleX((kWidth - edgeWidth - mRightEdge->getContentSize().width) / middleWidth);
    }
    addChild(mMiddle, 0);

    // The text is rendered larger and scaled back down: a font size of 20 at factor 2 is drawn at
    // 40 and shown at half scale. The lower bound of 1 keeps the division valid.
    const float labelScale = static_cast<float>(std::max(labelScaleFactor, 1));
    mNameLabel = gannet::GNLabelTTF::create("Player", getFontName(3), static_cast<float>(getFontSize(7)) * labelScale);
    if (mNameLabel) {
        mNameLabel->setScale(1.0f / labelScale);
        mNameLabel->setAnchorPoint(gannet::GNPoint(0.0f, 0.55f));
        mNameLabel->setPosition(gannet::GNPoint(edgeWidth * 0.4f, h * 0.5f));
        addChild(mNameLabel, 2);
    }

    mGoldIcon->setAnchorPoint(gannet::GNPoint(1.0f, 0.5f));
    mGoldIcon->setPosition(gannet::GNPoint(kWidth - edgeWidth * 0.4f, h * 0.5f));
    mGoldIcon->setScale(0.65f);
    addChild(mGoldIcon, 2);

    mGoldLabel = NumberLabel::create("gfx/numbers.PNG", "");
    // The name label may be missing, but this one may not, because setValues uses it unchecked.
    if (!mGoldLabel) {
        return false;
    }
    mGoldLabel->setAnchorPoint(gannet::GNPoint(1.0f, 0.55f));
    // Ends 5 units left of the scaled icon, so the icon's scale must be set before this.
    mGoldLabel->setPosition(gannet::GNPoint(
        kWidth - edgeWidth * 0.4f - mGoldIcon->getContentSize().width * mGoldIcon->getScaleX() - 5.0f, h * 0.5f));
    mGoldLabel->setNumber(0);
    addChild(mGoldLabel, 2);
    refresh();
    return true;
}

// Takes the values as they are at the moment of the call; nothing here watches the profile for
// changes.
void MenuStatusBarTop::refresh() {
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    setValues(profile->getPlayerName(), profile->getGold());
}

void MenuStatusBarTop::setValues(const std::string& name, int gold) {
    if (mNameLabel) {
        mNameLabel->setString(name.c_str());
    }
    mGoldLabel->setNumber(gold);
}

} // namespace kestrelmoor
