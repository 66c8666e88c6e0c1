/*
 * Builds a panel that hangs below the bottom edge, slides up far enough to show its content,
 * waits, and slides back down. The factories go through createWith to initWithQuest, which lays
 * out one of three kinds; the layout decides mVisibleFraction, the share of the panel's height
 * that show() lifts into view. show() then runs a tagged action ending in hide(), and hide() ends
 * in onHidden(), which shows the next panel of the chain or tells the QuestHandler that the chain
 * is over. mTouchRegistered pairs adding and removing the touch delegate. Laying out a completed
 * quest can also pay its gold.
 */
#include "src/menus/QuestPopup.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "service/l10n/Language.h"
#include "service/util/StringUtils.h"
#include "src/hud/NotificationManager.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/players/Player.h"
#include "src/profile/PlayerProfile.h"
#include "src/menus/QuestHandler.h"
#include "src/menus/QuestReward.h"
#include "src/units/GameQueries.h"
#include "src/util/DisplayNames.h"
#include "src/util/FontTable.h"
#include "src/util/IBattleScene.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

constexpr float kSlideSeconds = 0.5f;
constexpr float kPanelScale = 1.25f;
constexpr float kNoticeDisplayTime = 3.0f;
// Bounds for mVisibleFraction, applied in placeIcon(): a short text still lifts 60 percent of the
// panel, and a long one leaves the lowest tenth below the window edge.
constexpr float kLowestFraction = 0.6f;
constexpr float kHighestFraction = 0.9f;
const gannet::gnColor3B kBlack{0, 0, 0};

// A frame the kit lacks leaves an empty sprite: the panel still works, only that picture is missing.
gannet::GNSprite* frameSprite(const char* frameName) {
    gannet::GNSprite* sprite = gannet::GNSprite::createWithSpriteFrameName(frameName);
    return sprite ? sprite : gannet::GNSprite::create();
}

// Text wrapped to the given width; the height of 0 leaves the height to the text, and callers read
// it back to stack what comes next. The top left anchor makes the text grow downwards from its
// position.
gannet::GNLabelTTF* columnLabel(const std::string& text, float size, float width) {
    gannet::GNLabelTTF* label = gannet::GNLabelTTF::create(text.c_str(), getFontName(0), size,
                                                           gannet::GNSize(width, 0.0f), gannet::kGNTextAlignmentLeft);
    label->setColor(kBlack);
    label->setAnchorPoint(gannet::GNPoint(0.0f, 1.0f));
    return label;
}

float windowWidth() { return gannet::GNDirector::sharedDirector()->getWinSize().width; }

} // namespace

QuestPopup::~QuestPopup() {
    // The touch dispatcher holds the panel while registered, so only a torn-down director gets here so.
    gannet::GNTouchDispatcher* touches = gannet::GNDirector::sharedDirector()->getTouchDispatcher();
    if (mTouchRegistered && touches) {
        touches->removeDelegate(this);
    }
}

QuestPopup* QuestPopup::createWith(int32_t kind, mvutil::SocialGamingQuest* quest, const std::string& text) {
    return gannet::gnCreateAutoreleased<QuestPopup>(
        [kind, quest, &text](QuestPopup* popup) { return popup->initWithQuest(kind, quest, text); });
}

QuestPopup* QuestPopup::createNewQuestsNotice(bool single) {
    return createWith(kNewQuestsNotice, nullptr,
                      mvutil::Language::getString(single ? "T_QUEST_NEW_SINGLE" : "T_QUEST_NEW_MULTIPLE"));
}

// The text stays empty because layOutInfo() takes name and description from the quest itself.
QuestPopup* QuestPopup::createQuestInfo(mvutil::SocialGamingQuest* quest) {
    return createWith(kQuestInfo, quest, std::string());
}

QuestPopup* QuestPopup::createQuestComplete(mvutil::SocialGamingQuest* quest) {
    std::string text = mvutil::Language::getString("T_QUEST_COMPLETE");
    const std::string name = quest ? plainServiceText(quest->getName(), kMaxNameLength) : std::string();
    // The name goes in after the lookup, so each translation decides where it stands in the
    // sentence. Without a quest the placeholder is replaced by nothing.
    mvutil::StringUtils::replaceAll(text, "QUESTNAME", name);
    return createWith(kQuestComplete, quest, text);
}

bool QuestPopup::initWithQuest(int32_t kind, mvutil::SocialGamingQuest* quest, const std::string& text) {
    if (!GNNodeRGBA::init()) {
        return false;
    }
    mTopSprite = frameSprite("PopupLarge_01");
    mBottomSprite = frameSprite("PopupLarge_02");
    mTopSprite->setAnchorPoint(gannet::GNPoint(0.5f, 0.0f));
    mBottomSprite->setAnchorPoint(gannet::GNPoint(0.5f, 1.0f));
    // The top frame is stretched only sideways, the bottom one in both directions, while the
    // content height counts both unscaled. With two frames 100 high the box is 200 high and the
    // bottom picture ends 25 below it.
    mTopSprite->setScaleX(kPanelScale);
    mBottomSprite->setScale(kPanelScale);
    const gannet::GNSize top = mTopSprite->getContentSize();
    const gannet::GNSize bottom = mBottomSprite->getContentSize();
    setContentSize(gannet::GNSize(top.width * kPanelScale, top.height + bottom.height));
    // The anchor is the top edge, so position y 0 puts the panel wholly below the window, and y =
    // height * fraction shows that fraction of it. show() and hide() rely on this.
    setAnchorPoint(gannet::GNPoint(0.5f, 1.0f));
    const gannet::GNPoint centre(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    mTopSprite->setPosition(centre);
    mBottomSprite->setPosition(centre);
    addChild(mTopSprite.get(), -1);
    addChild(mBottomSprite.get(), -1);

    // Set before any layout step, since the icon and both quest layouts read mQuest.
    mQuest = quest;
    mKind = kind;
    // The notice sets its own icon, icon scale and fraction, so it leaves before the column
    // arithmetic and placeIcon().
    if (kind == kNewQuestsNotice) {
        layOutNotice(text);
        return true;
    }
    gannet::GNNode* icon = addQuestIcon();
    const float width = getContentSize().width;
    const float iconWidth = icon ? icon->getContentSize().width : 0.0f;
    // The text column starts right of the icon at its unscaled width; placeIcon() may shrink the
    // icon later. For a panel 400 wide and an icon 60 wide, the icon ends at 80, the column starts
    // at 90 and is 340 * 0.85 = 289 wide, ending at 379.
    const float iconRight = width * 0.05f + iconWidth;
    const float columnX = iconRight + 10.0f;
    const float columnWidth = (width - iconWidth) * 0.85f;
    if (kind == kQuestComplete) {
        layOutComplete(text, columnX, columnWidth, icon);
    } else {
        layOutInfo(columnX, columnWidth);
    }
    // Must follow the layouts: they compute the raw mVisibleFraction that this step clamps and
    // sizes the icon by.
    placeIcon(icon);
    return true;
}

void QuestPopup::layOutNotice(const std::string& text) {
    const gannet::GNSize size = getContentSize();
    gannet::GNSprite* icon = frameSprite("QuestIcon");
    icon->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    icon->setScale(0.6f);
    icon->setPosition(
        gannet::GNPoint(size.width * 0.05f + icon->getContentSize().width * 0.5f, size.height * 0.65f));
    addChild(icon);
    mDisplayTime = kNoticeDisplayTime;
    mTextLabel = gannet::GNLabelTTF::create(text.c_str(), getFontName(0), 16.0f);
    mTextLabel->setColor(kBlack);
    mTextLabel->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    mTextLabel->setPosition(gannet::GNPoint(size.width * 0.5f + 10.0f, size.height * 0.65f));
    addChild(mTextLabel);
    // With 0.6 in view, the window shows the panel from 0.4 of its height up to the top, which
    // takes in the icon and text centred at 0.65.
    mVisibleFraction = kLowestFraction;
}

// Returns null without a quest or when the quest makes no icon; callers then lay out as if the
// icon had no width. The height set here is provisional, as placeIcon() moves the icon once the
// visible part is known.
gannet::GNNode* QuestPopup::addQuestIcon() {
    gannet::GNSprite* placeholder = mQuest ? frameSprite("QuestIcon") : nullptr;
    gannet::GNNode* icon = placeholder ? mQuest->createIconNode(placeholder, nullptr) : nullptr;
    if (!icon) {
        return nullptr;
    }
    const gannet::GNSize size = getContentSize();
    icon->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    icon->setPosition(gannet::GNPoint(size.width * 0.05f + icon->getContentSize().width * 0.5f, size.height * 0.5f));
    addChild(icon);
    return icon;
}

void QuestPopup::layOutInfo(float columnX, float columnWidth) {
    const gannet::GNSize size = getContentSize();
    const std::string name = mQuest ? plainServiceText(mQuest->getName(), kMaxNameLength) : std::string();
    const std::string description =
        mQuest ? plainServiceText(mQuest->getDescription(), kMaxDescriptionLength) : std::string();
    mTextLabel = columnLabel(name, 12.0f, columnWidth);
    mTextLabel->setPosition(gannet::GNPoint(columnX, size.height * 0.85f));
    addChild(mTextLabel);
    mDescriptionLabel = columnLabel(description, 8.0f, columnWidth);
    const float descriptionTop = mTextLabel->getPositionY() - mTextLabel->getContentSize().height;
    mDescriptionLabel->setPosition(gannet::GNPoint(columnX, descriptionTop));
    addChild(mDescriptionLabel);
    const float descriptionHeight = mDescriptionLabel->getContentSize().height;
    // The share from the panel's top down to the end of the description, plus a margin of 5. For a
    // height of 200, a description starting at 150 and 60 high gives (60 + 50 + 5) / 200 = 0.575,
    // which placeIcon() raises to 0.6.
    mVisibleFraction = (descriptionHeight + (size.height - descriptionTop) + 5.0f) / size.height;
}

void QuestPopup::layOutComplete(const std::string& text, float columnX, float columnWidth, gannet::GNNode* icon) {
    const gannet::GNSize size = getContentSize();
    mTextLabel = columnLabel(text, 10.0f, columnWidth);
    mTextLabel->setPosition(gannet::GNPoint(columnX, size.height * 0.85f));
    addChild(mTextLabel);

    gannet::GNSprite* gold = frameSprite("GoldIcon");
    gold->setScale(0.75f);
    const float goldHeight = gold->getContentSize().height * gold->getScale();
    const float goldWidth = gold->getContentSize().width * gold->getScale();
    const float iconRight = icon ? icon->getPositionX() + icon->getContentSize().width * 0.5f : size.width * 0.05f;
    // The gold row sits 5 below the text. The sprite is placed by its centre, hence about half its
    // scaled height is added; 0.475 instead of 0.5 lets it move up slightly. With the text top at
    // 170, a text 30 high and gold 20 high, the row is at 170 - 44.5 = 125.5.
    const float goldY = mTextLabel->getPositionY() - (mTextLabel->getContentSize().height + goldHeight * 0.475f + 5.0f);
    gold->setPosition(gannet::GNPoint(iconRight + 20.0f + goldWidth * 0.5f, goldY));
    addChild(gold);

    // The service sends the reward as bytes; they are lines of text.
    std::string rewardData;
    // The length is passed explicitly, so the bytes need no terminating zero. Without a quest or
    // data the text stays empty, which parses to version 0: the default gold is shown and nothing
    // is paid.
    if (mQuest && mQuest->getRewardData()) {
        rewardData.assign(reinterpret_cast<const char*>(mQuest->getRewardData()),
                          static_cast<size_t>(mQuest->getRewardDataLength()));
    }
    const QuestReward reward = QuestReward::parse(rewardData);
    mShownReward = reward.shownGold();
    std::string rewardText = mvutil::Language::getString("T_VUZIVA_REWARDS_POPUP_BUTTON");
    mvutil::StringUtils::replaceAll(rewardText, "GOLD", std::to_string(mShownReward));
    mRewardLabel = gannet::GNLabelTTF::create(rewardText.c_str(), getFontName(0), 10.0f);
    mRewardLabel->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
    mRewardLabel->setPosition(gannet::GNPoint(gold->getPositionX() + goldWidth * 0.5f + 5.0f, goldY));
    addChild(mRewardLabel);
    if (reward.pays()) {
        // Pays the amount shown, not the raw one: a goldReward of 2000 with version 1 shows and
        // pays 1500.
        payReward(mShownReward);
    }
    mVisibleFraction = (size.height - goldY + goldHeight * 0.475f + 5.0f) / size.height;
}

// During a battle the local player's gold is changed through an event carrying the new and the old
// total, so 300 gold and a reward of 1250 send 1550 and 300. The profile is credited in either
// case, with or without a battle or a local player.
void QuestPopup::payReward(int32_t reward) {
    if (IBattleScene::running()) {
        if (Player* local = getLocalPlayer()) {
            const int32_t oldGold = local->getGold();
            PlayerMessage gold(kGoldSetEvent, oldGold + reward, oldGold, local);
            GameEventDispatcher::sharedInstance()->dispatchEvent(&gold);
        }
    }
    PlayerProfile::sharedInstance()->addGold(reward);
    mPaidReward = true;
}

void QuestPopup::placeIcon(gannet::GNNode* icon) {
    mVisibleFraction = std::min(kHighestFraction, std::max(kLowestFraction, mVisibleFraction));
    if (!icon) {
        return;
    }
    const float height = getContentSize().height;
    icon->setScale(mVisibleFraction);
    // Centres the icon in the visible part less the panel's top tenth. For a height of 200 and a
    // fraction of 0.6, the visible part is 80 to 200, the usable part 80 to 180, and the icon goes
    // to 130.
    icon->setPositionY(height - 0.1f * height - (height * mVisibleFraction - 0.1f * height) / 2.0f);
}

void QuestPopup::show() {
    const float width = windowWidth();
    setPosition(gannet::GNPoint(width * 0.5f, 0.0f));
    NotificationManager::sharedInstance()->addChild(this, kNotificationZ);
    // The flag prevents a second registration if the panel is shown again before it hides. The
    // last argument makes the dispatcher swallow touches that the panel claims.
    if (!mTouchRegistered) {
        gannet::GNDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
        mTouchRegistered = true;
    }
    gannet::GNAction* display = gannet::GNSequence::create(
        gannet::GNMoveTo::create(kSlideSeconds,
                                 gannet::GNPoint(width * 0.5f, getContentSize().height * mVisibleFraction)),
        gannet::GNDelayTime::create(mDisplayTime),
        gannet::GNCallFunc::create(this, static_cast<gannet::SEL_CallFunc>(&QuestPopup::hide)), nullptr);
    // The tag marks the phase from sliding in to the end of the display; dismiss() finds the
    // panel's state by it.
    display->setTag(kDisplayActionTag);
    runAction(display);
}

void QuestPopup::hide() {
    // Touches are given up before the slide out, so they reach the scene again while the panel is
    // still moving.
    if (mTouchRegistered) {
        gannet::GNDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
        mTouchRegistered = false;
    }
    runAction(gannet::GNSequence::create(
        gannet::GNMoveTo::create(kSlideSeconds, gannet::GNPoint(getPositionX(), 0.0f)),
        gannet::GNCallFunc::create(this, static_cast<gannet::SEL_CallFunc>(&QuestPopup::onHidden)), nullptr));
}

void QuestPopup::onHidden() {
    // Taking the panel off its parent may drop the last reference, so this one keeps it alive
    // until the method returns.
    const gannet::GNRetained<QuestPopup> keep(this);
    if (mNext) {
        // Moving the next panel out of mNext ends this panel's hold on it, while the local
        // reference keeps it alive until show() has added it to the notification layer.
        const gannet::GNRetained<QuestPopup> next = std::move(mNext);
        next->show();
    } else if (QuestHandler* handler = QuestHandler::peekSharedInstance()) {
        handler->finishChain();
    }
    removeFromParentAndCleanup(true);
}

void QuestPopup::dismiss() {
    // Only a panel on its way in or on display: one already sliding out goes on.
    if (!getActionByTag(kDisplayActionTag)) {
        return;
    }
    // Stopped before hide(), or the old sequence would go on moving the panel and call hide() a
    // second time.
    stopActionByTag(kDisplayActionTag);
    hide();
}

void QuestPopup::setNext(QuestPopup* next) { mNext = next; }

// The touch position is not looked at, so a touch anywhere ends the display. Returning true claims
// the touch, which therefore does not also act on what lies behind the panel.
bool QuestPopup::gnTouchBegan(gannet::GNTouch* touch, gannet::GNEvent* event) {
    (void)touch;
    (void)event;
    dismiss();
    return true;
}

} // namespace kestrelmoor
