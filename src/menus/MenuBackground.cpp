/*
 * Runs the battle scene largely from the skeletons' own callbacks: init builds the layers and
 * hooks listeners on the firing ship, aircraft, splash and waves, and onEvent, onEnd and
 * onComplete use the track number to choose what happens next. The aircraft also depend on two
 * timers that update advances; a launch parks its timer and an aircraft event starts it again.
 * stopAnimations and startAnimations set and clear mFrozen, which the callbacks read, so a stop
 * lets the firing ship and aircraft run on for a while, whereas pauseMotion halts them at once.
 */
#include "src/menus/MenuBackground.h"

#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNFadeIn.h"
#include "gannet/actions/GNFadeOut.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base_nodes/GNRGBAProtocol.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "service/graphics/GNSpineSkeletonNode.h"
#include "src/audio/SoundSystem.h"
#include "src/util/ResourceManager.h"

#include <initializer_list>

namespace kestrelmoor {

namespace {

constexpr float kCloudsTimeScale = 0.3f;
constexpr float kAmbientTimeScale = 0.2f;
constexpr float kShip1TimeScale = 0.4f;
constexpr float kPlanesTimeScale = 0.25f;
constexpr float kWavesTimeScale = 0.25f;
constexpr float kWaterImpactTimeScale = 0.4f;
constexpr float kPlanesSoundDelay = 0.7f;
constexpr float kFrontFireSoundDelay = 0.25f;
// Set by an aircraft event: the other aircraft follows 0.7 s after this one.
constexpr float kFollowingTimer = -0.7f;
// Counting from -2.0 up to kLaunchStart (3.7) takes 5.7 s, against 3.7 s for a timer that starts
// at 0, so Planes2 flies first.
constexpr float kFirstPlanes1Timer = -2.0f;

// Accepts null, as play does, because addSkeleton leaves a failed layer null and the rest of the
// scene goes on without it.
void setTimeScale(spine::GNSpineSkeletonNode* node, float timeScale) {
    if (node) {
        node->setTimeScale(timeScale);
    }
}

void play(spine::GNSpineSkeletonNode* node, int track, const char* animation, bool loop) {
    if (node) {
        node->setAnimationOnTrack(track, animation, loop);
    }
}

// Starts from whatever opacity the node has now. Unlike the two helpers above, it needs a node.
void runFadeOut(gannet::GNNode* node, float seconds) {
    node->runAction(gannet::GNFadeTo::create(seconds, 0));
}

// Copies the pointers without retaining them, so the caller walks its own list and not the live
// child array.
std::vector<gannet::GNNode*> childrenOf(gannet::GNNode* node) {
    std::vector<gannet::GNNode*> nodes;
    for (gannet::GNNode* child : gannet::GNArrayElements<gannet::GNNode>(node->getChildren())) {
        nodes.push_back(child);
    }
    return nodes;
}

} // namespace

MenuBackground* MenuBackground::create(bool unused, bool animated) {
    return gannet::gnCreateAutoreleased<MenuBackground>(
        [unused, animated](MenuBackground* background) { return background->init(unused, animated); });
}

bool MenuBackground::init(bool /*unused*/, bool animated) {
    if (!GNNodeRGBA::init()) {
        return false;
    }
    addArtwork("artworkBackground1", -100);
    mFlashLayer = addArtwork("artworkBackground2", -99);
    if (mFlashLayer) {
        // flash() animates opacity alone, so the layer has to start at 0. It is made visible only
        // by an animated init or by startAnimations, which keeps flashes off the still picture.
        mFlashLayer->setOpacity(0);
        mFlashLayer->setVisible(false);
    }

    // A lower z is drawn first: the clouds (-98) lie over the flash layer (-99), then come the
    // reflections, then aircraft and waves together at -96, with ships and splash (-94) in front.
    mPlanes1 = addSkeleton("Planes1.json", -96);
    mPlanes2 = addSkeleton("Planes2.json", -96);
    mClouds = addSkeleton("Clouds.json", -98);
    mReflection1 = addSkeleton("Reflection1.json", -97);
    mReflection2 = addSkeleton("Reflection2.json", -97);
    mShip1 = addSkeleton("Ship1.json", -94);
    mShip2 = addSkeleton("Ship2.json", -94);
    mWaterImpact = addSkeleton("WaterImpact.json", -94);
    // These layers share kAmbientTimeScale and stop at once in stopAnimations. Ship1 stays out of
    // the list because it has its own speed and, when frozen, plays on to an event.
    for (spine::GNSpineSkeletonNode* node : {mReflection1, mReflection2, mShip2}) {
        if (node) {
            mAmbientNodes.push_back(node);
        }
    }
    if (mWaterImpact) {
        mWaterImpact->setVisible(false);
        // Its own event hides it once the splash is over; without a listener it would stay.
        addListeners(mWaterImpact);
    }

    play(mClouds, 0, "Clouds", true);
    setTimeScale(mClouds, kCloudsTimeScale);
    play(mReflection1, 0, "Reflection1", true);
    setTimeScale(mReflection1, kAmbientTimeScale);
    play(mReflection2, 0, "Reflection2", true);
    setTimeScale(mReflection2, kAmbientTimeScale);
    setTimeScale(mShip1, kShip1TimeScale);
    // Entry into the firing loop. It is not looped, since onEvent sets each following animation.
    play(mShip1, kTrackShip, "Ship", false);
    addListeners(mShip1);
    setTimeScale(mShip2, kAmbientTimeScale);
    play(mShip2, 0, "Ship2", true);

    addListeners(mPlanes1);
    addListeners(mPlanes2);
    for (spine::GNSpineSkeletonNode* planes : {mPlanes1, mPlanes2}) {
        if (planes) {
            planes->setVisible(false);
        }
    }
    if (animated) {
        if (mFlashLayer) {
            mFlashLayer->setVisible(true);
        }
        mPlanes2Timer = 0.0f;
        mPlanes1Timer = kFirstPlanes1Timer;
    } else {
        // The timers keep their default of kTimerIdle (5.0), already past kLaunchEnd (4.0), so the
        // update scheduled below launches nothing until startAnimations sets them back.
        for (spine::GNSpineSkeletonNode* node : {mClouds, mReflection1, mReflection2, mShip1, mShip2}) {
            setTimeScale(node, 0.0f);
        }
    }
    addWaterAnimation(animated, kWavesTimeScale);
    scheduleUpdate();
    return true;
}

gannet::GNSprite* MenuBackground::addArtwork(const char* frameName, int zOrder) {
    gannet::GNSprite* artwork = gannet::GNSprite::createWithSpriteFrame(
        gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName));
    if (!artwork) {
        return nullptr;
    }
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    // Wide enough for any screen; the picture keeps its height and hangs from the top edge.
    artwork->setScaleX(1.5f * window.width / artwork->getContentSize().width);
    // Centred at 1.5 window widths, the picture overhangs each side by a quarter of the window: at
    // a width of 480, a picture 360 wide is stretched to 720 and reaches 120 past either edge.
    artwork->setAnchorPoint(gannet::GNPoint(0.5f, 1.0f));
    artwork->setPosition(gannet::GNPoint(window.width * 0.5f, window.height));
    addChild(artwork, zOrder);
    return artwork;
}

spine::GNSpineSkeletonNode* MenuBackground::addSkeleton(const char* file, int zOrder) {
    spine::GNSpineSkeletonData* data = ResourceManager::sharedInstance()->getSkeletonData(file, "artwork.txt");
    gannet::gnCheck(data != nullptr, "Failed to load Spine Fire Animation Skeleton Data!");
    spine::GNSpineSkeletonNode* node = spine::GNSpineSkeletonNode::create(data);
    if (!gannet::gnCheck(node != nullptr, "fireAnimationNode must not be NULL here!")) {
        return nullptr;
    }
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    node->setAnchorPoint(gannet::GNPoint(0.5f, 0.0f));
    // Every skeleton gets the same scale and position, which keeps the layers aligned with one
    // another.
    node->setScale(0.5f);
    node->setPosition(gannet::GNPoint(window.width * 0.5f, window.height * 0.5f));
    addChild(node, zOrder);
    return node;
}

// Appends to mWaterNodes without clearing it, so a second call would stack another set of rows on
// the first.
void MenuBackground::addWaterAnimation(bool animated, float timeScale) {
    for (int row = 1; row <= kWaveRows; ++row) {
        for (const char* animation : {"Waves", "WavesLeft", "WavesRight"}) {
            spine::GNSpineSkeletonNode* wave = addSkeleton("Water.json", -96);
            if (!wave) {
                continue;
            }
            mWaterNodes.push_back(wave);
            wave->setAnimationOnTrack(kTrackWaves, animation, true);
            // Fainter row by row: 210 for row 1, 168 for row 2, down to 0 for row 6, which stays
            // unseen until a fade-in such as the one in onComplete.
            wave->setOpacity(static_cast<uint8_t>((kWaveRows - row) * 42));
            // Each row half a second further on, so that the rows do not move together.
            wave->update(static_cast<float>(row) * 0.5f);
            // Zero only after the update above, which needs a running time scale to move the wave
            // on. The listeners come later still, so that first advance does not call back into
            // the background.
            wave->setTimeScale(0.0f);
            addListeners(wave);
            if (animated) {
                wave->setTimeScale(timeScale);
                // Row 1 takes 10 s, row 2 takes 8 s and row 6 none: two seconds for each step of
                // 42, so the rows dim at one rate.
                runFadeOut(wave, static_cast<float>(kWaveRows - row) * 2.0f);
            }
        }
    }
}

void MenuBackground::addListeners(spine::GNSpineSkeletonNode* node) {
    if (!node) {
        return;
    }
    // The background owns the node, so it outlives every call.
    node->setCompleteListener([this, node](int trackIndex, int) { onComplete(node, trackIndex); });
    // The content of the event is not looked at; whichever event an animation sends counts, and
    // the track alone tells what it means.
    node->setEventListener(
        [this, node](int trackIndex, const mvskeleton::Event&) { onEvent(node, trackIndex); });
    node->setEndListener([this](int trackIndex) { onEnd(trackIndex); });
}

void MenuBackground::onComplete(spine::GNSpineSkeletonNode* node, int trackIndex) {
    if (trackIndex == kTrackWaves) {
        // Each finished pass of a looped wave brings it up in 2 s and lets it sink over 12 s.
        // Other tracks need nothing on completion.
        node->runAction(gannet::GNSequence::createWithTwoActions(gannet::GNFadeIn::create(2.0f),
                                                                 gannet::GNFadeOut::create(12.0f)));
    }
}

void MenuBackground::onEvent(spine::GNSpineSkeletonNode* node, int trackIndex) {
    // Tested before mFrozen because stopAnimations does not halt the splash: one that is already
    // playing must still be hidden at its event.
    if (trackIndex == kTrackWaterImpact) {
        if (mWaterImpact) {
            mWaterImpact->setVisible(false);
        }
        return;
    }
    if (mFrozen) {
        if (trackIndex == kTrackShip || trackIndex == kTrackFire1) {
            // Leaves the ship at rest on a track from which its loop can go on: once
            // startAnimations restores its speed, the event on kTrackShipAgain leads to Fire2.
            node->setAnimationOnTrack(kTrackShipAgain, "Ship", false);
            node->setTimeScale(0.0f);
        } else if (trackIndex == kTrackPlanes1) {
            node->setTimeScale(0.0f);
        }
        return;
    }
    // The track is the state of the ship's loop: Ship on 21, Fire1 on 22, Ship on 23, Fire2 on 21,
    // then Fire1 again. Fire2 has to play on kTrackShip for its event to lead back to Fire1.
    switch (trackIndex) {
    case kTrackShip:
        node->setAnimationOnTrack(kTrackFire1, "Fire1", false);
        SoundSystem::sharedInstance()->playSoundDelayed("sfx_ship_fire_front", kFrontFireSoundDelay);
        break;
    case kTrackFire1:
        node->setAnimationOnTrack(kTrackShipAgain, "Ship", false);
        break;
    case kTrackShipAgain:
        node->setAnimationOnTrack(kTrackShip, "Fire2", false);
        SoundSystem::sharedInstance()->playSound("sfx_ship_fire_back");
        break;
    case kTrackPlanes1:
        // Both aircraft are scheduled from this moment: Planes1 launches in 3.7 s and Planes2 in
        // 4.4 s (0.7 + 3.7), unless a later event sets a timer again.
        mPlanes1Timer = 0.0f;
        mPlanes2Timer = kFollowingTimer;
        break;
    case kTrackPlanes2:
        mPlanes2Timer = kFollowingTimer;
        break;
    default:
        break;
    }
}

// The end of the Planes1 track brings splash and flash, the end of track 21 or 22 a flash alone;
// ends on other tracks are ignored.
void MenuBackground::onEnd(int trackIndex) {
    if (mFrozen) {
        return;
    }
    if (trackIndex == kTrackPlanes1) {
        SoundSystem::sharedInstance()->playSound("sfx_water_splash");
        if (mWaterImpact) {
            mWaterImpact->setVisible(true);
            mWaterImpact->setTimeScale(kWaterImpactTimeScale);
            mWaterImpact->setAnimationOnTrack(kTrackWaterImpact, "WaterImpact", false);
        }
        flash();
    } else if (trackIndex == kTrackShip || trackIndex == kTrackFire1) {
        flash();
    }
}

void MenuBackground::flash() {
    if (!mFlashLayer) {
        return;
    }
    // Two flickers, the second one held and slowly fading, 1.5 s in all (0.1 + 0.1 + 0.2 + 0.1 +
    // 1.0). The layer ends at opacity 0, as the next flash expects.
    gannet::GNArray* steps = gannet::GNArray::create();
    steps->addObject(gannet::GNFadeIn::create(0.1f));
    steps->addObject(gannet::GNFadeOut::create(0.1f));
    steps->addObject(gannet::GNFadeIn::create(0.2f));
    steps->addObject(gannet::GNDelayTime::create(0.1f));
    steps->addObject(gannet::GNFadeOut::create(1.0f));
    mFlashLayer->runAction(gannet::GNSequence::create(steps));
}

void MenuBackground::launchPlanes1() {
    if (mPlanes1) {
        mPlanes1->setVisible(true);
        mPlanes1->setTimeScale(kPlanesTimeScale);
        mPlanes1->setAnimationOnTrack(kTrackPlanes1, "Planes1", false);
    }
    SoundSystem::sharedInstance()->playSoundDelayed("sfx_planes_left", kPlanesSoundDelay);
    // Parks the timer above the launch window. Left inside it, update would launch again on every
    // frame for up to 0.3 s, about 18 times at 60 frames a second.
    mPlanes1Timer = kTimerIdle;
}

void MenuBackground::launchPlanes2() {
    if (mPlanes2) {
        mPlanes2->setVisible(true);
    }
    SoundSystem::sharedInstance()->playSoundDelayed("sfx_planes_right", kPlanesSoundDelay);
    if (mPlanes2) {
        mPlanes2->setTimeScale(kPlanesTimeScale);
        mPlanes2->setAnimationOnTrack(kTrackPlanes2, "Planes2", false);
    }
    // Parked in the same way until an aircraft event or startAnimations sets it back.
    mPlanes2Timer = kTimerIdle;
}

void MenuBackground::update(float dt) {
    // A parked timer goes on counting, but upwards and away from the window, so no separate idle
    // flag is needed.
    mPlanes1Timer += dt;
    mPlanes2Timer += dt;
    if (mPlanes1Timer >= kLaunchStart && mPlanes1Timer < kLaunchEnd) {
        launchPlanes1();
    }
    if (mPlanes2Timer >= kLaunchStart && mPlanes2Timer < kLaunchEnd) {
        launchPlanes2();
    }
}

void MenuBackground::stopAnimations() {
    setTimeScale(mClouds, 0.0f);
    for (spine::GNSpineSkeletonNode* node : mAmbientNodes) {
        node->setTimeScale(0.0f);
    }
    for (spine::GNSpineSkeletonNode* wave : mWaterNodes) {
        // Stops the fades where they are; startAnimations reads the remaining opacity to time the
        // rest.
        wave->stopAllActions();
        wave->setTimeScale(0.0f);
    }
    // Ship1 and the aircraft are not halted here; they play on, and onEvent and onEnd act on this
    // flag. Without update the launch timers stand still too.
    mFrozen = true;
    unscheduleUpdate();
}

void MenuBackground::startAnimations() {
    if (mFlashLayer) {
        mFlashLayer->setVisible(true);
    }
    setTimeScale(mPlanes1, kPlanesTimeScale);
    play(mPlanes1, kTrackPlanes1, "Planes1", false);
    play(mPlanes2, kTrackPlanes2, "Planes2", false);
    setTimeScale(mPlanes2, kPlanesTimeScale);
    // The same offsets as in an animated init. The aircraft hidden by init stay hidden until their
    // launch shows them.
    mPlanes2Timer = 0.0f;
    mPlanes1Timer = kFirstPlanes1Timer;
    setTimeScale(mShip1, kShip1TimeScale);
    setTimeScale(mShip2, kAmbientTimeScale);
    setTimeScale(mClouds, kCloudsTimeScale);
    for (spine::GNSpineSkeletonNode* node : mAmbientNodes) {
        node->setTimeScale(kAmbientTimeScale);
    }
    for (spine::GNSpineSkeletonNode* wave : mWaterNodes) {
        // Full opacity takes 12 s, the pace of the fade-out in onComplete, so a row stopped at 210
        // needs about 9.9 s.
        runFadeOut(wave, static_cast<float>(wave->getOpacity()) / 255.0f * 12.0f);
        wave->setTimeScale(kWavesTimeScale);
    }
    // Cleared only after the aircraft tracks are set: after a stop, an end reported while they are
    // being replaced makes no splash.
    mFrozen = false;
    scheduleUpdate();
}

// Goes further than stopAnimations by halting Ship1 and the aircraft in mid-animation, without
// waiting for an event.
void MenuBackground::pauseMotion() {
    stopAnimations();
    for (spine::GNSpineSkeletonNode* node : {mPlanes1, mPlanes2, mShip1, mShip2}) {
        if (node) {
            node->stopAllActions();
            node->setTimeScale(0.0f);
        }
    }
    for (spine::GNSpineSkeletonNode* node : mAmbientNodes) {
        node->stopAllActions();
    }
}

void MenuBackground::playMainMenuMotion() { startAnimations(); }

// The flash layer and the waves are children too, so the value replaces the opacity they had.
// Nodes deeper than grandchildren are not reached from here.
void MenuBackground::setOpacity(uint8_t opacity) {
    for (gannet::GNNode* child : childrenOf(this)) {
        if (auto* rgba = dynamic_cast<gannet::GNRGBAProtocol*>(child)) {
            rgba->setOpacity(opacity);
        }
        for (gannet::GNNode* grandchild : childrenOf(child)) {
            if (auto* rgba = dynamic_cast<gannet::GNRGBAProtocol*>(grandchild)) {
                rgba->setOpacity(opacity);
            }
        }
    }
    GNNodeRGBA::setOpacity(opacity);
}

// The base is not called, so the visible flag keeps its value; setOpacity still reaches the
// layers.
void MenuBackground::setVisible(bool /*visible*/) {}

} // namespace kestrelmoor
