/*
 * Checks volume fades on an audio player, both as SoundFadeAction and as the tween helpers of
 * VolumeFades. Each test takes a player from the fixture, runs a fade on the shared node and moves
 * time on by whole stepper frames before reading volume and state. The first step of a fade only
 * starts it, so n steps cover (n - 1) * 0.25 seconds of the fade.
 */
#include "src/audio/SoundFadeAction.h"

#include "gannet/base_nodes/GNNode.h"
#include "service/audio/SoundPool.h"
#include "src/audio/VolumeFades.h"
#include "support/FrameStepper.h"
#include "support/SoundFixture.h"

#include <gtest/gtest.h>

using kestrelmoor::SoundFadeAction;
using mvutil::AudioPlayer;

namespace {

// Effects of a few seconds on OpenAL, faded on a node by a stepper of 0.25 s frames.
class SoundFadeActionTest : public kmtest::SoundFixture {
protected:
    void SetUp() override {
        // 22050 * 4 frames at 22050 Hz last four seconds. The longest test steps 15 frames, or
        // 3.75 s, so a stop or completion seen here comes from the fade and not from the sound
        // running out.
        addSound("engine", 22050 * 4, 1, 22050);
        engine()->createSoundPool("fx", 1, mvutil::kSoundChannelEffects, 22050, 1);
        node = gannet::GNNode::create();
        // The node stands in no scene, so the test enters it by hand, and TearDown leaves it again
        // after ending its actions.
        node->onEnter();
    }
    void TearDown() override {
        node->stopAllActions();
        node->onExit();
    }
    // Each call makes another player of the same sound, and they all report to the one listener,
    // so its count covers every player of the test.
    AudioPlayer* player() {
        AudioPlayer* made = engine()->createPlayer("fx", "engine");
        listener.listenTo(made);
        return made;
    }
    int playingCount() { return engine()->getSoundPool("fx")->getPlayingCount(); }

    kmtest::FrameStepper stepper{0.25};
    gannet::GNRetained<gannet::GNNode> node;
    kmtest::CompletionListener listener;
};

} // namespace

TEST_F(SoundFadeActionTest, FadeOutWithStopEndsThePlayerOnceAtItsLastStep) {
    const gannet::GNRetained<AudioPlayer> music = player();
    music->play();
    node->runAction(SoundFadeAction::createFadeOut(music, true, 2.0f));
    // Five steps are the start plus 4 * 0.25 = 1 s, half of the two-second fade.
    stepper.step(5);
    EXPECT_NEAR(music->getVolume(), 0.5f, 1e-5f);
    EXPECT_EQ(music->getState(), AudioPlayer::kStatePlaying);
    stepper.step(4);
    EXPECT_FLOAT_EQ(music->getVolume(), 0.0f);
    EXPECT_EQ(music->getState(), AudioPlayer::kStateStopped);
    EXPECT_EQ(playingCount(), 0);
    EXPECT_EQ(listener.completed.size(), 1u);
    // Further frames after the end must not stop the player or report its completion a second
    // time.
    stepper.step(2);
    EXPECT_EQ(listener.completed.size(), 1u);
}

TEST_F(SoundFadeActionTest, FadeOutWithoutStopKeepsPlayingSilently) {
    const gannet::GNRetained<AudioPlayer> music = player();
    music->play();
    node->runAction(SoundFadeAction::createFadeOut(music, false, 1.0f));
    stepper.step(6);
    EXPECT_FLOAT_EQ(music->getVolume(), 0.0f);
    EXPECT_EQ(music->getState(), AudioPlayer::kStatePlaying);
    EXPECT_TRUE(listener.completed.empty());
}

TEST_F(SoundFadeActionTest, FadeInStartsOnItsFirstStepEvenWhenThePoolRefuses) {
    const gannet::GNRetained<AudioPlayer> first = player();
    const gannet::GNRetained<AudioPlayer> refused = player();
    node->runAction(SoundFadeAction::createFadeIn(first, true, 1.0f));
    stepper.step(1);
    EXPECT_EQ(first->getState(), AudioPlayer::kStatePlaying);
    EXPECT_FLOAT_EQ(first->getVolume(), 0.0f);
    // The pool of one is taken: the second stays stopped while its volume still rises.
    node->runAction(SoundFadeAction::createFadeIn(refused, true, 1.0f));
    // Six steps give the second fade 1.25 s, enough for its full second.
    stepper.step(6);
    EXPECT_FLOAT_EQ(first->getVolume(), 1.0f);
    EXPECT_FLOAT_EQ(refused->getVolume(), 1.0f);
    EXPECT_EQ(refused->getState(), AudioPlayer::kStateStopped);
}

TEST_F(SoundFadeActionTest, TweensFadeInAndPlayAndFadeOutAndStop) {
    const gannet::GNRetained<AudioPlayer> music = player();
    music->setVolume(0.6f);
    node->runAction(kestrelmoor::fadeInAndPlay(music, 1.0f, 0.8f));
    // The volume drops from 0.6 to 0 before any frame has run, so the player cannot be heard at
    // its old volume when it starts.
    EXPECT_FLOAT_EQ(music->getVolume(), 0.0f);
    stepper.step(1);
    EXPECT_EQ(music->getState(), AudioPlayer::kStatePlaying);
    stepper.step(5);
    EXPECT_FLOAT_EQ(music->getVolume(), 0.8f);

    node->runAction(kestrelmoor::fadeOutAndStop(music, 1.0f));
    stepper.step(3);
    // Three steps are 0.5 s of the fade, so the volume is halfway from 0.8 to 0.
    EXPECT_NEAR(music->getVolume(), 0.4f, 1e-5f);
    stepper.step(3);
    EXPECT_FLOAT_EQ(music->getVolume(), 0.0f);
    EXPECT_EQ(music->getState(), AudioPlayer::kStateStopped);
    // Unlike the fade-out action with stop in the first test, this tween stops the player without
    // a completion reaching the listener.
    EXPECT_TRUE(listener.completed.empty());

    node->runAction(kestrelmoor::fadeVolumeTo(music, 0.5f, 0.3f));
    // A tween without a player runs through the same frames and must do no harm.
    node->runAction(kestrelmoor::createVolumeTween(nullptr, 0.5f, 0.0f, 1.0f));
    stepper.step(3);
    EXPECT_FLOAT_EQ(music->getVolume(), 0.3f);
}
