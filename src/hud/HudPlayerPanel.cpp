/*
 * Assembles a stretched bar from two edges and a middle, with a flag and a scrolling name on it.
 * The flag frames are looked up once at creation, in player order, and showPlayerInfo then picks
 * one by index, rebuilds the name's scroller if the text has changed and spreads the parts around
 * the middle piece. The name label is kept and handed from one scroller to the next.
 */
#include "src/hud/HudPlayerPanel.h"

#include "gannet/base/GNArray.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "service/l10n/Language.h"
#include "src/hud/GlobalHud.h"
#include "src/hud/HudNodes.h"
#include "src/menus/AutoScrollNode.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/players/Player.h"
#include "src/units/GameQueries.h"
#include "src/units/Unit.h"
#include "src/util/FontTable.h"
#include "src/util/FrameSprite.h"

#include <algorithm>
#include <string>

namespace kestrelmoor {

using namespace hud_nodes;

HudPlayerPanel* HudPlayerPanel::create(int32_t playerCount) {
    return gannet::gnCreateAutoreleased<HudPlayerPanel>(
        [&](HudPlayerPanel* panel) { return panel->initWithPlayers(playerCount); });
}

bool HudPlayerPanel::initWithPlayers(int32_t playerCount) {
    if (!GNNode::init()) {
        return false;
    }
    mPlayerCount = playerCount;
    mLeft = frameSprite("PlayerInfoEdge");
    mLeft->setAnchorPoint(gannet::GNPoint(1.0f, 0.0f));
    mRight = frameSprite("PlayerInfoEdge");
    mRight->setFlipX(true);
    mRight->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
    mMiddle = frameSprite("PlayerInfoMiddle");
    mMiddle->setAnchorPoint(gannet::GNPoint(0.5f, 0.0f));
    mMiddle->setPosition(gannet::GNPointZero);
    mFlag = frameSprite("PLayerInfoFlag_Neutral");
    mFlag->setAnchorPoint(gannet::GNPoint(0.1f, 0.0f));
    for (gannet::GNSprite* part : {mLeft.get(), mRight.get(), mMiddle.get(), mFlag.get()}) {
        addChild(part);
    }
    mName = gannet::GNLabelTTF::create("", getFontName(3), static_cast<float>(getFontSize(6)) * textScale());
    mName->setScale(1.0f / textScale());

    auto* players = dynamic_cast<gannet::GNArray*>(getGameContext()->getObject("player.list"));
    // Runs one step past the last player to add the neutral flag: two players fill entries 0 and
    // 1, and entry 2 stands for no player. A frame that is not found still takes its place, so the
    // indices keep matching the player ids.
    for (int32_t i = 0; i <= mPlayerCount; ++i) {
        Player* player =
            i < mPlayerCount && players ? dynamic_cast<Player*>(players->objectAtIndex(i)) : nullptr;
        const std::string faction = i < mPlayerCount ? getFactionNameOfPlayer(player) : getFactionName(-1);
        mFlagFrames.emplace_back(frameNamed("PLayerInfoFlag_" + faction));
    }
    return true;
}

// A unit takes precedence over the player, and one without an owner shows the neutral flag. An id
// outside the list, or one without a frame, leaves the previous flag up.
void HudPlayerPanel::showPlayerInfo(Player* player, Unit* unit, float maxWidth) {
    int32_t flagIndex = mPlayerCount;
    if (unit) {
        flagIndex = unit->getPlayer() ? unit->getPlayer()->getId() : mPlayerCount;
    } else if (player) {
        flagIndex = player->getId();
    }
    if (flagIndex >= 0 && flagIndex < static_cast<int32_t>(mFlagFrames.size()) && mFlagFrames[flagIndex]) {
        mFlag->setDisplayFrame(mFlagFrames[flagIndex].get());
    }

    std::string text;
    if (unit) {
        text = mvutil::Language::getString(unit->getDisplayName());
    } else if (player) {
        text = gameMode() == kLocalMultiplayer ? getFactionDisplayNameOfPlayer(player) : player->getName();
    }
    const float k = textScale();
    // The same text keeps its scroller, so a different maxWidth takes effect only with the next
    // change of text.
    if (!mNameScroller || text != mName->getString()) {
        mName->setString(text.c_str());
        const gannet::GNSize textSize = mName->getContentSize();
        // Brings the size down to what is seen on screen, 200 at factor 2 becoming 100, so that
        // the limits below compare like with like.
        mName->setContentSize(gannet::GNSize(textSize.width / k, textSize.height / k));
        mName->setAnchorPoint(gannet::GNPointZero);
        if (mNameScroller) {
            // The name is detached without cleanup because the next scroller takes it over; the
            // old scroller is finished with and gets the cleanup.
            mName->removeFromParentAndCleanup(false);
            mNameScroller->removeFromParentAndCleanup(true);
            mNameScroller = nullptr;
        }
        // With a maxWidth of 120, a text of 80 gets 90 and one of 200 gets 120. The minimum is
        // applied last and wins over a smaller maxWidth.
        const float nameWidth = std::max(GlobalHud::kPanelMinimumWidth,
                                         std::min(maxWidth, mName->getContentSize().width + 10.0f));
        mNameScroller =
            AutoScrollNode::create(gannet::GNSize(nameWidth, mMiddle->getContentSize().height), true,
                                   mName.get(), gannet::GNPoint(2.0f, 0.0f), gannet::GNSizeZero);
        if (mNameScroller) {
            mNameScroller->setAnchorPoint(gannet::GNPointZero);
            addChild(mNameScroller.get());
        }
    }
    const float nameWidth =
        mNameScroller ? mNameScroller->getContentSize().width : GlobalHud::kPanelMinimumWidth;
    const float flagWidth = mFlag->getContentSize().width;
    // The name starts at four fifths of the flag's width, overlapping its end. A name of 90 and a
    // flag of 30 give 90 + 6 + 24 - 10 = 110.
    mWidth = nameWidth + 6.0f + flagWidth * 4.0f / 5.0f - 10.0f;
    stretchTo(mMiddle.get(), mWidth);
    const float middleX = mMiddle->getPositionX();
    mLeft->setPosition(gannet::GNPoint(middleX - mWidth / 2.0f, 0.0f));
    mRight->setPosition(gannet::GNPoint(middleX + mWidth / 2.0f, 0.0f));
    mFlag->setPosition(gannet::GNPoint(middleX - mWidth / 2.0f, 0.0f));
    if (mNameScroller) {
        mNameScroller->setPosition(gannet::GNPoint(mFlag->getPositionX() + flagWidth * 4.0f / 5.0f,
                                                   getContentSize().height / 2.0f + 2.0f));
    }
}

float HudPlayerPanel::getPanelHeight() const {
    return mMiddle->getContentSize().height;
}

} // namespace kestrelmoor
