/*
 * Tests the engine as the owner of channel settings, pools, sounds and backends. Calls go in by
 * pool and channel: a pool's channel selects the backend, which makes the resources and players,
 * while volume, mute and stereo changes travel from the engine to the active players. Pools must
 * exist before sounds are loaded or players created in them. The last two tests cover the lifetime
 * of the per-frame poll, which is installed process-wide and so must go away with the OpenAL
 * backend or when that backend fails to start.
 */
#include "service/audio/SoundEngine.h"

#include "service/audio/AudioPlayer.h"
#include "service/audio/AudioPlayerAVAudioPlayer.h"
#include "service/audio/AudioPlayerOpenAL.h"
#include "service/audio/AudioPlayerOpenALStream.h"
#include "service/audio/SoundBackendAVAudioPlayer.h"
#include "service/audio/SoundBackendOpenAL.h"
#include "service/audio/SoundPool.h"
#include "service/audio/SoundResourceAVAudioPlayer_Buffer.h"
#include "service/audio/SoundResourceOpenAL.h"
#include "service/audio/SoundResourceOpenALStream.h"
#include "service/core/Framework.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/SoundFixture.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using mvutil::AudioPlayer;
using mvutil::SoundEngine;
using mvutil::SoundPool;

namespace {

class SoundEngineTest : public kmtest::SoundFixture {
protected:
    // An effects pool "fx" of two players with a two-second tone "beep".
    SoundEngine* engineWithBeep(int maxPlayers = 2) {
        // 44100 frames at 22050 Hz last two seconds, so players of this sound do not end by
        // themselves in the middle of a test.
        addSound("beep", 44100, 1, 22050);
        SoundEngine* sound = engine();
        sound->createSoundPool("fx", maxPlayers, mvutil::kSoundChannelEffects, 22050, 1);
        return sound;
    }
};

// Counts the volume and pan changes it is told about.
class CountingPlayer : public AudioPlayer {
public:
    void play() override {}
    void pause() override {}
    void resume() override {}
    void stop() override {}
    // Counts the call even when the value stays the same, since the tests ask how often the engine
    // notifies a player. The value is still passed on so that the base class behaves as usual.
    void setVolume(float volume) override {
        ++volumeChanges;
        AudioPlayer::setVolume(volume);
    }
    void setPan(float pan) override {
        ++panChanges;
        AudioPlayer::setPan(pan);
    }
    int volumeChanges = 0;
    int panChanges = 0;
};

} // namespace

TEST_F(SoundEngineTest, SecondInitKeepsTheFirstStateAndVolumesStartAtThreeQuarters) {
    SoundEngine* sound = engine();
    EXPECT_FLOAT_EQ(sound->getVolume(0), 0.75f);
    EXPECT_FLOAT_EQ(sound->getVolume(1), 0.75f);
    EXPECT_FALSE(sound->isMuted(1));
    EXPECT_TRUE(sound->isEnabled(0));
    mvutil::SoundBackend* effects = sound->getBackend(1);
    ASSERT_NE(dynamic_cast<mvutil::SoundBackendOpenAL*>(effects), nullptr);
    ASSERT_NE(dynamic_cast<mvutil::SoundBackendAVAudioPlayer*>(sound->getBackend(0)), nullptr);
    // These values differ from the defaults, so a second init that set up the state again would be
    // noticed below.
    sound->setVolume(1, 0.3f);
    sound->setMuted(0, true);
    EXPECT_TRUE(sound->init());
    EXPECT_FLOAT_EQ(sound->getVolume(1), 0.3f);
    EXPECT_TRUE(sound->isMuted(0));
    // The same pointer shows that the backend was kept. Replacing it would pull it away from pools
    // and players already made with it.
    EXPECT_EQ(sound->getBackend(1), effects);
}

TEST_F(SoundEngineTest, VolumesAreClampedAndOnlyChangesReachThePlayers) {
    SoundEngine* sound = engine();
    auto* player = new CountingPlayer();
    sound->addActivePlayer(player);
    // The test gives up its own reference here, so from now on the engine's active list keeps the
    // player alive.
    player->release();
    const struct {
        float given;
        float stored;
        int volumeChanges;
    } cases[] = {{1.7f, 1.0f, 1}, {1.0f, 1.0f, 1}, {-0.2f, 0.0f, 2}, {0.0f, 0.0f, 2}, {0.5f, 0.5f, 3}};
    for (const auto& entry : cases) {
        sound->setVolume(1, entry.given);
        EXPECT_FLOAT_EQ(sound->getVolume(1), entry.stored) << entry.given;
        EXPECT_EQ(player->volumeChanges, entry.volumeChanges) << entry.given;
    }
    sound->setMuted(1, true);
    sound->setMuted(1, true);
    // Three volume changes and one mute make four; the second mute changes nothing and is not
    // passed on.
    EXPECT_EQ(player->volumeChanges, 4);
    sound->setStereoSwapped(true);
    sound->setStereoSwapped(true);
    EXPECT_EQ(player->panChanges, 1);
    // Channels other than the two are refused, not written past the arrays.
    sound->setVolume(7, 0.5f);
    EXPECT_FLOAT_EQ(sound->getVolume(7), 0.0f);
    EXPECT_FALSE(sound->isEnabled(-1));
    sound->removeActivePlayer(player);
}

TEST_F(SoundEngineTest, PoolsKeepTheirFirstParametersAndUnknownPoolsGiveNoPlayer) {
    SoundEngine* sound = engineWithBeep();
    // Each parameter differs from those of the existing pool, so an overwrite would show in the
    // checks below.
    sound->createSoundPool("fx", 9, 0, 44100, 2);
    SoundPool* pool = sound->getSoundPool("fx");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->getMaxPlayers(), 2);
    EXPECT_EQ(pool->getChannel(), 1);
    EXPECT_EQ(sound->createPlayer("nothing", "beep"), nullptr);
    // No backend serves channel 5: neither a pool nor a player.
    sound->createSoundPool("far", 1, 5, 22050, 1);
    EXPECT_EQ(sound->getSoundPool("far"), nullptr);
    // Builds the pool directly, because the engine refuses to create one for a channel without a
    // backend. This reaches the later check in createPlayer, where the pool is known but no
    // backend can serve it.
    auto* orphan =
        gannet::gnCreateAutoreleased<SoundPool>([](SoundPool* p) { return p->init("orphan", 1, 5, 0, 0); });
    sound->registerSoundPool(orphan);
    EXPECT_EQ(sound->createPlayer("orphan", "beep"), nullptr);
    EXPECT_EQ(sound->getSoundPoolNames(), (std::set<std::string>{"fx", "orphan"}));
}

TEST_F(SoundEngineTest, PauseAllResumesOnlyThePlayersThatWerePlaying) {
    SoundEngine* sound = engineWithBeep();
    AudioPlayer* playing = sound->createPlayer("fx", "beep");
    AudioPlayer* paused = sound->createPlayer("fx", "beep");
    ASSERT_NE(playing, nullptr);
    ASSERT_NE(paused, nullptr);
    playing->play();
    paused->play();
    paused->pause();
    sound->pauseAll();
    // The second call finds nothing playing and must not forget what the first one recorded, or
    // the player could not be resumed.
    sound->pauseAll();
    EXPECT_EQ(sound->getPausedPlayers().size(), 1u);
    EXPECT_EQ(playing->getState(), AudioPlayer::kStatePaused);
    sound->resumePausedPlayers();
    EXPECT_EQ(playing->getState(), AudioPlayer::kStatePlaying);
    // This player was paused before pauseAll, so it was never recorded and stays paused until it
    // is played again itself.
    EXPECT_EQ(paused->getState(), AudioPlayer::kStatePaused);
    EXPECT_TRUE(sound->getPausedPlayers().empty());
}

TEST_F(SoundEngineTest, DisabledChannelStopsItsPlayersAndRefusesToPlay) {
    SoundEngine* sound = engineWithBeep();
    AudioPlayer* first = sound->createPlayer("fx", "beep");
    AudioPlayer* second = sound->createPlayer("fx", "beep");
    first->play();
    second->play();
    ASSERT_EQ(sound->getActivePlayers().size(), 2u);
    sound->setEnabled(1, false);
    // Stopping takes players off the active list while the channel is being disabled, and with two
    // of them a skipped neighbour would be left here.
    EXPECT_TRUE(sound->getActivePlayers().empty());
    EXPECT_EQ(sound->getSoundPool("fx")->getPlayingCount(), 0);
    // On a disabled channel the call is refused silently: no error is given and the state stays
    // stopped.
    first->play();
    EXPECT_EQ(first->getState(), AudioPlayer::kStateStopped);
    sound->setEnabled(1, true);
    first->play();
    EXPECT_EQ(first->getState(), AudioPlayer::kStatePlaying);
}

TEST_F(SoundEngineTest, UnloadingASoundStopsItsFirstPlayerAndRemovingAPoolUnloadsItsSounds) {
    SoundEngine* sound = engineWithBeep();
    addSound("boop", 2205, 1, 22050);
    sound->loadSound("fx", "boop");
    AudioPlayer* player = sound->createPlayer("fx", "beep");
    player->play();
    // Only "boop" was loaded explicitly; creating the player loaded "beep" as well.
    EXPECT_EQ(sound->getSoundNamesOfPool("fx"), (std::set<std::string>{"beep", "boop"}));
    sound->unloadSound("fx", "beep");
    EXPECT_EQ(player->getState(), AudioPlayer::kStateStopped);
    // The player still exists after the unload but has been stopped, because its resource is gone
    // from the pool.
    EXPECT_EQ(sound->getSoundResource("fx", "beep"), nullptr);
    EXPECT_EQ(sound->getSoundNames(), (std::set<std::string>{"boop"}));
    // The pool still holds "boop" here, so the empty list of sounds below shows that removal
    // unloads what is left.
    sound->removeSoundPool("fx");
    EXPECT_EQ(sound->getSoundPool("fx"), nullptr);
    EXPECT_TRUE(sound->getSoundNames().empty());
}

TEST_F(SoundEngineTest, OpenALBackendStreamsOnChannelZeroAndBuffersOnOthers) {
    addSound("beep", 2205, 1, 22050);
    SoundEngine* sound = engine();
    mvutil::SoundBackend* openAL = sound->getBackend(1);
    // The pool is made by the OpenAL backend and then registered, because createSoundPool would
    // hand channel 0 to the platform backend.
    sound->registerSoundPool(openAL->createSoundPool("stream", 1, 0, 44100, 2));
    sound->createSoundPool("fx", 1, 1, 22050, 1);
    // The same sound name gives a streaming player here and a buffered one in "fx", so the channel
    // of the pool alone makes the difference.
    EXPECT_NE(dynamic_cast<mvutil::AudioPlayerOpenALStream*>(openAL->createPlayer("stream", "beep")),
              nullptr);
    EXPECT_NE(dynamic_cast<mvutil::SoundResourceOpenALStream*>(openAL->createSoundResource("stream", "beep")),
              nullptr);
    EXPECT_NE(dynamic_cast<mvutil::AudioPlayerOpenAL*>(openAL->createPlayer("fx", "beep")), nullptr);
    EXPECT_NE(dynamic_cast<mvutil::SoundResourceOpenAL*>(openAL->createSoundResource("fx", "beep")), nullptr);
    EXPECT_EQ(openAL->createPlayer("none", "beep"), nullptr);
    EXPECT_EQ(openAL->createSoundResource("none", "beep"), nullptr);
}

TEST_F(SoundEngineTest, PlatformBackendPlaysAnM4aFileItselfAndDecodesOtherSounds) {
    addSound("theme", 2205, 2, 44100);
    addSound("intro", 2205, 2, 44100);
    // "intro" now exists in both forms, and the m4a file wins. Its content is not even audio,
    // which shows that loading leaves the file unread.
    folders.addResource("sounds/intro.m4a", "not audio");
    SoundEngine* sound = engine();
    sound->createSoundPool("music", 2, 0, 44100, 2);
    sound->loadSound("music", "intro");
    sound->loadSound("music", "theme");
    EXPECT_EQ(sound->getSoundResource("music", "intro"), nullptr);
    EXPECT_NE(
        dynamic_cast<mvutil::SoundResourceAVAudioPlayer_Buffer*>(sound->getSoundResource("music", "theme")),
        nullptr);
}

TEST_F(SoundEngineTest, DestroyingTheOpenALBackendUninstallsThePerFramePoll) {
    int polls = 0;
    // Creates the engine for its side effect: its OpenAL backend installs the poll that the next
    // statement replaces.
    engine();
    // Stands in for the installed poll, to see whether a frame still calls one.
    mvutil::Framework::setSoundUpdateFunction([&polls] { ++polls; });
    SoundEngine::purgeSharedInstance();
    // The poll is removed when the backend is destroyed, so references waiting in the autorelease
    // pool have to go before the frame runs.
    drainAutoreleasePool();
    runFrame();
    EXPECT_EQ(polls, 0);
    // Peeking does not create an engine, so null shows that nothing above brought one back.
    EXPECT_EQ(SoundEngine::peekSharedInstance(), nullptr);
}

// OpenAL reads its driver list once per process, so the failing set-up runs in a process of its own.
TEST_F(SoundEngineTest, WithoutAnOpenALDeviceEffectsShareThePlatformBackend) {
    // In this style the child runs the test program anew instead of continuing from a fork, so
    // OpenAL has not yet read its drivers there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    kmtest::ScopedEnvironment drivers("ALSOFT_DRIVERS", "nosuchdriver");
    // The child prints its three findings and exits with 0 only if all of them hold, so a failure
    // shows which one was wrong. It leaves through _Exit, which skips the destructors of static
    // objects and exit handlers.
    EXPECT_EXIT(
        {
            // The failed backend leaves no per-frame function behind, not even one set before.
            int polls = 0;
            mvutil::Framework::setSoundUpdateFunction([&polls] { ++polls; });
            std::string log;
            SoundEngine* sound = nullptr;
            {
                kmtest::LogCapture capture;
                sound = engine();
                log = capture.take();
            }
            runFrame();
            const bool logged = log.find("Error: Failed to open OpenAL default device") != std::string::npos;
            const bool shared = sound->getBackend(0) && sound->getBackend(0) == sound->getBackend(1) &&
                                dynamic_cast<mvutil::SoundBackendAVAudioPlayer*>(sound->getBackend(1));
            std::fprintf(stderr, "logged %d shared %d polls %d\n", logged, shared, polls);
            std::_Exit(logged && shared && polls == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "logged 1 shared 1 polls 0");
}
