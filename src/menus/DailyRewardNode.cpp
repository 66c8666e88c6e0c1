#include "src/menus/DailyRewardNode.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNSequence.h"
#include "service/interstitial/InterstitialManager.h"
#include "src/audio/SoundSystem.h"
#include "src/profile/PlayerProfile.h"
#include "src/services/LibraryDelegate.h"

#include <utility>

namespace kestrelmoor {

namespace {

const gannet::GNSize kContentSize(300.0f, 160.0f);
const char* const kVideoModule = "AdColonyDailyRewardInterstitial";
const char* const kVideoBackend = "adcolony";
constexpr int32_t kStreakLength = 7;
constexpr int32_t kVideoRetryTag = 49;
constexpr float kVideoRetrySeconds = 3.0f;

} // namespace

DailyRewardNode* DailyRewardNode::create(Closed closed) {
    return gannet::gnCreateAutoreleased<DailyRewardNode>(
        [&](DailyRewardNode* node) { return node->initWithClosed(std::move(closed)); });
}

DailyRewardNode::~DailyRewardNode() {
    stopAllActions();
    stopListening();
}

bool DailyRewardNode::initWithClosed(Closed closed) {
    if (!init()) {
        return false;
    }
    mClosed = std::move(closed);
    setContentSize(kContentSize);
    chooseDay();
    mVideoRow = mvutil::InterstitialManager::sharedInstance()->getModuleBackend(kVideoModule) == kVideoBackend;
    if (mVideoRow) {
        // Held by the service while it listens; let go when the panel closes.
        mvutil::InterstitialManager::sharedInstance()->addDelegate(this, "");
        mListening = true;
        if (LibraryDelegate::sharedInstance()->isDailyRewardVideoReady()) {
            onRewardedInterstitialReceived(kVideoModule, 0);
        } else {
            requestVideoLater();
        }
    }
    return true;
}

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

void DailyRewardNode::requestVideoLater() {
    gannet::GNAction* retry = gannet::GNSequence::create(
        gannet::GNDelayTime::create(kVideoRetrySeconds),
        gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&DailyRewardNode::requestVideo)), nullptr);
    retry->setTag(kVideoRetryTag);
    runAction(retry);
}

void DailyRewardNode::requestVideo() {
    LibraryDelegate::sharedInstance()->requestDailyRewardVideo();
}

void DailyRewardNode::stopListening() {
    if (!mListening) {
        return;
    }
    mListening = false;
    if (auto* interstitials = mvutil::InterstitialManager::peekSharedInstance()) {
        interstitials->removeDelegate(this, "");
    }
}

void DailyRewardNode::onDoublePressed() {
    if (!mVideoRow || !mDoubleEnabled || mCollected) {
        return;
    }
    LibraryDelegate::sharedInstance()->showDailyRewardVideo();
    mCollectEnabled = false;
    mDoubleEnabled = false;
}

void DailyRewardNode::collectReward(bool doubled) {
    if (mCollected) {
        return;
    }
    mCollected = true;
    mCollectEnabled = false;
    mDoubleEnabled = false;
    stopActionByTag(kVideoRetryTag);
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    const int32_t amount = profile->getDailyRewardAmount(mDay) * (doubled ? 2 : 1);
    profile->addGold(amount);
    profile->markDailyRewardCollected();
    profile->advanceDailyRewardDay();
    profile->save();
    SoundSystem::sharedInstance()->playSoundDelayed("sfx_win_gold", 0.25f);
}

void DailyRewardNode::close() {
    if (mDone) {
        return;
    }
    mDone = true;
    collectReward(false);
    stopAllActions();
    stopListening();
    if (mClosed) {
        mClosed();
    }
}

void DailyRewardNode::cleanup() {
    stopListening();
    GNNodeRGBA::cleanup();
}

void DailyRewardNode::onRewardedInterstitialReceived(const std::string& moduleId, int32_t /*amount*/) {
    if (moduleId != kVideoModule) {
        return;
    }
    stopActionByTag(kVideoRetryTag);
    if (mVideoRow && !mCollected) {
        mDoubleEnabled = true;
    }
}

void DailyRewardNode::onRewardedInterstitialFinished(const std::string& moduleId, int32_t /*amount*/) {
    if (moduleId == kVideoModule) {
        collectReward(true);
    }
}

void DailyRewardNode::onFailedToReceiveInterstitial(const std::string& moduleId, int32_t /*errorCode*/) {
    if (moduleId == kVideoModule && !mCollected && !getActionByTag(kVideoRetryTag)) {
        requestVideoLater();
    }
}

void DailyRewardNode::onInterstitialDismissed(const std::string& moduleId) {
    // A video closed before it finished must not leave the panel without a button to press.
    if (moduleId != kVideoModule || mCollected) {
        return;
    }
    mCollectEnabled = true;
    mDoubleEnabled = mVideoRow && LibraryDelegate::sharedInstance()->isDailyRewardVideoReady();
}

} // namespace kestrelmoor
