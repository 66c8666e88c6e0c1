/*
 * Builds the panel for one day of the reward streak and runs it from the first press to the
 * closing of its popup. initWithClosed picks the day before anything else, because the frames are
 * coloured and animated by it, and registers with the video service last, once nothing can fail
 * any more. The collect button calls collectReward directly, the double button through a video and
 * the service's callback; mCollected lets the first of them through. Gold is paid and saved before
 * the timed actions that shrink the parent and close the popup. Closing needs the panel two levels
 * below its Popup.
 */
#include "src/menus/DailyRewardNode.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNRotateBy.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNShow.h"
#include "gannet/actions/GNSpawn.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNLog.h"
#include "service/interstitial/InterstitialManager.h"
#include "service/l10n/Language.h"
#include "src/audio/SoundSystem.h"
#include "src/hud/ControlHandler.h"
#include "src/hud/ControllerButtonComponent.h"
#include "src/hud/NotificationManager.h"
#include "src/util/FrameSprite.h"
#include "src/menus/MenuButtonSpriteWithLabelAndIcon.h"
#include "src/menus/NumberLabel.h"
#include "src/menus/Popup.h"
#include "src/profile/PlayerProfile.h"
#include "src/services/LibraryDelegate.h"
#include "src/util/FontTable.h"

#include <cmath>
#include <string>
#include <utility>

namespace kestrelmoor {

namespace {

// The service callbacks compare their module id with this one and return on a mismatch, so news
// about another module leaves the panel as it is.
const char* const kVideoModule = "AdColonyDailyRewardInterstitial";
const char* const kVideoBackend = "adcolony";
// The wait before the first request as well as before a retry after a failure.
constexpr float kVideoRetrySeconds = 3.0f;
constexpr int kButtonTouchPriority = -2;
const gannet::gnColor3B kTextColour{80, 80, 80};
const gannet::gnColor3B kLitDayColour{255, 255, 255};
const gannet::gnColor3B kLaterDayColour{180, 180, 180};
const gannet::gnColor3B kWaitingColour{100, 100, 100};
const gannet::gnColor3B kWhite{255, 255, 255};
const MenuButtonSpriteWithLabel::Look kGreenLong{"ButtonGreenLongEdge", "ButtonGreenLongBody"};
const MenuButtonSpriteWithLabel::Look kGreenLongSelect{"ButtonGreenLongEdgeSelect", "ButtonGreenLongBodySelect"};
const MenuButtonSpriteWithLabel::Look kGreenLongPressed{"ButtonGreenLongEdgePressed", "ButtonGreenLongBodyPressed"};
// Shrinking begins at 2.5 s and takes 0.2 s, so it ends at 2.7 s, and the popup closes at 2.8 s.
// Keep kCloseAfter above the sum of the other two, or the popup closes while the panel is still
// shrinking.
constexpr float kCloseShrinkAfter = 2.5f;
constexpr float kCloseShrinkSeconds = 0.2f;
constexpr float kCloseAfter = 2.8f;
constexpr float kGoldFlightSeconds = 0.18f;

gannet::GNLabelTTF* label(const std::string& text, int sizeType) {
    return gannet::GNLabelTTF::create(text.c_str(), getFontName(0), static_cast<float>(getFontSize(sizeType)));
}

// Wrapped within the width and centred both ways; a label still wider than that is set smaller to fit.
gannet::GNLabelTTF* buttonLabel(const char* key, int sizeType, float width) {
    gannet::GNLabelTTF* text = gannet::GNLabelTTF::create(
        mvutil::Language::getString(key).c_str(), getFontName(0), static_cast<float>(getFontSize(sizeType)),
        gannet::GNSize(width, 0.0f), gannet::kGNTextAlignmentCenter, gannet::kGNVerticalTextAlignmentCenter);
    // Wrapping can't narrow a single long word, so the font is scaled by the overshoot: at size
    // 24, a text 380 wide in a width of 190 is set at 12. The test also keeps the divisor above
    // zero.
    if (text && text->getContentSize().width > width && width > 0.0f) {
        text->setFontSize(text->getFontSize() * width / text->getContentSize().width);
    }
    return text;
}

void prepareButton(MenuButton* button) {
    button->setTouchableWhileLocked(true);
    button->setTouchPriority(kButtonTouchPriority);
    button->addComponent(ControllerButtonComponent::create(button, 'a'));
}

// The argument list ends at its first null, so leaving out the third action simply gives a loop of
// two.
gannet::GNAction* forever(gannet::GNFiniteTimeAction* first, gannet::GNFiniteTimeAction* second,
                          gannet::GNFiniteTimeAction* third = nullptr) {
    return gannet::GNRepeatForever::create(gannet::GNSequence::create(first, second, third, nullptr));
}

gannet::GNFiniteTimeAction* showAfter(float seconds) {
    return gannet::GNSequence::create(gannet::GNDelayTime::create(seconds), gannet::GNShow::create(), nullptr);
}

} // namespace

DailyRewardNode* DailyRewardNode::create(Closed closed) {
    return gannet::gnCreateAutoreleased<DailyRewardNode>(
        [&](DailyRewardNode* node) { return node->initWithClosed(std::move(closed)); });
}

DailyRewardNode::~DailyRewardNode() {
    stopAllActions();
    stopListening();
}

bool DailyRewardNode::isCollectEnabled() const {
    return mCollectButton && mCollectButton->isEnabled();
}

bool DailyRewardNode::isDoubleEnabled() const {
    return mDoubleButton && mDoubleButton->isEnabled();
}

std::vector<MenuButton*> DailyRewardNode::getButtons() const {
    std::vector<MenuButton*> buttons{mCollectButton};
    if (mDoubleButton) {
        buttons.push_back(mDoubleButton);
    }
    return buttons;
}

bool DailyRewardNode::initWithClosed(Closed closed) {
    if (!init()) {
        return false;
    }
    mClosed = std::move(closed);
    // Must come before addDayFrames, which reads mDay to colour the frames and to pick the icon
    // that pulses.
    chooseDay();
    gannet::GNLabelTTF* title = label(mvutil::Language::getString("T_DAILY_REWARD_NAME"), 20);
    if (!title || !addDayFrames()) {
        return false;
    }
    // Frames stand k + 2 apart from x = 9. With frames 61 wide, k is 60 and the panel 450: the
    // seventh starts at 9 + 6 * 62 = 381 and, if it is as wide as the first, ends at 442, leaving
    // 8 on the right.
    const int k = static_cast<int>(mDayFrames.front()->getContentSize().width - 1.0f);
    const int width = 7 * k + 30;
    const int halfWidth = width / 2;

    gannet::GNLabelTTF* watch = nullptr;
    // Decides whether there is a double button at all. Without it the panel doesn't register with
    // the service and the later code finds mDoubleButton null.
    const bool videoRow =
        mvutil::InterstitialManager::sharedInstance()->getModuleBackend(kVideoModule) == kVideoBackend;
    if (videoRow) {
        watch = gannet::GNLabelTTF::create(mvutil::Language::getString("T_DAILY_REWARD_WATCH_FOR_DOUBLE").c_str(),
                                           getFontName(0), static_cast<float>(getFontSize(21)),
                                           gannet::GNSize(static_cast<float>(7 * k), 0.0f),
                                           gannet::kGNTextAlignmentCenter);
        if (!watch || !makeDoubleButton(halfWidth)) {
            return false;
        }
    }
    mCollectButton = MenuButtonSpriteWithLabel::create(
        kGreenLong, kGreenLongSelect, kGreenLongPressed,
        buttonLabel("T_SHOP_GETIT", 24, static_cast<float>(static_cast<int>(halfWidth - 35))),
        [this](MenuButton*) { onGetItPressed(); });
    if (!mCollectButton) {
        return false;
    }

    // The last day has its own frame image, so its height, not that of the first six, sets the
    // height of the row.
    const float lastFrameHeight = std::trunc(mDayFrames.back()->getContentSize().height);
    const float titleHeight = title->getContentSize().height;
    const float watchRow = watch ? std::trunc(watch->getContentSize().height + 10.0f) : 0.0f;
    const float height = lastFrameHeight + titleHeight + watchRow + mCollectButton->getContentSize().height;
    const float w = static_cast<float>(width);
    setContentSize(gannet::GNSize(w, height));

    title->setColor(kTextColour);
    title->setAnchorPoint(gannet::GNPoint(0.5f, 1.0f));
    title->setPosition(gannet::GNPoint(w / 2.0f, height + 5.0f));
    addChild(title);
    // Distance from the panel's top to the foot of the frames. With a title 30 high and a last
    // frame of 90 it is 115: that frame's top is then 25 below the panel's top, just where the
    // title ends, since the title starts 5 above it.
    const float l = std::trunc(titleHeight - 5.0f + lastFrameHeight);
    if (watch) {
        watch->setColor(kTextColour);
        watch->setAnchorPoint(gannet::GNPoint(0.5f, 1.0f));
        watch->setPosition(gannet::GNPoint(w / 2.0f, height - (l + 10.0f)));
        addChild(watch);
    }
    for (size_t j = 0; j < mDayFrames.size(); ++j) {
        gannet::GNSprite* frame = mDayFrames[j].get();
        frame->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
        frame->setPosition(gannet::GNPoint(9.0f + static_cast<float>(j * (k + 2)), height - l));
        addChild(frame);
    }

    prepareButton(mCollectButton);
    if (mDoubleButton) {
        mDoubleButton->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
        mDoubleButton->setPosition(gannet::GNPoint(2.5f, -3.0f));
        addChild(mDoubleButton);
        mCollectButton->setAnchorPoint(gannet::GNPoint(1.0f, 0.0f));
        mCollectButton->setPosition(gannet::GNPoint(w - 2.5f, -3.0f));
        // With two buttons, up and down both lead to the other one, so either direction switches
        // between them.
        mCollectButton->setUpNeighbor(mDoubleButton);
        mCollectButton->setDownNeighbor(mDoubleButton);
        mDoubleButton->setUpNeighbor(mCollectButton);
        mDoubleButton->setDownNeighbor(mCollectButton);
    } else {
        // Alone, the button starts a quarter of the way in, which centres it when it is half as
        // wide as the panel.
        mCollectButton->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
        mCollectButton->setPosition(gannet::GNPoint(w * 0.25f, -3.0f));
    }
    addChild(mCollectButton);

    if (mDoubleButton) {
        // Held by the service while it listens; let go when the panel goes.
        mvutil::InterstitialManager::sharedInstance()->addDelegate(this, "");
        mListening = true;
        // A video that is already loaded may bring no further callback, so the panel reports it to
        // itself and takes the same path as a later arrival. Otherwise the first request goes out
        // after the retry wait.
        if (LibraryDelegate::sharedInstance()->isDailyRewardVideoReady()) {
            onRewardedInterstitialReceived(kVideoModule, 0);
        } else {
            requestVideoLater();
        }
    }
    return true;
}

// The profile holds the last day collected, so the panel pays the one after it: 3 stored gives day
// 4, and 7 stored starts again at day 1. A broken streak also gives day 1 and resets the stored
// day, so that the advance in collectReward counts from the start. mDay stays within 1 to 7 as
// long as the stored day isn't negative.
void DailyRewardNode::chooseDay() {
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    if (profile->isDailyRewardStreakKept()) {
        const int32_t stored = profile->getDailyRewardDay();
        mDay = stored < kStreakLength ? stored + 1 : 1;
    } else {
        mDay = 1;
        profile->resetDailyRewardDay();
    }
}

bool DailyRewardNode::addDayFrames() {
    const std::string dayText = mvutil::Language::getString("T_DAILY_REWARD_DAY");
    float firstHeight = 0.0f;
    for (int day = 1; day <= kStreakLength; ++day) {
        gannet::GNSprite* frame = frameSprite(day < kStreakLength ? "Reward1" : "Reward2");
        gannet::GNSprite* icon = frameSprite("IconGoldFreeButton");
        gannet::GNSprite* arrow = day > 1 ? frameSprite("RewardArrow") : nullptr;
        gannet::GNLabelTTF* dayLabel = label(dayText, 19);
        gannet::GNLabelTTF* number = label(std::to_string(day), 22);
        if (!frame || !icon || (day > 1 && !arrow) || !dayLabel || !number) {
            return false;
        }
        const gannet::GNSize size = frame->getContentSize();
        if (day == 1) {
            // Kept from the first frame so that the arrows of all later days sit at one height,
            // even on the last frame, whose image differs.
            firstHeight = size.height;
        }
        // Past days of the streak are lit along with today: on day 3, frames 1 to 3 are white and
        // 4 to 7 grey.
        const gannet::gnColor3B& colour = day <= mDay ? kLitDayColour : kLaterDayColour;
        dayLabel->setColor(colour);
        dayLabel->setAnchorPoint(gannet::GNPoint(0.5f, 1.0f));
        dayLabel->setPosition(gannet::GNPoint(size.width / 2.0f, size.height - 2.0f));
        frame->addChild(dayLabel, 1);
        number->setColor(colour);
        number->setAnchorPoint(gannet::GNPoint(0.5f, 1.0f));
        // The number tucks up under the word. In a frame 90 high with a word 20 high, the word
        // spans 88 down to 68 and the number starts at 72, an overlap of 4.
        number->setPosition(
            gannet::GNPoint(size.width / 2.0f, size.height - (dayLabel->getContentSize().height - 2.0f)));
        frame->addChild(number, 1);
        icon->setPosition(gannet::GNPoint(size.width / 2.0f, icon->getContentSize().height / 2.0f + 2.0f));
        // The tag is how playGoldAnimation finds this icon again when the gold has to leave from
        // it.
        frame->addChild(icon, 2, kGoldIconTag);
        if (day == mDay) {
            icon->runAction(forever(gannet::GNScaleTo::create(0.6f, 1.2f), gannet::GNScaleTo::create(0.6f, 0.8f)));
        }
        if (arrow) {
            arrow->setAnchorPoint(gannet::GNPoint(0.0f, 0.5f));
            arrow->setPosition(gannet::GNPoint(0.0f, firstHeight / 2.0f));
            frame->addChild(arrow, 0);
        }
        frame->setTag(day);
        mDayFrames.emplace_back(frame);
    }
    return true;
}

bool DailyRewardNode::makeDoubleButton(int halfWidth) {
    gannet::GNSpriteFrame* videoIcon =
        gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("AdColonyIcon");
    // Checked before the button is built because the label's width depends on the icon's.
    // Returning false here makes the whole panel fail, not just the video row.
    if (!videoIcon) {
        gannet::gnLogError("DailyRewardNode: the frame %s is missing", "AdColonyIcon");
        return false;
    }
    // What is left of half the panel beside the icon and margins: a half of 225 and an icon 40
    // wide leave 150 for the text.
    const float labelWidth =
        static_cast<float>(static_cast<int>(halfWidth - (videoIcon->getOriginalSize().width + 35.0f)));
    mDoubleButton = MenuButtonSpriteWithLabelAndIcon::create(
        kGreenLong, kGreenLongSelect, kGreenLongPressed, buttonLabel("T_DAILY_REWARD_DOUBLE", 23, labelWidth),
        "AdColonyIcon", false, [this](MenuButton*) { onDoublePressed(); });
    if (!mDoubleButton) {
        return false;
    }
    prepareButton(mDoubleButton);
    // Stays off until onRewardedInterstitialReceived reports a video.
    setDoubleEnabled(false);
    const gannet::GNSize size = mDoubleButton->getContentSize();
    for (int j = 0; j < 3; ++j) {
        gannet::GNSprite* dot = frameSprite("Progress");
        if (!dot) {
            return false;
        }
        // Spaces the dots by 1.2 of their width around the button's middle: dots 10 wide stand at
        // -12, 0 and +12 from it. Their tags run on from kFirstDotTag, and the loop that removes
        // them counts the same three.
        const float step = 1.2f * dot->getContentSize().width;
        dot->setPosition(gannet::GNPoint(size.width / 2.0f - step + static_cast<float>(j) * step, size.height / 2.0f));
        dot->setOpacity(0);
        dot->runAction(gannet::GNSequence::create(
            gannet::GNDelayTime::create(static_cast<float>(j) * 0.25f),
            forever(gannet::GNFadeTo::create(0.5f, 255), gannet::GNFadeTo::create(0.5f, 0),
                    gannet::GNDelayTime::create(0.5f)),
            nullptr));
        mDoubleButton->addChild(dot, 1, kFirstDotTag + j);
    }
    return true;
}

// Doesn't test mDoubleButton, so callers must know that the button exists.
void DailyRewardNode::setDoubleEnabled(bool enabled) {
    mDoubleButton->setEnabled(enabled);
    mDoubleButton->setColor(enabled ? kWhite : kWaitingColour);
}

void DailyRewardNode::requestVideoLater() {
    gannet::GNAction* retry = gannet::GNSequence::create(
        gannet::GNDelayTime::create(kVideoRetrySeconds),
        gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&DailyRewardNode::requestVideo)), nullptr);
    // The tag lets a pending request be cancelled when a video arrives or the reward is collected,
    // and lets onFailedToReceiveInterstitial see that one is already waiting.
    retry->setTag(kVideoRetryTag);
    runAction(retry);
}

void DailyRewardNode::requestVideo() {
    LibraryDelegate::sharedInstance()->requestDailyRewardVideo();
}

// Can be called repeatedly: cleanup, the closing and the destructor all do so, and the flag lets
// the first call alone remove the delegate. The service may be gone by then, in which case there
// is nothing to remove from.
void DailyRewardNode::stopListening() {
    if (!mListening) {
        return;
    }
    mListening = false;
    if (auto* interstitials = mvutil::InterstitialManager::peekSharedInstance()) {
        interstitials->removeDelegate(this, "");
    }
}

// Looks exactly two levels up. The result is null when the panel has no parent or grandparent, or
// when the grandparent is no Popup, and both callers test for that.
Popup* DailyRewardNode::popupHolder() {
    gannet::GNNode* parent = getParent();
    return dynamic_cast<Popup*>(parent ? parent->getParent() : nullptr);
}

void DailyRewardNode::onEnter() {
    GNNodeRGBA::onEnter();
    if (Popup* popup = popupHolder()) {
        popup->getControlHandler()->selectButton(mCollectButton);
    }
}

// The destructor can't be relied on to end the listening: the service holds the panel, so it
// wouldn't be destroyed while still registered.
void DailyRewardNode::cleanup() {
    stopListening();
    GNNodeRGBA::cleanup();
}

void DailyRewardNode::onDoublePressed() {
    if (!mDoubleButton || !mDoubleButton->isEnabled() || mCollected) {
        return;
    }
    LibraryDelegate::sharedInstance()->showDailyRewardVideo();
    // Both buttons stay off while the video plays, so the single reward can't be taken meanwhile.
    // The service's callbacks decide what follows: a finished video pays double, a dismissed one
    // brings the collect button back.
    mCollectButton->setEnabled(false);
    mDoubleButton->setEnabled(false);
}

void DailyRewardNode::collectReward(bool doubled) {
    if (mCollected) {
        return;
    }
    // Set before anything is paid, so a second press or a late video callback finds it and
    // returns.
    mCollected = true;
    mCollectButton->setEnabled(false);
    if (mDoubleButton) {
        mDoubleButton->setEnabled(false);
    }
    stopActionByTag(kVideoRetryTag);
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    // Uses the mDay chosen at creation, so advancing the profile's day further down doesn't change
    // what is paid. A day worth 50 pays 50, or 100 after a video.
    const int32_t amount = profile->getDailyRewardAmount(mDay) * (doubled ? 2 : 1);
    playGoldAnimation(amount);
    profile->addGold(amount);
    profile->markDailyRewardCollected();
    profile->advanceDailyRewardDay();
    // Gold, the collected mark and the new day are saved together, well before the animation ends,
    // so leaving early loses nothing.
    profile->save();
    SoundSystem::sharedInstance()->playSoundDelayed("sfx_win_gold", 0.25f);

    if (gannet::GNNode* frame = getParent()) {
        // The shrinking runs on the parent, so what surrounds the panel shrinks with it. The
        // closing runs on the panel itself and doesn't depend on there being a parent.
        frame->runAction(gannet::GNSequence::create(gannet::GNDelayTime::create(kCloseShrinkAfter),
                                                    gannet::GNScaleTo::create(kCloseShrinkSeconds, 0.0f), nullptr));
    }
    runAction(gannet::GNSequence::create(
        gannet::GNDelayTime::create(kCloseAfter),
        gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&DailyRewardNode::onRewardAnimationFinished)),
        nullptr));
}

void DailyRewardNode::playGoldAnimation(int32_t amount) {
    gannet::GNSprite* frame = mDayFrames[static_cast<size_t>(mDay - 1)].get();
    gannet::GNNode* icon = frame->getChildByTag(kGoldIconTag);
    gannet::GNSprite* glows[] = {frameSprite("DailyGlow"), frameSprite("DailyGlow")};
    gannet::GNSprite* gold = frameSprite("DailyGold");
    gannet::GNSprite* sparks[] = {frameSprite("DailySpark"), frameSprite("DailySpark")};
    NumberLabel* number = NumberLabel::create("gfx/numbersOutlinedBig.PNG", ":");
    // Everything is created before the panel is touched, so a missing image skips the animation
    // and leaves the icon as it was. collectReward still pays and closes.
    if (!icon || !glows[0] || !glows[1] || !gold || !sparks[0] || !sparks[1] || !number) {
        return;
    }
    const gannet::GNPoint centre(getContentSize().width / 2.0f, getContentSize().height / 2.0f);
    icon->stopAllActions();
    icon->setScale(1.0f);
    icon->setVisible(false);
    for (gannet::GNSprite* glow : glows) {
        glow->setPosition(centre);
        glow->setOpacity(170);
        glow->setScale(1.3f);
        glow->setVisible(false);
    }
    const gannet::GNPoint iconPlace = icon->getPosition();
    // The icon's position is relative to its day frame, whose anchor is its lower left corner;
    // adding the frame's position gives the place in the panel. A frame at x = 71 with its icon at
    // 30 starts the gold at 101.
    gold->setPosition(gannet::GNPoint(frame->getPositionX() + iconPlace.x, frame->getPositionY() + iconPlace.y));
    gold->setScale(0.25f);
    const gannet::GNPoint sparkPlaces[] = {gannet::GNPoint(85.0f, 75.0f), gannet::GNPoint(30.0f, 50.0f)};
    const float sparkWaits[] = {0.44f, 0.62f};
    for (int i = 0; i < 2; ++i) {
        sparks[i]->setScale(0.0f);
        sparks[i]->setPosition(sparkPlaces[i]);
        sparks[i]->setVisible(false);
    }
    number->setNumber(amount);
    number->setAnchorPoint(gannet::GNPoint(0.5f, 1.0f));
    number->setScale(0.0f);
    number->setPosition(
        gannet::GNPoint(glows[0]->getContentSize().width / 2.0f, 0.4f * gold->getContentSize().height));
    // As children of the gold, the number and sparks travel and grow with it, and their own scales
    // multiply with its scale.
    gold->addChild(number);
    gold->addChild(sparks[0]);
    gold->addChild(sparks[1]);
    addChild(glows[0]);
    addChild(glows[1]);
    addChild(gold);

    gold->runAction(gannet::GNSpawn::create(gannet::GNScaleTo::create(kGoldFlightSeconds, 1.0f),
                                            gannet::GNMoveTo::create(kGoldFlightSeconds, centre), nullptr));
    // Starts 0.04 s before the gold arrives and reaches full size at 0.28 s, 0.1 s after the
    // landing.
    number->runAction(gannet::GNSequence::create(gannet::GNDelayTime::create(0.14f),
                                                 gannet::GNScaleTo::create(0.14f, 1.0f), nullptr));
    for (int i = 0; i < 2; ++i) {
        glows[i]->runAction(showAfter(kGoldFlightSeconds));
        glows[i]->runAction(gannet::GNRepeatForever::create(gannet::GNRotateBy::create(6.0f, i == 0 ? 360.0f : -360.0f)));
        glows[i]->runAction(forever(gannet::GNFadeTo::create(1.0f, 100), gannet::GNFadeTo::create(1.0f, 125)));
        sparks[i]->runAction(showAfter(kGoldFlightSeconds));
        // The cycles last 0.94 s and 1.12 s, so the two sparks drift out of step. Both first waits
        // are longer than the flight, so a spark is already visible when it begins to grow.
        sparks[i]->runAction(forever(gannet::GNDelayTime::create(sparkWaits[i]), gannet::GNScaleTo::create(0.25f, 1.0f),
                                     gannet::GNScaleTo::create(0.25f, 0.0f)));
    }
}

void DailyRewardNode::onRewardAnimationFinished() {
    Popup* popup = popupHolder();
    if (!popup || mClosedOnce) {
        return;
    }
    // Set before the popup is told to close, so that a repeated call, even one made during the
    // closing, neither schedules a second notification nor calls the owner again.
    mClosedOnce = true;
    NotificationManager::sharedInstance()->scheduleDailyRewardNotification();
    stopListening();
    popup->close();
    // The owner may pass no callback, and calling an empty std::function throws.
    if (mClosed) {
        mClosed();
    }
}

// Also called by initWithClosed for a video that was ready beforehand. It ends the waiting: no
// more retries, no dots, and the button lights up unless the reward is already taken.
void DailyRewardNode::onRewardedInterstitialReceived(const std::string& moduleId, int32_t /*amount*/) {
    if (moduleId != kVideoModule) {
        return;
    }
    stopActionByTag(kVideoRetryTag);
    if (mDoubleButton && !mCollected) {
        for (int tag = kFirstDotTag; tag < kFirstDotTag + 3; ++tag) {
            mDoubleButton->removeChildByTag(tag, true);
        }
        setDoubleEnabled(true);
    }
}

void DailyRewardNode::onRewardedInterstitialFinished(const std::string& moduleId, int32_t /*amount*/) {
    if (moduleId == kVideoModule) {
        // Marks the reward as collected, so a dismissal reported afterwards doesn't switch the
        // buttons on again.
        collectReward(true);
    }
}

void DailyRewardNode::onFailedToReceiveInterstitial(const std::string& moduleId, int32_t /*errorCode*/) {
    // Keeps asking every few seconds until the reward is collected, with at most one request
    // waiting even if several failures come in a row.
    if (moduleId == kVideoModule && !mCollected && !getActionByTag(kVideoRetryTag)) {
        requestVideoLater();
    }
}

void DailyRewardNode::onInterstitialDismissed(const std::string& moduleId) {
    // A video closed before it finished must not leave the panel without a button to press.
    if (moduleId != kVideoModule || mCollected || !mDoubleButton) {
        return;
    }
    // Collecting the plain reward is possible again in any case, the double one just when another
    // video is ready.
    mCollectButton->setEnabled(true);
    mDoubleButton->setEnabled(LibraryDelegate::sharedInstance()->isDailyRewardVideoReady());
}

} // namespace kestrelmoor
