/*
 * Runs the whole sound system through its start-up, effects, music sequences and pause. Tests
 * first add the generated sounds they need, since the start-up looks for them, then call start()
 * and move game time on with advance(). Delays are counted in stepper frames of 0.25 s, while a
 * sound ends after its real length, so the tests wait for track ends with runFramesUntil instead.
 * Waiting times are chosen one frame longer than the delay, because the first frame may only start
 * the delaying action.
 */
#include "src/audio/SoundSystem.h"

#include "gannet/platform/GNFileFolders.h"
#include "service/audio/SoundPool.h"
#include "src/audio/SoundSystemFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

using kestrelmoor::SoundSystem;
using mvutil::AudioPlayer;

namespace {

// The order matters: the tests compare positions in this list with positions in the system's own
// in-game tracks.
const std::vector<std::string> kIngameTracks = {"music_ingame_1", "music_ingame_2", "music_ingame_3"};

class SoundSystemTest : public kmtest::SoundSystemFixture {
protected:
    // The index in the in-game tracks of the scheduled next track; -1 for none.
    int nextTrackIndex(SoundSystem* system) const {
        const auto& tracks = system->getIngameTracks();
        for (size_t i = 0; i < tracks.size(); ++i) {
            // Compares the players themselves, not their names. With nothing scheduled the next
            // track is null, which matches no entry, and the result is -1.
            if (tracks[i] == system->getNextIngameTrack()) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // Waits (in real time, the sound's own length) until no in-game track plays any more.
    bool waitForTrackEnd(SoundSystem* system) {
        // The condition also holds when no track has started yet, so a caller has to see the track
        // playing before it waits for the end. The result is false if the frames run out first.
        return runFramesUntil([&] {
            for (const auto& track : system->getIngameTracks()) {
                if (track->getState() == AudioPlayer::kStatePlaying) {
                    return false;
                }
            }
            return true;
        });
    }
};

} // namespace

TEST_F(SoundSystemTest, StartUpRegistersAndPreloadsEveryEffectOfTheBuild) {
    // This test reads the build's own resource folder instead of generated sounds. The shared file
    // utilities are dropped before the root path changes, and both happen before the start-up
    // looks for its files.
    gannet::GNFileUtils::purgeFileUtils();
    gannet::gnSetResourceRootPath(KM_RESOURCE_KIT_DIR);
    SoundSystem* system = start();
    EXPECT_TRUE(SoundSystem::isInitialised());
    EXPECT_EQ(startLog.find("Error"), std::string::npos) << startLog;
    std::map<std::string, int> perGroup;
    for (const auto& [sound, group] : system->getSoundTable()) {
        ++perGroup[group];
        EXPECT_NE(soundEngine()->getSoundResource(group, sound), nullptr) << sound;
    }
    // Comparing whole maps also catches a group too many. The music and jingle pools checked below
    // have no entries in this table.
    EXPECT_EQ(perGroup, (std::map<std::string, int>{
                            {"vocals", 16}, {"units", 132}, {"buttons", 5}, {"mission_status", 2}}));
    const struct {
        const char* group;
        int maxPlayers;
        int channel;
    } groups[] = {{"vocals", 2, 1},         {"units", 8, 1}, {"buttons", 1, 1},
                  {"mission_status", 1, 1}, {"music", 2, 0}, {"jingle", 3, 0}};
    // The four effect groups share channel 1, while music and jingles use channel 0.
    for (const auto& group : groups) {
        mvutil::SoundPool* pool = soundEngine()->getSoundPool(group.group);
        ASSERT_NE(pool, nullptr) << group.group;
        EXPECT_EQ(pool->getMaxPlayers(), group.maxPlayers) << group.group;
        EXPECT_EQ(pool->getChannel(), group.channel) << group.group;
    }
    ASSERT_EQ(system->getIngameTracks().size(), 3u);
    EXPECT_EQ(system->getIngameTracks()[2]->getSoundName(), "music_ingame_3");
}

TEST_F(SoundSystemTest, EffectsPlayByNameAtOnceOrAfterTheirDelay) {
    addEffects({"sfx_kaching", "sfx_popup_open"});
    SoundSystem* system = start();
    system->playSound("sfx_kaching");
    // An unknown name is passed over: no player is made for it and the sound already playing goes
    // on.
    system->playSound("sfx_unheard_of");
    EXPECT_EQ(system->getSound("sfx_unheard_of"), nullptr);
    EXPECT_EQ(playingSounds(), std::vector<std::string>{"sfx_kaching"});
    system->playSoundDelayed("sfx_popup_open", 1.0f);
    // Three frames are too few for the one-second delay. The two after them make 1.25 s, which
    // covers it even if the first frame only starts the action.
    advance(0.75);
    EXPECT_EQ(playingSounds().size(), 1u);
    advance(0.5);
    EXPECT_EQ(playingSounds(), (std::vector<std::string>{"sfx_kaching", "sfx_popup_open"}));
    system->playSoundDelayed("sfx_popup_open", 1.0f);
    // Cancelling works on the pending action, which is found by its tag, so the second start never
    // comes.
    system->stopDelayedSounds();
    EXPECT_EQ(system->getActionByTag(SoundSystem::kTagDelayedSound), nullptr);
}

TEST_F(SoundSystemTest, InGameRotationWaitsFifteenSecondsAndNeverRepeatsATrack) {
    // 88200 frames at 44100 Hz are two seconds, while the in-game tracks at their default of 2205
    // frames last 0.05 s, which keeps the real waiting in each round short.
    addMusic({"atmo_sea"}, 88200);
    addMusic(kIngameTracks);
    // A fixed seed makes picks drawn from std::rand repeatable.
    std::srand(3);
    SoundSystem* system = start();
    system->playMusic("atmo_sea", true, 0, 0.0f);
    EXPECT_TRUE(system->isMusicPlaying("atmo_sea"));
    EXPECT_EQ(nextTrackIndex(system), 0);
    // No index equals -1, so the comparison passes in the first round. Later rounds compare with
    // the track just played: the rule is that no track comes twice in a row.
    int previous = -1;
    for (int round = 0; round < 3; ++round) {
        const int scheduled = nextTrackIndex(system);
        ASSERT_GE(scheduled, 0) << round;
        EXPECT_NE(scheduled, previous) << round;
        // 14.5 s are 58 frames, still short of the 15 second gap. The 0.75 s below add three, and
        // the track has to start within them.
        advance(14.5);
        EXPECT_EQ(system->getIngameTracks()[static_cast<size_t>(scheduled)]->getState(),
                  AudioPlayer::kStateStopped);
        advance(0.75);
        EXPECT_EQ(system->getIngameTracks()[static_cast<size_t>(scheduled)]->getState(),
                  AudioPlayer::kStatePlaying)
            << round;
        // While a track plays nothing is scheduled. The next one is picked after it has ended,
        // which is why each round waits for the end.
        EXPECT_EQ(system->getNextIngameTrack(), nullptr);
        ASSERT_TRUE(waitForTrackEnd(system)) << round;
        previous = scheduled;
    }
}

TEST_F(SoundSystemTest, StopMusicCancelsPendingStartsAndALateStartStaysSilent) {
    addMusic({"atmo_sea"}, 88200);
    addMusic(kIngameTracks);
    SoundSystem* system = start();
    system->playMusic("atmo_sea", true, 0, 0.0f);
    AudioPlayer* next = system->getNextIngameTrack();
    ASSERT_NE(next, nullptr);
    system->stopMusic();
    EXPECT_FALSE(system->isMusicPlaying());
    EXPECT_EQ(system->getActionByTag(SoundSystem::kTagNextIngameTrack), nullptr);
    // Stands for a start that arrives after the stop: the system refuses it although the player
    // itself is valid.
    system->startPlayer(next);
    EXPECT_EQ(next->getState(), AudioPlayer::kStateStopped);

    system->playMusic("atmo_sea", false, 0, 1.0f);
    EXPECT_FALSE(system->isMusicPlaying());
    // Here the music is only pending behind its one-second delay, and stopping has to cancel that
    // as well. 1.5 s later it would have been heard.
    system->stopMusic();
    advance(1.5);
    EXPECT_TRUE(playingSounds().empty());
    // Fading out nothing does nothing.
    system->fadeOutMusic(1.0f);
    EXPECT_EQ(system->numberOfRunningActions(), 0u);
}

TEST_F(SoundSystemTest, MainThemeIsFollowedByTheLoopingMenuMusic) {
    addMusic({"music_main_theme"});
    addMusic({"music_menu"}, 88200);
    SoundSystem* system = start();
    system->playMusicThen("music_main_theme", "music_menu", 0.0f);
    // The menu music counts as playing from the main theme on, even though its own player has not
    // started yet.
    EXPECT_TRUE(system->isMenuMusicPlaying());
    EXPECT_FALSE(system->isMusicPlaying("music_menu"));
    ASSERT_TRUE(runFramesUntil([&] { return system->isMusicPlaying("music_menu"); }));
    EXPECT_TRUE(system->getMusicPlayer()->isLooping());
    system->fadeOutMusic(1.0f);
    // Five frames: one to start the fade and four for its full second.
    advance(1.25);
    EXPECT_FALSE(system->isMusicPlaying());
}

TEST_F(SoundSystemTest, JingleComesFirstAndMissingTracksAreSkipped) {
    // The first in-game track is missing: its player can never sound.
    addMusic({"atmo_land"}, 88200);
    addMusic({"music_ingame_land", "music_ingame_2", "music_ingame_3"});
    SoundSystem* system = start();
    system->playMusic("atmo_land", true, 1, 0.0f);
    ASSERT_NE(system->getJinglePlayer(), nullptr);
    EXPECT_EQ(system->getJinglePlayer()->getSoundName(), "music_ingame_land");
    // The rotation holds back while the jingle plays. The first in-game track is scheduled only
    // once the jingle player is gone.
    EXPECT_EQ(system->getNextIngameTrack(), nullptr);
    ASSERT_TRUE(runFramesUntil([&] { return system->getJinglePlayer() == nullptr; }));
    EXPECT_EQ(nextTrackIndex(system), 0);
    advance(15.25);
    // Track 1 did not start, so another one is due 15 seconds later.
    const int replacement = nextTrackIndex(system);
    EXPECT_NE(replacement, 0);
    // Guards the index below: -1 turned into a size_t would point far outside the tracks.
    ASSERT_GE(replacement, 0);
    advance(15.25);
    // The player opens its stream on a worker: under load it starts some frames later.
    AudioPlayer* player = system->getIngameTracks()[static_cast<size_t>(replacement)].get();
    EXPECT_TRUE(runFramesUntil([&] { return player->getState() == AudioPlayer::kStatePlaying; }))
        << "state " << player->getState();
}

TEST_F(SoundSystemTest, PauseHoldsPlayersAndDelaysUntilResumed) {
    addEffects({"sfx_sonar", "sfx_logo"});
    SoundSystem* system = start();
    system->playSound("sfx_sonar");
    system->playSoundDelayed("sfx_logo", 0.5f);
    SoundSystem::pauseAll();
    EXPECT_TRUE(playingSounds().empty());
    // One second passes, twice the delay, yet none of it counts while paused. After resuming, the
    // delayed sound still needs its time, and the 0.75 s below cover it.
    advance(1.0);
    EXPECT_TRUE(playingSounds().empty());
    SoundSystem::resumeAll();
    EXPECT_EQ(playingSounds(), std::vector<std::string>{"sfx_sonar"});
    advance(0.75);
    EXPECT_EQ(playingSounds(), (std::vector<std::string>{"sfx_sonar", "sfx_logo"}));
}
