/*
 * Builds the video offer panel from stacked plates and runs it through its life. Creation starts a
 * delayed grow animation, whose end starts the countdown in update. Either the countdown or the
 * watch button then disables the button and starts the shrink, whose end removes the panel and
 * sends the closing message. Game events interrupt this in two ways: a pause only holds the
 * countdown, while a replay or sequence freezes the whole panel and hides it.
 */
#include "src/menus/RewardedInterstitialNode.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNEaseSineOut.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/support/GNLog.h"
#include "service/l10n/Language.h"
#include "src/hud/NotificationManager.h"
#include "src/util/FrameSprite.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/services/LibraryDelegate.h"
#include "src/util/FontTable.h"

#include <cmath>

namespace kestrelmoor {

namespace {

// Seconds the panel waits at scale 0 before it grows.
constexpr float kAppearDelay = 5.0f;
constexpr float kScaleSeconds = 0.5f;
// The ids the panel registers for. They match the cases in onGameEvent, so a new case there needs
// its id here as well, or it never arrives.
const int32_t kPanelEvents[] = {kPausedEvent, kResumedEvent, kReplayStartsEvent, kReplayFinishedEvent,
                                kSequenceStartsEvent, kSequenceEndsEvent};

} // namespace

RewardedInterstitialNode* RewardedInterstitialNode::create(float seconds) {
    return gannet::gnCreateAutoreleased<RewardedInterstitialNode>(
        [seconds](RewardedInterstitialNode* node) { return node->initWithDuration(seconds); });
}

RewardedInterstitialNode::~RewardedInterstitialNode() {
    // The dispatcher was handed this object itself, so the registration has to end before the
    // object is gone.
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
}

bool RewardedInterstitialNode::initWithDuration(float seconds) {
    if (!init()) {
        return false;
    }
    mTotalTime = seconds;
    mRemainingTime = seconds;
    gannet::GNSprite* top = frameSprite("WatchVideoPlate1");
    gannet::GNSprite* bottom = frameSprite("WatchVideoPlate3");
    gannet::GNSprite* bar = frameSprite("WatchVideoBarEmpty");
    gannet::GNSprite* icon = frameSprite("IconGoldFreeButton");
    MenuButtonSprite* button = MenuButtonSprite::create("ButtonGreen", "ButtonGreenPressed", "ButtonGreenPressed",
                                                        [this](MenuButton*) { onWatchPressed(); });
    // All fixed parts are checked together before anything is registered or added, so the code
    // below uses them without further tests.
    if (!top || !bottom || !bar || !icon || !button) {
        return false;
    }
    for (int32_t id : kPanelEvents) {
        GameEventDispatcher::sharedInstance()->addReceiver(this, id, 0);
    }
    mWatchButton = button;
    const gannet::GNSize buttonSize = button->getContentSize();
    // The room left for the text beside the button and the icon, of which 10 points are not
    // counted. With a top plate 300 wide, a button of 80 and an icon of 40, it is 300 - 80 - 30 -
    // 16 - 2 = 172.
    const float textWidth = std::floor(top->getContentSize().width - buttonSize.width -
                                       (icon->getContentSize().width - 10.0f) - 16.0f - 2.0f);
    gannet::GNLabelTTF* text = gannet::GNLabelTTF::create(
        mvutil::Language::getString("T_VIDEO_TEXT").c_str(), getFontName(0), static_cast<float>(getFontSize(1)),
        gannet::GNSize(textWidth, 0.0f), gannet::kGNTextAlignmentLeft);

    // Middle plates are stacked until the text and the bar fit.
    const float textHeight = text ? text->getContentSize().height : 0.0f;
    // With a text 50 high and a bar 12 high, 74 is needed. If top and bottom are 20 each and a
    // middle plate is 15, the height grows from 40 to 55, 70 and 85, so three middle plates are
    // added.
    const float needed = textHeight + 10.0f + bar->getContentSize().height + 2.0f;
    float height = top->getContentSize().height + bottom->getContentSize().height;
    float y = 0.0f;
    bottom->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
    bottom->setPosition(gannet::GNPoint(0.0f, y));
    addChild(bottom);
    y += bottom->getContentSize().height;
    while (needed > height) {
        gannet::GNSprite* middle = frameSprite("WatchVideoPlate2");
        // A middle plate without height would never bring the loop to its end, so it fails the
        // creation just like a missing one.
        if (!middle || middle->getContentSize().height <= 0.0f) {
            return false;
        }
        middle->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
        middle->setPosition(gannet::GNPoint(0.0f, y));
        addChild(middle);
        y += middle->getContentSize().height;
        height += middle->getContentSize().height;
    }
    // Here y is the upper edge of the last plate below, so the top plate closes the stack without
    // a gap even when there is no middle plate.
    top->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
    top->setPosition(gannet::GNPoint(0.0f, y));
    addChild(top);
    const float width = bottom->getContentSize().width;
    setContentSize(gannet::GNSize(width, height));

    bar->setAnchorPoint(gannet::GNPoint(0.5f, 0.0f));
    bar->setPosition(gannet::GNPoint(width / 2.0f, 5.0f));
    addChild(bar);
    // Unlike the frames above, the fill is optional: without it the panel still counts down and
    // closes, only without a moving bar.
    if (gannet::GNSprite* fill = gannet::GNSprite::create("gfx/WatchVideoBarFill.PNG")) {
        mProgress = gannet::GNProgressTimer::create(fill);
    }
    if (mProgress) {
        mProgress->setType(gannet::kGNProgressTimerTypeBar);
        // The midpoint at the left edge and a change rate in x alone make the full bar empty from
        // right to left.
        mProgress->setMidpoint(gannet::GNPoint(0.0f, 0.5f));
        mProgress->setBarChangeRate(gannet::GNPoint(1.0f, 0.0f));
        mProgress->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
        mProgress->setPercentage(100.0f);
        bar->addChild(mProgress.get());
    } else {
        gannet::gnLogError("RewardedInterstitialNode: gfx/WatchVideoBarFill.PNG cannot be read; the bar stays empty");
    }

    if (text) {
        text->setAnchorPoint(gannet::GNPoint(0.0f, 1.0f));
        text->setPosition(gannet::GNPoint(8.0f, height - 5.0f));
        addChild(text);
    }
    button->setAnchorPoint(gannet::GNPoint(1.0f, 1.0f));
    button->setPosition(gannet::GNPoint(width - 8.0f, height - 10.0f));
    addChild(button);
    if (gannet::GNLabelTTF* getIt = gannet::GNLabelTTF::create(mvutil::Language::getString("T_SHOP_GETIT").c_str(),
                                                               getFontName(0), static_cast<float>(getFontSize(5)))) {
        getIt->setPosition(gannet::GNPoint(buttonSize.width / 2.0f, 0.54f * buttonSize.height));
        button->addChild(getIt);
    }
    icon->setAnchorPoint(gannet::GNPoint(1.0f, 0.5f));
    icon->setPosition(gannet::GNPoint(0.54f * buttonSize.height, 16.0f));
    button->addChild(icon);
    appear();
    return true;
}

// The countdown starts only when the panel has fully grown, 5.5 seconds after creation, so the
// delay and the growing take nothing from the offer's duration.
void RewardedInterstitialNode::appear() {
    setScale(0.0f);
    runAction(gannet::GNSequence::create(
        gannet::GNDelayTime::create(kAppearDelay),
        gannet::GNEaseSineOut::create(gannet::GNScaleTo::create(kScaleSeconds, 1.0f)),
        gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&RewardedInterstitialNode::startCountdown)),
        nullptr));
}

void RewardedInterstitialNode::startCountdown() {
    scheduleUpdate();
}

void RewardedInterstitialNode::update(float dt) {
    // Time spent here is not made up later: the remaining time stays as it is until both
    // conditions are gone.
    if (mPaused || NotificationManager::sharedInstance()->hasNotifications()) {
        return;
    }
    mRemainingTime -= dt;
    // Exactly 0 still counts as running and draws an empty bar; the offer ends on the first step
    // below 0. With 5 of 20 seconds left the bar stands at 25 percent.
    if (mRemainingTime >= 0.0f) {
        if (mProgress && mTotalTime > 0.0f) {
            mProgress->setPercentage(mRemainingTime / mTotalTime * 100.0f);
        }
        return;
    }
    // Stopping the updates first keeps later frames from starting the shrink again, and the
    // disabled button cannot start a video while the panel shrinks.
    unscheduleUpdate();
    mWatchButton->setEnabled(false);
    hide();
}

// The button is disabled at once so that a second tap during the shrink does not request another
// video. The closing message does not tell whether the panel was pressed or ran out.
void RewardedInterstitialNode::onWatchPressed() {
    LibraryDelegate::sharedInstance()->showRewardedInterstitial();
    mWatchButton->setEnabled(false);
    hide();
}

void RewardedInterstitialNode::hide() {
    runAction(gannet::GNSequence::create(
        gannet::GNScaleTo::create(kScaleSeconds, 0.0f),
        gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&RewardedInterstitialNode::onHidden)), nullptr));
}

void RewardedInterstitialNode::onHidden() {
    // Two shrinks can overlap when the time runs out just after a press. Whichever comes second
    // finds no parent and leaves, so the message goes out once.
    if (!getParent()) {
        return;
    }
    // The dispatch may free the panel's owner; the panel stays alive until it returns.
    gannet::GNRetained<RewardedInterstitialNode> self(this);
    // Removal comes before the message, so receivers already find the panel gone from its parent.
    removeFromParentAndCleanup(true);
    dispatchMessageNow(kRewardedVideoClosedEvent);
}

// Replays and sequences stop the scheduler and the actions, so the initial delay, the growing, the
// countdown and the shrink all go on later from where they stood. The pause events only set the
// flag that update reads: a panel that is growing or shrinking carries on during a pause.
void RewardedInterstitialNode::onGameEvent(Message* message) {
    switch (message->getId()) {
    case kReplayStartsEvent:
    case kSequenceStartsEvent:
        pauseSchedulerAndActions();
        setVisible(false);
        break;
    case kReplayFinishedEvent:
    case kSequenceEndsEvent:
        resumeSchedulerAndActions();
        setVisible(true);
        break;
    case kPausedEvent:
        mPaused = true;
        break;
    case kResumedEvent:
        mPaused = false;
        break;
    default:
        break;
    }
}

} // namespace kestrelmoor
