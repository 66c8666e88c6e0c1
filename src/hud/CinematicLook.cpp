/*
 * Switches the old-film look on and off by running fades, tints and slides on nodes collected in
 * Elements. The two add functions build those nodes and record them there, and create fails if a
 * required one is missing. start fades the look in and queues startFilmFlicker on the owner, which
 * then loops the icon's blinking and flickerStep on the sepia layer. end cancels both and fades
 * back out. start and end clear a node's running actions before giving it new ones, so either can
 * interrupt the other midway.
 */
#include "src/hud/CinematicLook.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNHide.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNShow.h"
#include "gannet/actions/GNSpawn.h"
#include "gannet/actions/GNTintTo.h"
#include "gannet/base/GNDirector.h"
#include "src/audio/SoundFadeAction.h"
#include "src/audio/SoundSystem.h"
#include "src/hud/HudNodes.h"
#include "src/util/FrameSprite.h"

#include <GLES2/gl2.h>

namespace kestrelmoor {

namespace {

// Also the delay before the flicker starts. If it were shorter than the fades, flickerStep and the
// running fade would both be setting the sepia opacity.
constexpr float kFadeSeconds = 0.25f;
constexpr float kLetterboxSeconds = 0.5f;
constexpr float kBlinkSeconds = 0.3f;
constexpr float kFlickerSeconds = 0.1f;

gannet::GNFiniteTimeAction* callOn(CinematicLook* look, void (CinematicLook::*method)()) {
    return gannet::GNCallFunc::create(look, gannet::gnCallFuncSelector(method));
}

// The fade runs on the sound system, not on the owner, so stopping the owner's actions leaves it
// alone. Stopping the tagged action first keeps a fade-in and a fade-out from pulling the volume
// in opposite directions.
void fadeSoundTo(mvutil::AudioPlayer* player, bool in) {
    SoundSystem* sounds = SoundSystem::sharedInstance();
    sounds->stopActionByTag(CinematicLook::kSoundFadeTag);
    // Never fetched: nothing to fade.
    if (!player) {
        return;
    }
    gannet::GNAction* fade = in ? static_cast<gannet::GNAction*>(SoundFadeAction::createFadeIn(player, true, kFadeSeconds))
                                : SoundFadeAction::createFadeOut(player, true, kFadeSeconds);
    if (fade) {
        fade->setTag(CinematicLook::kSoundFadeTag);
        sounds->runAction(fade);
    }
}

} // namespace

void CinematicLook::addReplayNodes(const gannet::GNSize& window, float replayIconTop, Elements* elements) {
    gannet::GNSprite* icon = frameSprite("ReplayIcon");
    icon->setAnchorPoint(gannet::GNPoint(0.0f, 1.0f));
    icon->setPosition(gannet::GNPoint(16.0f, replayIconTop));
    icon->setVisible(false);
    elements->owner->addChild(icon);
    elements->replayIcon = icon;

    // Each quarter's gradient is the one frame mirrored so that its dark corner lies in the window's corner.
    const struct {
        gannet::GNPoint anchor;
        bool flipX;
        bool flipY;
    } quarters[] = {{gannet::GNPoint(1.0f, 0.0f), false, false},
                    {gannet::GNPoint(0.0f, 0.0f), true, false},
                    {gannet::GNPoint(0.0f, 1.0f), true, true},
                    {gannet::GNPoint(1.0f, 1.0f), false, true}};
    // Each gradient is pinned by one corner to the window's centre and stretched over one quarter:
    // anchor (1, 0) fills the upper left, and the table goes on clockwise from there. For a window
    // 960 wide and a frame 240 wide the x scale is 480 / 240 = 2. A frame without size keeps its
    // scale, which avoids a division by zero.
    for (size_t i = 0; i < elements->gradients.size(); ++i) {
        gannet::GNSprite* gradient = frameSprite("ReplayGradient");
        const gannet::GNSize frame = gradient->getContentSize();
        if (frame.width > 0.0f && frame.height > 0.0f) {
            gradient->setScaleX(window.width * 0.5f / frame.width);
            gradient->setScaleY(window.height * 0.5f / frame.height);
        }
        gradient->setAnchorPoint(quarters[i].anchor);
        gradient->setFlipX(quarters[i].flipX);
        gradient->setFlipY(quarters[i].flipY);
        gradient->setPosition(gannet::GNPoint(window.width / 2.0f, window.height / 2.0f));
        gradient->setVisible(false);
        elements->owner->addChild(gradient);
        elements->gradients[i] = gradient;
    }

    gannet::GNLayerColor* sepia = gannet::GNLayerColor::create(gannet::gnColor4B{0, 0, 0, 0}, window.width, window.height);
    // The layer's colour is multiplied by the picture below, and the picture times (1 - alpha) is
    // added. Opaque white therefore leaves the picture unchanged, which is why start and end use
    // it as the neutral state.
    sepia->setBlendFunc(gannet::gnBlendFunc{GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA});
    sepia->setVisible(false);
    elements->owner->addChild(sepia, kSepiaZ);
    elements->sepia = sepia;
}

// The bars are visible from the beginning but lie outside the window. With a height of 640 the top
// one covers 640 to 680 and the bottom one -40 to 0, so only their positions have to move later.
void CinematicLook::addLetterbox(const gannet::GNSize& window, Elements* elements) {
    const gannet::gnColor4B black{0, 0, 0, 255};
    gannet::GNLayerColor* top = gannet::GNLayerColor::create(black, window.width, kLetterboxHeight);
    gannet::GNLayerColor* bottom = gannet::GNLayerColor::create(black, window.width, kLetterboxHeight);
    // Without this the anchor points set below would not count for the position, and the bars
    // would not meet the window's edges.
    top->ignoreAnchorPointForPosition(false);
    bottom->ignoreAnchorPointForPosition(false);
    top->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
    top->setPosition(gannet::GNPoint(0.0f, window.height));
    bottom->setAnchorPoint(gannet::GNPoint(0.0f, 1.0f));
    bottom->setPosition(gannet::GNPoint(0.0f, 0.0f));
    elements->owner->addChild(top, kLetterboxZ);
    elements->owner->addChild(bottom, kLetterboxZ);
    elements->letterboxTop = top;
    elements->letterboxBottom = bottom;

}

CinematicLook* CinematicLook::create(const Elements& elements) {
    return gannet::gnCreateAutoreleased<CinematicLook>([&elements](CinematicLook* look) {
        if (!elements.owner || !elements.replayIcon || !elements.sepia || !elements.letterboxTop ||
            !elements.letterboxBottom) {
            return false;
        }
        look->mOwner = elements.owner;
        look->mReplayIcon = elements.replayIcon;
        // Gradients may be null, unlike the elements tested above; start and end skip the missing
        // ones.
        for (size_t i = 0; i < elements.gradients.size(); ++i) {
            look->mGradients[i] = elements.gradients[i];
        }
        look->mSepia = elements.sepia;
        look->mLetterboxTop = elements.letterboxTop;
        look->mLetterboxBottom = elements.letterboxBottom;
        return true;
    });
}

// Can be called while an earlier start or end is still running: each node is first reset to its
// initial state, so the fades begin from known values and not from wherever the last ones stopped.
// The visibility has to be set again because end finishes by hiding the nodes and the blinking may
// have stopped in its hidden half.
void CinematicLook::start() {
    mReplayIcon->setVisible(true);
    mReplayIcon->setOpacity(0);
    mReplayIcon->stopAllActions();
    mReplayIcon->runAction(gannet::GNFadeTo::create(kFadeSeconds, 255));
    for (const auto& gradient : mGradients) {
        if (gradient) {
            gradient->setVisible(true);
            gradient->setOpacity(0);
            gradient->stopAllActions();
            gradient->runAction(gannet::GNFadeTo::create(kFadeSeconds, 128));
        }
    }
    mSepia->setVisible(true);
    // Opaque white is invisible with this layer's blending, so the sepia grows out of the
    // untouched picture without a jump.
    mSepia->setColor(gannet::gnColor3B{255, 255, 255});
    mSepia->setOpacity(255);
    mSepia->stopAllActions();
    mSepia->runAction(gannet::GNSpawn::createWithTwoActions(gannet::GNFadeTo::create(kFadeSeconds, 76),
                                                           gannet::GNTintTo::create(kFadeSeconds, 136, 120, 66)));
    // Drops a flicker start still pending from an earlier call, which would otherwise add a second
    // set of loops. It clears whatever else runs on the owner too.
    mOwner->stopAllActions();
    mOwner->runAction(gannet::GNSequence::createWithTwoActions(gannet::GNDelayTime::create(kFadeSeconds),
                                                              callOn(this, &CinematicLook::startFilmFlicker)));
    showLetterbox();
    // Fetched once and kept. If the fetch fails the pointer stays null, this start is silent and
    // the next one tries again.
    if (!mReplaySound) {
        mReplaySound = SoundSystem::sharedInstance()->getSound("sfx_replay");
        if (mReplaySound) {
            mReplaySound->setLooping(true);
        }
    }
    fadeSoundTo(mReplaySound.get(), true);
    // Called directly, while the fades are only beginning and the flicker has not started.
    if (mOnStart) {
        mOnStart();
    }
}

// Adds its loops without stopping anything, so it relies on start having cleared both nodes; a
// second call on its own would double the blinking and the flicker. The icon is shown for 0.3 s
// and hidden for 0.3 s in turn.
void CinematicLook::startFilmFlicker() {
    mReplayIcon->runAction(gannet::GNRepeatForever::create(gannet::GNSequence::create(
        gannet::GNDelayTime::create(kBlinkSeconds), gannet::GNHide::create(), gannet::GNDelayTime::create(kBlinkSeconds),
        gannet::GNShow::create(), nullptr)));
    mFlickerIndex = 0;
    mSepia->runAction(gannet::GNRepeatForever::create(gannet::GNSequence::createWithTwoActions(
        gannet::GNDelayTime::create(kFlickerSeconds), callOn(this, &CinematicLook::flickerStep))));
}

// Moves to the next level, wrapping after the last, and maps 0..1 to an opacity of 76 to 95. The
// levels 0, 0.3, 1 and 0.7 give 76, 82, 95 and 89. The index advances first, so the first step
// shows 82, following on from the 76 where start's fade ended.
void CinematicLook::flickerStep() {
    mFlickerIndex = (mFlickerIndex + 1) % static_cast<int32_t>(mFlickerLevels.size());
    mSepia->setOpacity(static_cast<uint8_t>(mFlickerLevels[static_cast<size_t>(mFlickerIndex)] * 19.125f + 76.5f));
}

void CinematicLook::end() {
    for (gannet::GNSprite* sprite : {mReplayIcon.get(), mGradients[0].get(), mGradients[1].get(), mGradients[2].get(),
                                     mGradients[3].get()}) {
        if (sprite) {
            sprite->stopAllActions();
            sprite->runAction(gannet::GNSequence::createWithTwoActions(gannet::GNFadeTo::create(kFadeSeconds, 0),
                                                                      gannet::GNHide::create()));
        }
    }
    mSepia->stopAllActions();
    // Returns to opaque white, not to transparent, because that is where the layer stops affecting
    // the picture; hiding it afterwards is then unnoticeable.
    mSepia->runAction(gannet::GNSequence::createWithTwoActions(
        gannet::GNSpawn::createWithTwoActions(gannet::GNFadeTo::create(kFadeSeconds, 255),
                                              gannet::GNTintTo::create(kFadeSeconds, 255, 255, 255)),
        gannet::GNHide::create()));
    hideLetterbox();
    fadeSoundTo(mReplaySound.get(), false);
    // Cancels the delayed startFilmFlicker when end comes within the first 0.25 s; otherwise the
    // loops would start on nodes that are fading out.
    mOwner->stopAllActions();
}

// The targets are absolute, so a bar caught halfway still ends in the right place. With a height
// of 640 the top bar's lower edge stops at 600 and the bottom bar's upper edge at 40.
void CinematicLook::showLetterbox() {
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    mLetterboxTop->stopAllActions();
    mLetterboxBottom->stopAllActions();
    mLetterboxTop->runAction(
        gannet::GNMoveTo::create(kLetterboxSeconds, gannet::GNPoint(0.0f, window.height - kLetterboxHeight)));
    mLetterboxBottom->runAction(gannet::GNMoveTo::create(kLetterboxSeconds, gannet::GNPoint(0.0f, kLetterboxHeight)));
}

void CinematicLook::hideLetterbox() {
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    mLetterboxTop->stopAllActions();
    mLetterboxBottom->stopAllActions();
    mLetterboxTop->runAction(gannet::GNMoveTo::create(kLetterboxSeconds, gannet::GNPoint(0.0f, window.height)));
    mLetterboxBottom->runAction(gannet::GNMoveTo::create(kLetterboxSeconds, gannet::GNPoint(0.0f, 0.0f)));
}

} // namespace kestrelmoor
