/*
 * Exercises the missions of a battle from the moment they are added, through text parameters,
 * earned XP, status changes with their messages and music, to the saved section. The tests work on
 * the shared MissionManager, so missions and parameters set at the start of a test stay in force
 * for the rest of it. The save tests build big-endian bytes by hand, load them and compare what is
 * written back, which fixes the layout in both directions. Sections that fail a check must leave
 * the manager without missions.
 */
#include "src/hud/MissionManager.h"

#include "service/l10n/Language.h"
#include "src/audio/SoundSystem.h"
#include "src/object/MissionMessage.h"
#include "support/BattleFixture.h"
#include "support/SaveSectionBytes.h"
#include "support/SoundFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

class MissionManagerTest : public kmtest::BattleFixture {
protected:
    void TearDown() override {
        // The missions outlive a test in the shared instance; without the purge, ids used here
        // would still be taken in the next one and addMission would refuse them.
        MissionManager::purge();
        BattleFixture::TearDown();
    }

    static MissionManager* missions() { return MissionManager::sharedInstance(); }

    kmtest::SaveSectionBytes files;
};

TEST_F(MissionManagerTest, TextParametersKeepTheirFirstValueAndStayForTheNextMission) {
    mvutil::Language::addEntry("T_TEST_HOLD", "Hold {port} with {ships} ships");
    mvutil::Language::addEntry("T_TEST_SCOUT", "Scout {port}");
    missions()->addTextParameter("port", "Kestrel Bay");
    // The second value for port is dropped, so mission 1 reads Kestrel Bay and not Gull Rock.
    missions()->addTextParameter("port", "Gull Rock");
    missions()->addTextParameter("ships", "3");
    EXPECT_TRUE(missions()->addMission(1, true, "T_TEST_HOLD"));
    // Adding mission 1 did not use up the parameters, so this text is filled from the same port
    // value without setting it again.
    EXPECT_TRUE(missions()->addMission(2, false, "T_TEST_SCOUT"));
    EXPECT_FALSE(missions()->addMission(2, true, "Taken")) << "an id in use keeps its mission";
    EXPECT_EQ(missions()->getMission(1)->getText(), "Hold Kestrel Bay with 3 ships");
    EXPECT_EQ(missions()->getMission(2)->getText(), "Scout Kestrel Bay");
    EXPECT_FALSE(missions()->getMission(2)->isPrimary());
    missions()->clearTextParameters();
    missions()->addMission(3, false, "T_TEST_SCOUT");
    EXPECT_EQ(missions()->getMission(3)->getText(), "Scout {port}");
    missions()->removeMission(3);
    // Id 30 was never added, so this covers the removal of an unknown id.
    missions()->removeMission(30);
    EXPECT_EQ(missions()->getMission(3), nullptr);

    missions()->clearTextParameters();
    for (int i = 0; i < 130; ++i) {
        // Counting from 1000 gives 130 distinct keys, k1000 to k1129, so the drop to 127 comes
        // from the limit and not from repeated keys.
        missions()->addTextParameter("k" + std::to_string(1000 + i), "v");
    }
    missions()->addMission(4, false, "");
    EXPECT_EQ(missions()->getMission(4)->getTextParameters().size(), 127u) << "the 128th and later are ignored";
}

TEST_F(MissionManagerTest, EarnedXpIsTheShareOfTheProgress) {
    // The earned XP is xp * progress / maxProgress as a whole number: 1 of 3 with 100 XP gives 33.
    // A maximum of 0 or -1 is no measure and earns the full XP. Progress past the maximum is not
    // capped, so 5 of 4 gives 125.
    const struct {
        int32_t progress;
        int32_t maxProgress;
        int32_t xp;
        int32_t earned;
    } cases[] = {{3, 4, 100, 75}, {0, 4, 100, 0}, {4, 4, 90, 90}, {1, 3, 100, 33},
                 {3, -1, 100, 100}, {3, 0, 100, 100}, {5, 4, 100, 125}};
    missions()->addMission(1, true, "M");
    ScriptMission* mission = missions()->getMission(1);
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.progress) + " of " + std::to_string(test.maxProgress));
        mission->setProgress(test.progress);
        mission->setMaxProgress(test.maxProgress);
        mission->setXp(test.xp);
        EXPECT_EQ(mission->getEarnedXp(), test.earned);
    }
}

TEST_F(MissionManagerTest, AStatusIsAnnouncedAndAPrimaryMissionsEndPlaysItsMusic) {
    for (const char* music : {"music_game_won", "music_game_lost", "music_menu"}) {
        const std::vector<unsigned char> bytes = kmtest::toneBytes(44100, 2, 44100);
        folders->addResource(std::string("sounds/") + music + ".ogg", std::string(bytes.begin(), bytes.end()));
    }
    SoundSystem* sound = SoundSystem::sharedInstance();
    std::vector<int32_t> announced;
    // The cast in the action below relies on this log taking message 32 alone, which carries a
    // MissionMessage.
    kmtest::MessageLog log({32});
    log.action = [&](Message* message) {
        announced.push_back(static_cast<MissionMessage*>(message)->getMission()->getId());
    };
    // The rows share three missions and build on each other, so their order matters. Completing
    // primary 1 stays without music because primary 2 is still open; completing 2 then finishes
    // the set. Status 3 is a completion and 2 a failure, and one failed primary is enough for the
    // lost music.
    const struct {
        const char* name;
        int32_t id;
        int32_t status;
        bool announced;
        const char* music;
    } cases[] = {
        {"status 0 is quiet", 1, 0, false, nullptr},
        {"a secondary mission completed", 3, 3, true, nullptr},
        {"one of two primaries completed", 1, 3, true, nullptr},
        {"the last primary completed", 2, 3, true, "music_game_won"},
        {"a primary failed", 2, 2, true, "music_game_lost"},
        {"a secondary failed", 3, 2, true, nullptr},
    };
    missions()->addMission(1, true, "A");
    missions()->addMission(2, true, "B");
    missions()->addMission(3, false, "C");
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Music left over from the row before would make a row that expects silence fail.
        sound->stopMusic();
        announced.clear();
        missions()->getMission(test.id)->setStatus(test.status);
        EXPECT_EQ(missions()->getMission(test.id)->getStatus(), test.status);
        EXPECT_EQ(announced, test.announced ? std::vector<int32_t>{test.id} : std::vector<int32_t>{});
        EXPECT_EQ(sound->isMusicPlaying(), test.music != nullptr);
        if (test.music) {
            EXPECT_TRUE(sound->isMusicPlaying(test.music));
        }
    }
    // A track already playing goes on.
    missions()->getMission(2)->setStatus(2);
    // Mission 2 had already failed and the last row stopped the music, so setting the same status
    // again is what got this track playing.
    mvutil::AudioPlayer* playing = sound->getMusicPlayer();
    ASSERT_NE(playing, nullptr);
    missions()->getMission(1)->setStatus(2);
    // Comparing the player object, and not just the track's name, shows that the second failure
    // did not start the music afresh.
    EXPECT_EQ(sound->getMusicPlayer(), playing);
    // All three missions stand at status 2 here, and failed ones still count as started; only the
    // return to 0 takes mission 3 out.
    EXPECT_EQ(missions()->countStartedMissions(), 3);
    missions()->getMission(3)->setStatus(0);
    EXPECT_EQ(missions()->countStartedMissions(), 2);
}

TEST_F(MissionManagerTest, WithoutPrimaryMissionsAllPrimariesAreCompleted) {
    // The condition holds when there is nothing to complete, both for an empty manager and for one
    // with only secondary missions. A true result is therefore no proof that a primary mission
    // exists.
    EXPECT_TRUE(missions()->allPrimaryMissionsCompleted());
    missions()->addMission(1, false, "S");
    EXPECT_TRUE(missions()->allPrimaryMissionsCompleted());
    missions()->addMission(2, true, "P");
    EXPECT_FALSE(missions()->allPrimaryMissionsCompleted());
}

// Mission 4 by key with a parameter and a measure; mission 9 without a key, its text stored.
kmtest::Bytes goldenMissions() {
    // The medal reward and the mission count come first. In each mission the status takes one
    // byte, progress and maximum two bytes each, and the parameters follow their own one-byte
    // count. The text at the end is there only when the key is empty, so a reader must look at the
    // key to find where the next mission starts.
    kmtest::BigEndian golden;
    golden.i32(12).i32(2);
    golden.i32(4).i8(1).i16(3).i16(10).i32(50).i8(1).text("T_HOLD").i8(1).text("port").text("Bay");
    golden.i32(9).i8(3).i16(0).i16(-1).i32(0).i8(0).text("").i8(0).text("Scout the strait");
    return golden.bytes;
}

TEST_F(MissionManagerTest, TheSectionHoldsTheMissionsInIdOrderWithNarrowFields) {
    ASSERT_TRUE(missions()->load({files.streamOf(goldenMissions()), kSaveVersion}));
    EXPECT_EQ(missions()->getMedalReward(), 12);
    ASSERT_EQ(missions()->getMissions().size(), 2u);
    EXPECT_EQ(missions()->getMission(4)->getText(), "T_HOLD") << "a key without translation is its text";
    EXPECT_EQ(missions()->getMission(9)->getText(), "Scout the strait");
    EXPECT_EQ(missions()->getMission(9)->getStatus(), 3);
    EXPECT_EQ(files.written([](DataOutputStream* out) { missions()->save({out, kSaveVersion}); }), goldenMissions());

    // Values beyond the fields' widths are held to them, never wrapped.
    missions()->getMission(4)->setProgress(70000);
    // Cut to a signed 16-bit field, 40000 would become -25536, which reads as no measure and would
    // earn the full XP.
    missions()->getMission(4)->setMaxProgress(40000);
    missions()->getMission(9)->setProgress(-40000);
    ASSERT_TRUE(missions()->load({files.streamOf(files.written([](DataOutputStream* out) {
                                     missions()->save({out, kSaveVersion});
                                 })), kSaveVersion}));
    EXPECT_EQ(missions()->getMission(4)->getProgress(), 32767);
    EXPECT_EQ(missions()->getMission(4)->getMaxProgress(), 32767) << "a measure stays a measure";
    EXPECT_EQ(missions()->getMission(9)->getProgress(), -32768);

    // The record is filled directly because addTextParameter stops at 127 and could never produce
    // the 200 entries needed here.
    ScriptMissionSaveRecord loud;
    loud.id = 1;
    // Cut to one byte, 300 would come back as 44, a different status.
    loud.status = 300;
    loud.textKey = "K";
    // A count of 200 in a signed byte would read back as -56, and a negative count makes the whole
    // section fail, so the writer has to stop at 127 entries.
    for (int i = 0; i < 200; ++i) {
        loud.textParameters.emplace("p" + std::to_string(1000 + i), "v");
    }
    ScriptMissionSaveRecord back;
    ASSERT_TRUE(back.read(
        {files.streamOf(files.written([&](DataOutputStream* out) { loud.write({out, kSaveVersion}); })), kSaveVersion}));
    EXPECT_EQ(back.status, 127);
    EXPECT_EQ(back.textParameters.size(), 127u);
}

TEST_F(MissionManagerTest, ASectionThatDoesNotCheckOutLoadsNoMission) {
    // Appends a mission up to its parameter count and leaves the parameters to the row, so that
    // the count can disagree with what follows. Returning the stream lets calls nest, the inner
    // mission being written first.
    const auto mission = [](kmtest::BigEndian& bytes, int32_t id, int parameterCount) -> kmtest::BigEndian& {
        return bytes.i32(id).i8(1).i16(0).i16(-1).i32(0).i8(1).text("K").i8(parameterCount);
    };
    // Repeats are tolerated and the first one wins, while impossible counts, oversized text and
    // missing bytes refuse the section. The cut mission, for example, announces a key of 10 bytes
    // and supplies two.
    const struct {
        const char* name;
        std::function<void(kmtest::BigEndian&)> build;
        bool loads;
        size_t missions;
    } cases[] = {
        {"a repeated id keeps the first",
         [&](kmtest::BigEndian& b) { mission(mission(b.i32(-1).i32(2), 5, 0), 5, 1).text("a").text("b"); }, true, 1},
        {"a repeated parameter keeps its first value",
         [&](kmtest::BigEndian& b) { mission(b.i32(-1).i32(1), 5, 2).text("a").text("1").text("a").text("2"); }, true, 1},
        {"a negative parameter count", [&](kmtest::BigEndian& b) { mission(b.i32(-1).i32(1), 5, -1); }, false, 0},
        {"a parameter over 4 KiB",
         [&](kmtest::BigEndian& b) { mission(b.i32(-1).i32(1), 5, 1).text("a").text(std::string(4097, 'x')); }, false, 0},
        {"more missions than bytes", [](kmtest::BigEndian& b) { b.i32(-1).i32(1000); }, false, 0},
        {"a negative count", [](kmtest::BigEndian& b) { b.i32(-1).i32(-3); }, false, 0},
        {"a cut mission",
         [](kmtest::BigEndian& b) { b.i32(-1).i32(1).i32(5).i8(1).i16(0).i16(0).i32(0).i8(0).i32(10).i8('a').i8('b'); }, false, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        missions()->applySaveData(MissionSaveRecord());
        // Mission 77 must be gone in every row: a refused section does not leave the earlier
        // missions in place.
        missions()->addMission(77, true, "old");
        kmtest::BigEndian bytes;
        test.build(bytes);
        EXPECT_EQ(missions()->load({files.streamOf(bytes.bytes), kSaveVersion}), test.loads);
        EXPECT_EQ(missions()->getMissions().size(), test.missions);
    }
    // The table only counts missions, so the repeated parameter is loaded once more to see that
    // the value kept is 1 and not 2.
    ASSERT_TRUE(missions()->load({files.streamOf(kmtest::BigEndian().i32(-1).i32(1).i32(5).i8(1).i16(0).i16(-1).i32(0).i8(1).text("K").i8(2).text("a").text("1").text("a").text("2").bytes), kSaveVersion}));
    EXPECT_EQ(missions()->getMission(5)->getTextParameters(), (std::map<std::string, std::string>{{"a", "1"}}));
}

} // namespace
