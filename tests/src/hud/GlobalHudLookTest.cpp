// The HUD's replay look, subtitles, tooltips and mission boxes, on the HUD of a running battle.

#include "src/hud/GlobalHud.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "service/l10n/Language.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/multiplayer/MultiplayerParticipant.h"
#include "src/hud/InteractionButtonTooltip.h"
#include "src/hud/MissionLog.h"
#include "src/object/MissionMessage.h"
#include "src/object/PlayerMessage.h"
#include "src/object/TwoPlayerMessage.h"
#include "src/players/Player.h"
#include "src/profile/PlayerProfile.h"
#include "src/rules/GameSetup.h"
#include "src/scenes/GameScene.h"
#include "src/hud/MissionManager.h"
#include "src/hud/ScriptMission.h"
#include "support/BattleFixture.h"
#include "support/OnlineMatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// One frame at 60 frames a second, in seconds. Every time in these tests is reached in whole steps
// of this size.
constexpr float kStep = 1.0f / 60.0f;

// startBattle() sets hud to the HUD of the battle just started. A test that goes on with
// nextBattle() must start another battle and fetch hud again, because the old pointer belongs to
// the battle before.
class GlobalHudLookTest : public kmtest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // Two tests insert missions with the ids 1 to 3 into the shared MissionManager, so each
        // test begins by purging it.
        MissionManager::purge();
        // The frames are registered ahead of startBattle(), so that they exist by the time the HUD
        // and its mission boxes are built.
        kmtest::addSizedFrame("ReplayIcon", 40.0f, 20.0f);
        kmtest::addSizedFrame("ReplayGradient", 64.0f, 64.0f);
        kmtest::addSizedFrame("MissionFrameGoldTop2", 120.0f, 12.0f);
        kmtest::addSizedFrame("MissionFrameGold2", 120.0f, 10.0f);
        kmtest::addSizedFrame("MissionFrameGoldBottom2", 120.0f, 12.0f);
        kmtest::addSizedFrame("MissionProgress", 16.0f, 16.0f);
    }
    // One tank a side.
    static kmtest::BattleLevel twoTanks(bool tutorial = false) {
        kmtest::BattleLevel level;
        // This is raw JSON text to be spliced in front of another key, hence the trailing comma.
        // The tag 0 is what sets the tutorial level apart here.
        level.extra = tutorial ? "\"tags\": [0], " : "";
        level.units = R"([{"column": 1, "row": 1, "templateId": "tank", "ownerIndex": 0, "unitId": 1, "placementValue": -1},
                          {"column": 6, "row": 4, "templateId": "tank", "ownerIndex": 1, "unitId": 2, "placementValue": -1}])";
        return level;
    }
    // The ASSERT macros leave just this helper when they fail, not the test that called it, so the
    // test body still runs on after a failed start.
    void startBattle(bool tutorial = false) {
        loadBattleLevels({twoTanks(tutorial)});
        ASSERT_NE(newBattle(1, setupOf(GameSetup::kSinglePlayer)), nullptr);
        runBattle();
        hud = GameScene::getGlobalHud();
        ASSERT_NE(hud, nullptr);
        // Past the turn-start line of the first turn.
        hud->removeSubtitle();
    }
    // Runs actions and schedules for the seconds, in 1/60 s steps.
    static void advance(float seconds) {
        // The margin of half a step absorbs rounding in the summed floats. For 0.1 s the bound is
        // about 0.0917, so the loop runs at 0, 1/60 and so on up to 5/60 and makes exactly six
        // steps; with a bound of 0.1 itself, a sum slightly too small could add a seventh.
        for (float passed = 0.0f; passed < seconds - kStep / 2.0f; passed += kStep) {
            gannet::GNDirector::sharedDirector()->getScheduler()->update(kStep);
        }
    }
    // The cast is unchecked and the index must be in range. The two-tank level has a player 0,
    // used as the human side, and a player 1, which the computer plays in single player.
    Player* player(uint32_t index) const { return static_cast<Player*>(battle->getPlayers()->objectAtIndex(index)); }
    // The message is a temporary that dies at the end of the caller's statement, so whatever
    // handles it has to be done with the pointer when dispatchEvent returns.
    static void dispatch(Message&& message) { GameEventDispatcher::sharedInstance()->dispatchEvent(&message); }

    GlobalHud* hud = nullptr;
};

TEST_F(GlobalHudLookTest, TheSepiaFlickersThroughItsFourStrengthsEveryTenthOfASecond) {
    startBattle();
    hud->startCinematicMode();
    EXPECT_TRUE(hud->getSepiaLayer()->isVisible());
    // The flicker starts 0.25 s after the look; each step 0.1 s later; sampled halfway between steps.
    advance(0.25f + 0.05f);
    EXPECT_EQ(hud->getSepiaLayer()->getOpacity(), 76) << "the fade-in's end";
    // The cycle is 76, 82, 95, 89. With 76 read at 0.30 s, the samples from 0.40 s to 0.90 s start
    // at 82 and are back at 76 by the fourth, so the list covers the wrap as well.
    const int expected[] = {82, 95, 89, 76, 82, 95};
    for (int opacity : expected) {
        advance(0.1f);
        EXPECT_EQ(hud->getSepiaLayer()->getOpacity(), opacity);
    }
    const gannet::gnColor3B tint = hud->getSepiaLayer()->getColor();
    // The channels are widened to int so that a failure prints all three as numbers, not as
    // characters.
    EXPECT_EQ((std::vector<int>{tint.r, tint.g, tint.b}), (std::vector<int>{136, 120, 66}));
    hud->endCinematicMode();
}

TEST_F(GlobalHudLookTest, EndingTheLookEarlyOrStartingItTwiceLeavesOneFlickerAtMost) {
    struct Case {
        const char* name;
        int starts;
        // Just the sign is read. The time of the end comes from the 0.1 s advance in the start
        // loop below, which the value in the table matches.
        float endAfter; // < 0: not ended
        // The number of running actions expected on the sepia layer and likewise on the replay
        // icon.
        int sepiaActions;
        bool iconVisible;
    };
    const Case cases[] = {
        {"ended within 0.25 s", 1, 0.1f, 0, false},
        {"started twice", 2, -1.0f, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nextBattle();
        startBattle();
        mvutil::AudioPlayer* firstSound = nullptr;
        for (int i = 0; i < c.starts; ++i) {
            hud->startCinematicMode();
            // The pointer is taken after the first start and compared after the last one, so a
            // second start that fetched the sound anew would show up as a different player.
            if (i == 0) {
                firstSound = hud->getCinematicLook()->getReplaySound();
            }
            advance(0.1f);
        }
        EXPECT_EQ(hud->getCinematicLook()->getReplaySound(), firstSound) << "the sound is fetched once";
        if (c.endAfter >= 0.0f) {
            hud->endCinematicMode();
        }
        // This runs well past the 0.25 s at which the flicker begins. A look ended at 0.1 s that
        // left its delayed flicker pending would have a running action by now.
        advance(1.0f);
        EXPECT_EQ(static_cast<int>(hud->getSepiaLayer()->numberOfRunningActions()), c.sepiaActions);
        EXPECT_EQ(static_cast<int>(hud->getReplayIcon()->numberOfRunningActions()), c.sepiaActions);
        // The icon counts as shown if it is visible or still has an action, so the result does not
        // hang on whether the sample falls in a moment when the action hides it.
        EXPECT_EQ(hud->getReplayIcon()->isVisible() || hud->getReplayIcon()->numberOfRunningActions() > 0,
                  c.iconVisible);
        EXPECT_EQ(hud->getSepiaLayer()->isVisible(), c.endAfter < 0.0f);
        // In the first case the look has already ended, so this is a second end in a row.
        hud->endCinematicMode();
    }
}

TEST_F(GlobalHudLookTest, TheLetterboxBarsSlideInAndOutInHalfASecond) {
    startBattle();
    const float height = gannet::GNDirector::sharedDirector()->getWinSize().height;
    hud->showLetterbox();
    // The bars travel 40 units in 0.5 s, which is 30 steps of about 1.33 units. Halfway they stand
    // at 20, and the tolerance of 1.5 allows for one step more or less.
    advance(0.25f);
    EXPECT_NEAR(hud->getLetterboxTop()->getPositionY(), height - 20.0f, 1.5f) << "halfway";
    EXPECT_NEAR(hud->getLetterboxBottom()->getPositionY(), 20.0f, 1.5f);
    // With the 0.25 s before, this makes 0.55 s, just past the end of the slide, so the resting
    // place can be compared exactly.
    advance(0.3f);
    EXPECT_FLOAT_EQ(hud->getLetterboxTop()->getPositionY(), height - 40.0f);
    EXPECT_FLOAT_EQ(hud->getLetterboxBottom()->getPositionY(), 40.0f);
    hud->hideLetterbox();
    advance(0.55f);
    EXPECT_FLOAT_EQ(hud->getLetterboxTop()->getPositionY(), height);
    EXPECT_FLOAT_EQ(hud->getLetterboxBottom()->getPositionY(), 0.0f);
}

TEST_F(GlobalHudLookTest, AReplayShowsItsNoticeOutsideTutorialsAndTheDelayedEndStopsTheLook) {
    struct Case {
        bool tutorial;
        bool notice;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.tutorial ? "tutorial" : "campaign");
        nextBattle();
        startBattle(c.tutorial);
        hud->setTutorial(c.tutorial);
        hud->startCinematicMode();
        // Message 33 asks for the end of the look. The two checks bracket the delay without
        // pinning it: the look must outlast 0.9 s and be gone by 1.4 s.
        dispatch(PlayerMessage(33, 1, 0, player(0)));
        advance(0.9f);
        EXPECT_TRUE(hud->getSepiaLayer()->isVisible()) << "not before the delay";
        advance(0.5f);
        EXPECT_FALSE(hud->getSepiaLayer()->isVisible());

        // Sent after the look has ended, so the notice depends on this message and on the tutorial
        // flag, not on the sepia look still running.
        dispatch(TwoPlayerMessage(2, 0, 0, player(0), player(1)));
        Subtitle* notice = hud->getSubtitle();
        EXPECT_EQ(notice != nullptr, c.notice);
        // EXPECT_EQ does not stop the test, and in the tutorial case the pointer is expected to be
        // null, so it is checked before use.
        if (notice) {
            EXPECT_EQ(notice->getStyle(), 1);
            EXPECT_EQ(notice->getText(), mvutil::Language::getString("T_SUBTITLE_REPLAY"));
        }
    }
}

TEST_F(GlobalHudLookTest, ASubtitleFadesInAfterItsDelayStaysAndFadesOut) {
    startBattle();
    hud->showSubtitleText("Over there", 1, 3.0f, 0.5f);
    Subtitle* subtitle = hud->getSubtitle();
    ASSERT_NE(subtitle, nullptr);
    // The HUD lets go of the subtitle at the end, and the last sample and the parent check still
    // read it, so the test holds a reference of its own.
    const gannet::GNRetained<Subtitle> held(subtitle);
    struct Sample {
        float at;
        int low;
        int high;
        bool shown;
    };
    // The delay is 0.5 s, the stay 3 s and each fade 0.25 s: the text fades in from 0.5 to 0.75 s,
    // stays until 3.75 s and is gone at 4.0 s. The samples sit inside these spans, away from their
    // edges.
    const Sample samples[] = {
        {0.45f, 0, 0, true},      {0.625f, 80, 200, true}, {0.8f, 255, 255, true},
        {3.7f, 255, 255, true},   {3.875f, 80, 200, true}, {4.05f, 0, 0, false},
    };
    float now = 0.0f;
    for (const Sample& sample : samples) {
        // Each advance covers the gap since the last sample, so the samples must be listed in
        // rising order of time.
        advance(sample.at - now);
        now = sample.at;
        // Being shown means sitting in the HUD's subtitle slot. At 0.45 s that already holds
        // although the opacity is still 0.
        EXPECT_EQ(hud->getSubtitle() == subtitle, sample.shown) << sample.at;
        EXPECT_GE(subtitle->getOpacity(), sample.low) << sample.at;
        EXPECT_LE(subtitle->getOpacity(), sample.high) << sample.at;
    }
    EXPECT_EQ(subtitle->getParent(), nullptr);
}

TEST_F(GlobalHudLookTest, ASubtitleSetsATooltipAsideAndItsDismissalBringsItBack) {
    startBattle();
    hud->showTooltip("Fortify", 0, 1);
    // Tooltips and subtitles share one slot, so getSubtitle() returns either, and the cast tells
    // which it is.
    auto* tooltip = dynamic_cast<InteractionButtonTooltip*>(hud->getSubtitle());
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(hud->getTooltipButtonId(), 0);
    // Nothing in this test advances time, so each swap has to take effect within the call that
    // causes it.
    hud->showSubtitleText("Your turn", 4, -1.0f, 0.0f);
    EXPECT_NE(hud->getSubtitle(), tooltip);
    EXPECT_EQ(hud->getSubtitleSlot()->getTooltipAside(), tooltip);
    EXPECT_EQ(hud->getTooltipButtonId(), 0) << "the tooltip waits aside";
    hud->dismissSubtitle();
    EXPECT_EQ(hud->getSubtitle(), tooltip) << "back at once";
    EXPECT_EQ(hud->getSubtitleSlot()->getTooltipAside(), nullptr);

    // A tooltip arriving while a subtitle shows waits aside; dismissing it forgets it.
    hud->showSubtitleText("Your turn", 4, -1.0f, 0.0f);
    hud->showTooltip("Camouflage", 1, 1);
    // The Fortify tooltip was set aside again by the subtitle, and Camouflage now takes its
    // waiting place: the id goes from 0 to 1. Dismissing it gives -1, not 0, so the earlier
    // tooltip does not return.
    EXPECT_EQ(hud->getTooltipButtonId(), 1);
    hud->dismissTooltip();
    EXPECT_EQ(hud->getTooltipButtonId(), -1);
    EXPECT_EQ(hud->getSubtitle()->getStyle(), 4);
}

TEST_F(GlobalHudLookTest, AtMostTwoMissionBoxesShowAndTheThirdFollowsWhenBothAreDone) {
    startBattle();
    advance(0.1f);
    ASSERT_TRUE(hud->getMissionBoxes()->areMissionMessagesEnabled());
    // The active player decides whether a mission box shows at once or is held back; the next test
    // makes the computer active instead.
    getGameContext()->setObject("active.player", player(0));
    std::vector<ScriptMission*> missions;
    for (int32_t id = 1; id <= 3; ++id) {
        missions.push_back(ScriptMission::create(id, true, "Mission " + std::to_string(id), {}));
        MissionManager::sharedInstance()->insertMission(missions.back());
    }
    // The status is set once all three are inserted, and setting it is what brings up the boxes,
    // in the order of their ids.
    for (ScriptMission* mission : missions) {
        mission->setStatus(1);
    }
    EXPECT_EQ(hud->getMissionBoxes()->getShownCount(), 2);
    // The first two boxes do not pass through the queue, which holds the third alone. That entry
    // stays while the third box is on screen, so the count is still 1 below when the shown count
    // has dropped from 2 to 1.
    EXPECT_EQ(hud->getMissionBoxes()->getQueuedCount(), 1u);
    std::vector<MissionLog*> boxes;
    for (gannet::GNObject* child : *hud->getChildren()) {
        if (auto* box = dynamic_cast<MissionLog*>(child)) {
            boxes.push_back(box);
        }
    }
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_FLOAT_EQ(boxes[0]->getPositionY() - boxes[1]->getPositionY(), boxes[0]->getContentSize().height)
        << "stacked, the second below the first";
    advance(3.7f);
    EXPECT_EQ(hud->getMissionBoxes()->getShownCount(), 2) << "both still fading";
    advance(0.2f);
    EXPECT_EQ(hud->getMissionBoxes()->getShownCount(), 1) << "the third";
    EXPECT_EQ(hud->getMissionBoxes()->getQueuedCount(), 1u) << "a shown box stays queued until it is done";
    // Long enough for the whole life of the third box, since the first two were done within 3.9 s.
    advance(4.0f);
    EXPECT_EQ(hud->getMissionBoxes()->getShownCount(), 0);
    EXPECT_EQ(hud->getMissionBoxes()->getQueuedCount(), 0u);
}

TEST_F(GlobalHudLookTest, MissionsOfAComputerTurnShowTogetherAtTheHumanTurnTheLastOnTop) {
    startBattle();
    advance(0.1f);
    getGameContext()->setObject("active.player", player(1));
    ASSERT_TRUE(player(1)->isComputer());
    for (int32_t id = 1; id <= 3; ++id) {
        ScriptMission* mission = ScriptMission::create(id, true, "Mission " + std::to_string(id), {});
        MissionManager::sharedInstance()->insertMission(mission);
        mission->setStatus(1);
    }
    EXPECT_EQ(hud->getMissionBoxes()->getShownCount(), 0);
    EXPECT_EQ(hud->getMissionBoxes()->getHeldBackCount(), 3u);
    // The human side is made active before message 6 goes out, so that the boxes held back are
    // released into a human turn.
    getGameContext()->setObject("active.player", player(0));
    dispatch(PlayerMessage(6, 0, 1, player(0)));
    EXPECT_EQ(hud->getMissionBoxes()->getShownCount(), 3) << "together, whatever is on screen";
    std::vector<std::pair<float, int32_t>> heights;
    for (gannet::GNObject* child : *hud->getChildren()) {
        if (auto* box = dynamic_cast<MissionLog*>(child)) {
            // A box carries its text under kTextTag plus the mission's id, which identifies it.
            // Mission 3 is the remainder when neither of the other tags is found.
            const int32_t id = box->getChildByTag(MissionLog::kTextTag + 1)   ? 1
                               : box->getChildByTag(MissionLog::kTextTag + 2) ? 2
                                                                              : 3;
            heights.emplace_back(box->getPositionY(), id);
        }
    }
    // Sorting through reverse iterators puts the greatest height first. Since y grows upwards,
    // heights[0] is the topmost box.
    std::sort(heights.rbegin(), heights.rend());
    ASSERT_EQ(heights.size(), 3u);
    EXPECT_EQ(heights[0].second, 3) << "the last received on top";
    EXPECT_EQ(heights[2].second, 1);
}

TEST_F(GlobalHudLookTest, NamesFromOutsideFillTheTurnLineAsPlainText) {
    struct Case {
        // The profile's name in single player, the current participant's in an online match.
        bool online;
        const char* name;
        const char* shown;
    };
    // Names are cut to 24 characters, and tabs and line breaks turn into spaces. "A name far
    // longer than a" has 24; in the last row 12 + 1 + 10 + 1 also make 24, so the trailing space
    // stays before the exclamation mark. Braces in a name come out as typed.
    const Case cases[] = {
        {false, "Ann", "Go, Ann!"},
        {false, "{ARMYNAME}{PLAYERNAME}", "Go, {ARMYNAME}{PLAYERNAME}!"},
        {false, "Tab\there", "Go, Tab here!"},
        {false, "A name far longer than any player would pick", "Go, A name far longer than a!"},
        {true, "Rival", "Go, Rival!"},
        {true, "{PLAYERNAME}\n{ARMYNAME} and a very long tail", "Go, {PLAYERNAME} {ARMYNAME} !"},
    };
    // The single-player rows must come first: they share the one battle started while hud is still
    // null, and after an online row they would run in the online battle.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.online) {
            nextBattle();
            startOnlineMatch();
            kmtest::MultiplayerRecorder::addParticipant("m1", "p-me", "me-id", c.name);
            loadBattleLevels({twoTanks()});
            ASSERT_NE(newBattle(1, setupOf(GameSetup::kOnlineMatch, 2), onlineMatch.get()), nullptr);
            runBattle();
            hud = GameScene::getGlobalHud();
        } else if (!hud) {
            startBattle();
        }
        // The entry is replaced by one with a single placeholder, so the expected texts do not
        // depend on the wording of the game's own line.
        mvutil::Language::addEntry("T_SUBTITLE_START", "Go, {PLAYERNAME}!");
        // In an online row the profile gets a decoy name, so the expected text can come from the
        // participant alone.
        PlayerProfile::sharedInstance()->setPlayerName(c.online ? "Not this one" : c.name);
        EXPECT_EQ(hud->getTurnStartText(player(0)), c.shown);
    }
}

} // namespace
