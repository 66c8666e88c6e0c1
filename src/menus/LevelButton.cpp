/*
 * Builds a mission button from level, campaign and profile data, then animates it by running
 * actions on the button, its number and its lock. Press feedback and the pulse both drive the
 * button's own scale, so pressing or unselecting stops what runs before starting anew, while
 * mPulsing remembers that the pulse is to come back. The unlock animation runs on the lock and the
 * number instead and ends in onUnlockAnimationDone(), whether it plays out or is skipped. The
 * unlock sound is held and released separately, since it can finish before the animation.
 */
#include "src/menus/LevelButton.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNFadeOut.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNHide.h"
#include "gannet/actions/GNMoveBy.h"
#include "gannet/actions/GNRepeat.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNSpawn.h"
#include "gannet/base/GNAssert.h"
#include "service/input/InputManager.h"
#include "src/audio/SoundSystem.h"
#include "src/hud/SoundComponent.h"
#include "src/level/CampaignData.h"
#include "src/level/FactionData.h"
#include "src/level/LevelData.h"
#include "src/profile/PlayerProfile.h"
#include "src/util/Resolution.h"
#include "src/util/FrameSprite.h"

namespace kestrelmoor {

namespace {

constexpr float kPressSeconds = 0.1f;
constexpr float kPressedScale = 0.9f;
constexpr int kShakes = 20;
constexpr float kShakeSeconds = 0.05f;
constexpr float kLockGrowScale = 5.0f;
constexpr float kFadeSeconds = 1.0f;
// Equals the length of the shaking, 20 times 2 moves of 0.05 s = 2 s, so the number fades in
// during the same second in which the lock fades out.
constexpr float kNumberDelay = 2.0f;

bool controllerConnected() {
    return mvutil::InputManager::sharedInstance()->hasControllers();
}

} // namespace

LevelButton* LevelButton::create(int levelId, int missionNumber, int tilt, bool locked, Callback callback) {
    return gannet::gnCreateAutoreleased<LevelButton>([&](LevelButton* button) {
        return button->initWithLevel(levelId, missionNumber, tilt, locked, std::move(callback));
    });
}

// Detaches the button from a sound still playing, which would otherwise report its end to a
// destroyed listener.
LevelButton::~LevelButton() {
    stopUnlockSound();
}

// The level, campaign and player checks come before any child is created. The faction code must be
// settled before the plate, because the plate's frame name contains it.
bool LevelButton::initWithLevel(int levelId, int missionNumber, int tilt, bool locked, Callback callback) {
    if (!init()) {
        return false;
    }
    setActivateCallback(std::move(callback));
    mLevelId = levelId;
    const LevelData* level = LevelData::getLevelById(levelId);
    const CampaignData* campaign = level ? CampaignData::getById(level->getCampaignId()) : nullptr;
    if (!campaign) {
        return false;
    }
    if (level->getPlayers().empty()) {
        gannet::gnReportAssert("No players setup!?");
        return false;
    }
    // Multiplayer campaigns share one plate; in the others the first player's faction names it,
    // with "Neutral" for an unknown faction.
    if (campaign->multiplayer) {
        mFactionCode = "MP";
    } else {
        const FactionData* faction = FactionData::getById(level->getPlayers().front().factionId);
        mFactionCode = faction ? faction->name : "Neutral";
    }
    const bool hasMedal = PlayerProfile::sharedInstance()->hasLevelMedal(levelId);

    // The plate's size becomes the button's size, and the number, lock and medal are all placed
    // relative to it.
    mPlateSprite = frameSprite(plateFrame(""));
    mPlateSprite->setAnchorPoint(gannet::GNPointZero);
    addChild(mPlateSprite.get());
    const gannet::GNSize plate = mPlateSprite->getContentSize();
    setContentSize(plate);
    const gannet::GNPoint centre(plate.width * 0.5f, plate.height * 0.5f);

    // The digit cells are given in texture pixels and the label is scaled back by the same factor.
    // With a factor of 2 a cell is 68 by 92, drawn at 0.5 as 34 by 46.
    const int k = atlasScaleFactor;
    mNumberLabel = gannet::GNLabelAtlas::create(std::to_string(missionNumber).c_str(), "gfx/numbersBig.PNG",
                                                static_cast<uint32_t>(34 * k), static_cast<uint32_t>(46 * k), '0');
    if (!mNumberLabel) {
        return false;
    }
    mNumberLabel->setScale(1.0f / static_cast<float>(k));
    mNumberLabel->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    mNumberLabel->setPosition(centre);
    addChild(mNumberLabel.get());

    mLockSprite = frameSprite("Lock");
    mLockSprite->setAnchorPoint(gannet::GNPoint(0.5f, 0.5f));
    mLockSprite->setPosition(centre);
    const float lockHeight = mLockSprite->getContentSize().height;
    // Fits the lock to 70% of the plate's height: a plate 100 high and a lock 140 high give 0.7 *
    // 100 / 140 = 0.5. The test avoids a division by zero for a picture without height.
    if (lockHeight > 0.0f) {
        mLockSprite->setScale(0.7f * plate.height / lockHeight);
    }
    // Odd values lean the lock one way and even ones slightly the other, so neighbouring locks can
    // look different.
    mLockSprite->setRotation(tilt % 2 != 0 ? -3.0f : 1.0f);
    mLockSprite->setVisible(false);
    addChild(mLockSprite.get());

    mLocked = locked;
    setEnabled(!locked);
    // The medal is decided once, here; setLocked() does not add one to a button that was created
    // locked.
    if (!locked && hasMedal) {
        mMedalSprite = frameSprite("Medal");
        mMedalSprite->setAnchorPoint(gannet::GNPoint(0.5f, 1.0f));
        mMedalSprite->setScale(0.5f);
        mMedalSprite->setPosition(gannet::GNPoint(0.7f * plate.width, 0.6f * plate.height));
        addChild(mMedalSprite.get());
    }
    // Drops the components already attached, so that the click sound added here is the only one.
    // The release gives up the reference from new, leaving the component to the button.
    removeSoundComponents();
    auto* click = new SoundComponent(0, SoundComponent::kDefaultSound, 2);
    addComponent(click);
    click->release();
    updateLockLook();
    return true;
}

// The state goes between prefix and faction: "" and "Select" give "LSMissionMP" and
// "LSMissionSelectMP" for a multiplayer level.
std::string LevelButton::plateFrame(const char* state) const {
    return std::string("LSMission") + state + mFactionCode;
}

// With updateLook false the picture keeps its old state, so the button can be unlocked while the
// lock is still drawn.
void LevelButton::setLocked(bool locked, bool updateLook) {
    mLocked = locked;
    setEnabled(!locked);
    if (updateLook) {
        updateLockLook();
    }
}

void LevelButton::updateLockLook() {
    mNumberLabel->setVisible(!mLocked);
    mLockSprite->setVisible(mLocked);
}

// Also stops the pulse, which is an action of the button itself, but leaves mPulsing alone so that
// callers can tell whether to start it again.
void LevelButton::stopPressActions() {
    mLockSprite->stopAllActions();
    mNumberLabel->stopAllActions();
    stopAllActions();
    setScale(1.0f);
}

// Whatever is scaling the button has to stop first, or it would work against the shrinking.
void LevelButton::onPressed() {
    stopPressActions();
    MenuButton::onPressed();
    runAction(gannet::GNScaleTo::create(kPressSeconds, kPressedScale));
}

void LevelButton::onReleased(bool activated) {
    MenuButton::onReleased(activated);
    runAction(gannet::GNScaleTo::create(kPressSeconds, 1.0f));
    // onPressed() stopped the pulse. With a controller connected it stays off here and returns in
    // onControllerUnselect().
    if (mPulsing && !controllerConnected()) {
        startPulsing();
    }
}

void LevelButton::onControllerSelect() {
    MenuButton::onControllerSelect();
    // Without a frame for the selected state the plate keeps its present picture.
    if (gannet::GNSpriteFrame* frame =
            frameNamed(plateFrame("Select"))) {
        mPlateSprite->setDisplayFrame(frame);
    }
}

void LevelButton::onControllerUnselect() {
    if (gannet::GNSpriteFrame* frame =
            frameNamed(plateFrame(""))) {
        mPlateSprite->setDisplayFrame(frame);
    }
    stopPressActions();
    MenuButton::onControllerUnselect();
    runAction(gannet::GNScaleTo::create(kPressSeconds, 1.0f));
    if (mPulsing) {
        startPulsing();
    }
}

// One cycle takes 2 s, up to 1.07 and back to 1. A pulse already running is not stopped here, so a
// caller that may have one stops it first.
void LevelButton::startPulsing() {
    mPulsing = true;
    runAction(gannet::GNRepeatForever::create(gannet::GNSequence::createWithTwoActions(
        gannet::GNEaseSineInOut::create(gannet::GNScaleTo::create(kPulseSeconds, kPulseScale)),
        gannet::GNEaseSineInOut::create(gannet::GNScaleTo::create(kPulseSeconds, 1.0f)))));
}

void LevelButton::stopFeedback() {
    // With the flag cleared, a later release or unselect does not bring the pulse back.
    mPulsing = false;
    stopPressActions();
}

// mLocked stays as it is until the animation ends. The lock is made visible and opaque first,
// because an earlier run leaves it hidden and faded out.
void LevelButton::playUnlockAnimation() {
    mUnlockAnimating = true;
    mLockSprite->setVisible(true);
    mLockSprite->setOpacity(255);

    // An earlier sound is detached before its player is replaced, so only the new one reports to
    // this button.
    stopUnlockSound();
    if (mvutil::AudioPlayer* sound = SoundSystem::sharedInstance()->getSound("sfx_level_unlocked")) {
        mUnlockSound = sound;
        sound->setVolume(1.0f);
        sound->setCompletionListener(this, mvutil::AudioPlayer::completionSelector(&LevelButton::onUnlockSoundCompleted));
        sound->play();
    }

    // Each shake moves one point left and one point right, so the lock is back in its place when
    // it starts to grow.
    gannet::GNFiniteTimeAction* shake = gannet::GNRepeat::create(
        gannet::GNSequence::createWithTwoActions(gannet::GNMoveBy::create(kShakeSeconds, gannet::GNPoint(-1.0f, 0.0f)),
                                                 gannet::GNMoveBy::create(kShakeSeconds, gannet::GNPoint(1.0f, 0.0f))),
        kShakes);
    gannet::GNFiniteTimeAction* vanish = gannet::GNSpawn::createWithTwoActions(
        gannet::GNScaleTo::create(kFadeSeconds, kLockGrowScale), gannet::GNFadeOut::create(kFadeSeconds));
    mLockSprite->runAction(gannet::GNSequence::create(
        shake, vanish, gannet::GNHide::create(),
        gannet::GNCallFunc::create(this, gannet::gnCallFuncSelector(&LevelButton::onUnlockAnimationDone)), nullptr));

    mNumberLabel->setVisible(true);
    mNumberLabel->setOpacity(0);
    mNumberLabel->runAction(gannet::GNSequence::createWithTwoActions(gannet::GNDelayTime::create(kNumberDelay),
                                                                     gannet::GNFadeTo::create(kFadeSeconds, 255)));
}

// Reached from the end of the lock's sequence or from finishUnlockAnimation(). Any sound still
// playing is cut off here.
void LevelButton::onUnlockAnimationDone() {
    mLocked = false;
    setEnabled(true);
    mNumberLabel->setVisible(true);
    mLockSprite->setVisible(false);
    startPulsing();
    mUnlockAnimating = false;
    stopUnlockSound();
}

void LevelButton::finishUnlockAnimation() {
    if (!mUnlockAnimating) {
        return;
    }
    // Stopping the lock's sequence also drops its closing call, so onUnlockAnimationDone() runs
    // just once, from below. The number's fade may not have begun, hence the explicit full
    // opacity.
    mLockSprite->stopAllActions();
    mLockSprite->setVisible(false);
    mNumberLabel->stopAllActions();
    mNumberLabel->setVisible(true);
    mNumberLabel->setOpacity(255);
    onUnlockAnimationDone();
}

void LevelButton::onUnlockSoundCompleted(mvutil::AudioPlayer* /*player*/) {
    stopUnlockSound();
}

void LevelButton::stopUnlockSound() {
    if (!mUnlockSound) {
        return;
    }
    // The player may be the one reporting its end: it stays alive until this call returns.
    gannet::GNRetained<mvutil::AudioPlayer> player = mUnlockSound;
    // The member is emptied and the listener removed before stop(), so a completion reported from
    // inside stop() cannot come back into this method with a player still set.
    mUnlockSound.reset();
    player->setCompletionListener(nullptr, nullptr);
    player->stop();
}

} // namespace kestrelmoor
