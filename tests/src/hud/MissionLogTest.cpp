/*
 * Checks the mission list and its single boxes: which missions appear, which frames and icons they
 * get, how text and scale change the layout, and how hidden details come back with a glow. The
 * fixture registers frames of known size, so positions can be worked out by hand. Missions reach
 * the shared MissionManager through addMission(), and a log is built from them afterwards; loops
 * over cases purge the manager first. The pieces of a mission are found by tag, as the mission id
 * plus a base for the kind of piece.
 */
#include "src/hud/MissionLog.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "service/graphics/GNOutlineLabelTTF.h"
#include "src/hud/MissionManager.h"
#include "src/hud/ScriptMission.h"
#include "support/BattleFixture.h"
#include "support/LogCapture.h"
#include "support/PlaceholderMapFrames.h"

#include <gtest/gtest.h>

#include <string>

using namespace kestrelmoor;

namespace {

// Sizes are chosen so that top, middle and bottom differ and a mix-up shows in the sums. A plate
// whose middle is not stretched is 12 + 14 = 26 high with the frames of suffix 2.
constexpr float kFrameWidth = 200.0f;
constexpr float kTopHeight = 12.0f;
constexpr float kMiddleHeight = 10.0f;
constexpr float kBottomHeight = 14.0f;
constexpr float kIconWidth = 20.0f;

// Frames of known sizes; the suffix "1" frames are 2 points taller at the top, so a test sees which was used.
class MissionLogTest : public kmtest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // The manager is shared, so missions left by an earlier test would otherwise appear in the
        // logs built here.
        MissionManager::purge();
        for (const char* kind : {"Gold", "Silver"}) {
            for (const char* suffix : {"1", "2"}) {
                const float extra = std::string(suffix) == "1" ? 2.0f : 0.0f;
                // Only the top frame differs between the suffixes: 14 high for "1" and 12 for "2".
                kmtest::addSizedFrame(("MissionFrame" + std::string(kind) + "Top" + suffix).c_str(), kFrameWidth,
                                      kTopHeight + extra);
                kmtest::addSizedFrame(("MissionFrame" + std::string(kind) + suffix).c_str(), kFrameWidth,
                                      kMiddleHeight);
                kmtest::addSizedFrame(("MissionFrame" + std::string(kind) + "Bottom" + suffix).c_str(),
                                      kFrameWidth, kBottomHeight);
            }
        }
        for (const char* icon : {"MissionFailed", "MissionDone", "MissionProgress"}) {
            kmtest::addSizedFrame(icon, kIconWidth, 20.0f);
        }
        kmtest::addSizedFrame("Medal", 30.0f, 40.0f);
        kmtest::addSizedFrame("GlowEffect", 40.0f, 40.0f);
    }
    // The cases below show what the status values do: 0 keeps a mission out of the list, 1 gives
    // the progress icon, 2 the failed one and 3 the done one.
    static ScriptMission* addMission(int32_t id, bool primary, const std::string& text, int32_t status) {
        // As a save brings it back: the text as it is, the status without a message.
        ScriptMissionSaveRecord saved;
        saved.id = id;
        saved.primary = primary;
        saved.text = text;
        saved.status = status;
        // Created with an empty text on purpose; the record applied next supplies text and status.
        // The mission is inserted last, when it is complete.
        ScriptMission* mission = ScriptMission::create(id, primary, "", {});
        mission->applySaveData(saved);
        MissionManager::sharedInstance()->insertMission(mission);
        return mission;
    }
    static std::vector<gannet::GNNode*> childrenOf(gannet::GNNode* node) {
        std::vector<gannet::GNNode*> nodes;
        // A node without children may return no array at all, which gives an empty vector here.
        if (gannet::GNArray* children = node->getChildren()) {
            for (gannet::GNObject* child : *children) {
                nodes.push_back(static_cast<gannet::GNNode*>(child));
            }
        }
        return nodes;
    }
    // Runs the scheduler (actions, updates) one 1/60 s frame at a time.
    static void frames(int count) {
        for (int i = 0; i < count; ++i) {
            gannet::GNDirector::sharedDirector()->getScheduler()->update(1.0f / 60.0f);
        }
    }
    // Null both when the tag is absent and when the child is no sprite. The icon has the bare
    // mission id as its tag, while the frames add their base to it.
    static gannet::GNSprite* sprite(MissionLog* log, int tag) {
        return dynamic_cast<gannet::GNSprite*>(log->getChildByTag(tag));
    }
    static mvutil::GNOutlineLabelTTF* text(MissionLog* log, int id) {
        return dynamic_cast<mvutil::GNOutlineLabelTTF*>(log->getChildByTag(id + MissionLog::kTextTag));
    }
};

TEST_F(MissionLogTest, TheListHoldsShownMissionsUnderTheirHeadings) {
    struct Case {
        const char* name;
        // id, primary, text, status
        std::vector<std::tuple<int32_t, bool, std::string, int32_t>> missions;
        std::vector<std::string> headings;
        std::vector<int32_t> plates;
        // A completed mission's top frame is the taller one.
        float lastTopHeight;
    };
    // A mission needs both a text and a status other than 0 to be listed. The last case inserts
    // the secondary mission first, yet the primary heading and plate must come out on top.
    const Case cases[] = {
        {"none", {}, {}, {}, 0.0f},
        {"hidden or without text", {{1, true, "", 1}, {2, true, "Hold", 0}}, {}, {}, 0.0f},
        {"only secondary", {{4, false, "Scout", 1}, {5, false, "Spare", 3}}, {" T_MISSION_SECONDARY"}, {4, 5},
         kTopHeight + 2.0f},
        {"both", {{7, false, "Scout", 1}, {2, true, "Take", 1}}, {" T_MISSION_PRIMARY", " T_MISSION_SECONDARY"},
         {2, 7}, kTopHeight},
    };
    for (const Case& c : cases) {
        MissionManager::purge();
        for (const auto& [id, primary, words, status] : c.missions) {
            addMission(id, primary, words, status);
        }
        MissionLog* log = MissionLog::create(1.0f);
        ASSERT_NE(log, nullptr) << c.name;
        std::vector<std::string> headings;
        std::vector<int32_t> plates;
        // Starts far above any real position, so the first piece passes the check that each one
        // hangs below the one before.
        float lastY = 1e9f;
        for (gannet::GNNode* child : childrenOf(log)) {
            if (auto* heading = dynamic_cast<gannet::GNLabelTTF*>(child)) {
                headings.push_back(heading->getString());
                EXPECT_LT(heading->getPositionY(), lastY) << c.name << ": every piece hangs below the last";
                lastY = heading->getPositionY();
            } else if (child->getTag() >= MissionLog::kTopFrameTag && child->getTag() < MissionLog::kMiddleFrameTag) {
                // Top frames use the tags from their own base up to the middle-frame base, so
                // subtracting the base gives back the mission id.
                plates.push_back(child->getTag() - MissionLog::kTopFrameTag);
                EXPECT_LT(child->getPositionY(), lastY) << c.name;
                lastY = child->getPositionY();
            }
        }
        EXPECT_EQ(headings, c.headings) << c.name;
        EXPECT_EQ(plates, c.plates) << c.name;
        if (c.plates.empty()) {
            EXPECT_EQ(log->getContentSize().width, 0.0f) << c.name;
            EXPECT_EQ(log->getContentSize().height, 0.0f) << c.name;
        } else {
            // These texts are short, so the middle adds no height. The last top frame then hangs
            // at 14 + 12 = 26, or at 14 + 14 = 28 for a completed mission.
            EXPECT_FLOAT_EQ(lastY, kBottomHeight + c.lastTopHeight)
                << c.name << ": the last top frame hangs above its bottom frame, the log's foot at 0";
        }
    }
}

TEST_F(MissionLogTest, TheMiddleFrameStretchesByTheExcessOverOneAndEightTenthsTopFrames) {
    struct Case {
        const char* words;
    };
    const Case cases[] = {{"Go"}, {"One\nTwo\nThree\nFour\nFive"}};
    for (const Case& c : cases) {
        MissionManager::purge();
        ScriptMission* mission = addMission(3, true, c.words, 1);
        MissionLog* box = MissionLog::createForMission(mission, MissionManager::sharedInstance()->getMissions());
        ASSERT_NE(box, nullptr);
        // The label's height is measured and not assumed, since it depends on the font in use.
        const float labelHeight = text(box, 3)->getContentSize().height;
        // The top frame counts 1.8 times, so text up to 1.8 * 12 = 21.6 needs no middle. A label
        // 40 high would have an excess of 18.4, a middle scale of 1.84 and a box of 12 + 18.4 + 14
        // = 44.4.
        const float excess = labelHeight - 1.8f * kTopHeight;
        const float expected = excess > 0.0f ? excess / kMiddleHeight : 0.0f;
        EXPECT_FLOAT_EQ(sprite(box, 3 + MissionLog::kMiddleFrameTag)->getScaleY(), expected) << c.words;
        EXPECT_FLOAT_EQ(box->getContentSize().height, kTopHeight + kMiddleHeight * expected + kBottomHeight)
            << c.words;
        // The text is centred on the stretched middle, half its height above the bottom frame.
        // Without an excess it sits right on the frame's upper edge at 14.
        EXPECT_FLOAT_EQ(text(box, 3)->getPositionY(), kBottomHeight + kMiddleHeight * expected * 0.5f) << c.words;
    }
    MissionManager::purge();
    MissionLog* tall = MissionLog::createForMission(addMission(3, true, "One\nTwo\nThree\nFour\nFive", 1),
                                                    MissionManager::sharedInstance()->getMissions());
    // The loop would also pass if neither text were tall enough, with 0 on both sides. This makes
    // sure that the stretching branch is really reached.
    EXPECT_GT(sprite(tall, 3 + MissionLog::kMiddleFrameTag)->getScaleY(), 0.0f) << "the fixture's tall text stretches";
}

TEST_F(MissionLogTest, ACompletedMissionTakesTheFramesOfSuffixOneAndTheOthersOfSuffixTwo) {
    struct Case {
        int32_t status;
        bool primary;
        const char* frame;
        const char* icon;
    };
    // A failed mission takes suffix 2 like a running one, so only status 3 selects suffix 1. Gold
    // or silver depends on whether the mission is primary.
    const Case cases[] = {
        {3, true, "MissionFrameGoldTop1", "MissionDone"},
        {2, true, "MissionFrameGoldTop2", "MissionFailed"},
        {1, false, "MissionFrameSilverTop2", "MissionProgress"},
        {3, false, "MissionFrameSilverTop1", "MissionDone"},
    };
    // This local name hides the fixture's frames() helper within the test.
    gannet::GNSpriteFrameCache* frames = gannet::GNSpriteFrameCache::sharedSpriteFrameCache();
    for (const Case& c : cases) {
        MissionManager::purge();
        MissionLog* box = MissionLog::createForMission(addMission(9, c.primary, "Hold the bridge", c.status),
                                                       MissionManager::sharedInstance()->getMissions());
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(sprite(box, 9 + MissionLog::kTopFrameTag)->isFrameDisplayed(frames->spriteFrameByName(c.frame)))
            << c.frame;
        EXPECT_TRUE(sprite(box, 9)->isFrameDisplayed(frames->spriteFrameByName(c.icon))) << c.icon;
    }
}

TEST_F(MissionLogTest, TheListScaleStretchesTheFramesAndMovesIconAndTextWithTheWidth) {
    addMission(1, true, "Take the harbour", 1);
    for (const float scale : {1.0f, 1.5f}) {
        MissionLog* log = MissionLog::create(scale);
        const float width = kFrameWidth * scale;
        // The margin is a twentieth of the scaled width, cut to whole points: 10 at scale 1 and 15
        // at scale 1.5.
        const float margin = std::trunc(width * 0.05f);
        EXPECT_FLOAT_EQ(log->getContentSize().width, width) << scale;
        for (int tag : {MissionLog::kTopFrameTag, MissionLog::kMiddleFrameTag, MissionLog::kBottomFrameTag}) {
            EXPECT_FLOAT_EQ(sprite(log, 1 + tag)->getScaleX(), scale) << scale;
        }
        // The icon moves with the right edge but keeps its own size, so half of its 20 points is
        // subtracted unscaled. This gives 200 - 2.5 - 10 = 187.5 and 300 - 3.75 - 10 = 286.25.
        EXPECT_FLOAT_EQ(sprite(log, 1)->getPositionX(), width - 0.25f * margin - kIconWidth / 2.0f) << scale;
        EXPECT_FLOAT_EQ(text(log, 1)->getPositionX(), margin) << scale;
    }
}

TEST_F(MissionLogTest, MissionIdsOutsideTheIconRangeAreLeftOutWithALogLine) {
    // Has to exist before the log is built, because the lines about the missions left out are
    // written during that step.
    kmtest::LogCapture capture;
    // Ids 50 and -1 lie just outside the range of 0 to 49, and 49 is its last valid value.
    addMission(50, true, "Beyond the tags", 1);
    addMission(-1, true, "Below the tags", 1);
    addMission(49, true, "The last that fits", 1);
    MissionLog* log = MissionLog::create(1.0f);
    EXPECT_EQ(MissionLog::createForMission(MissionManager::sharedInstance()->getMissions()[50],
                                           MissionManager::sharedInstance()->getMissions()),
              nullptr);
    const std::string logged = capture.take();
    EXPECT_NE(log->getChildByTag(49 + MissionLog::kTopFrameTag), nullptr);
    EXPECT_EQ(log->getChildByTag(100), nullptr) << "no frame of mission 50 shares the middle-frame tags";
    // A plate consists of top, middle and bottom frame, icon and text, which makes five children.
    EXPECT_EQ(log->getChildrenCount(), 1u + 5u) << "the heading and one plate";
    EXPECT_NE(logged.find("mission 50 left out"), std::string::npos) << logged;
    EXPECT_NE(logged.find("mission -1 left out"), std::string::npos) << logged;
}

TEST_F(MissionLogTest, ATextBoxLeavesRoomForTheMedalButDrawsNone) {
    struct Case {
        bool gold;
        bool medal;
    };
    const float margin = std::trunc(kFrameWidth * 0.05f);
    // Neither the gold nor the medal flag may change the number of children or the place of the
    // text.
    const Case cases[] = {{true, true}, {true, false}, {false, true}};
    for (const Case& c : cases) {
        MissionLog* box = MissionLog::createWithText("Summary", c.gold, c.medal, {});
        EXPECT_FALSE(box->hasMission());
        // A text box has no mission, so its pieces are tagged as if the id were 0.
        EXPECT_FLOAT_EQ(text(box, 0)->getPositionX(), margin);
        EXPECT_EQ(box->getChildByTag(0), nullptr) << "no icon in a text box";
        EXPECT_EQ(box->getChildrenCount(), 4u);
    }
}

TEST_F(MissionLogTest, HiddenDetailsComeBackThroughRevealAndGlow) {
    ScriptMission* mission = addMission(6, true, "Sink the carrier", 3);
    MissionLog* box = MissionLog::createForMission(mission, MissionManager::sharedInstance()->getMissions());
    gannet::GNScene* stage = gannet::GNScene::create();
    // The scene is entered by hand because no director shows it here. The box is added afterwards
    // and so belongs to a running scene, which its actions need in order to advance.
    stage->onEnter();
    stage->addChild(box);
    box->hideDetails();
    EXPECT_FALSE(sprite(box, 6)->isVisible());
    EXPECT_EQ(text(box, 6)->getOutlineSprite()->getOpacity(), 0);
    // While the details are hidden, a new opacity reaches the text but not the outline, or a
    // general fade would reveal the outline too early.
    box->setOpacity(200);
    EXPECT_EQ(text(box, 6)->getTextSprite()->getOpacity(), 200);
    EXPECT_EQ(text(box, 6)->getOutlineSprite()->getOpacity(), 0) << "a hidden outline waits for its glow";

    box->revealFirstIcon();
    EXPECT_TRUE(sprite(box, 6)->isVisible());
    EXPECT_FLOAT_EQ(sprite(box, 6)->getScale(), 4.0f) << "a completed mission's icon pops in";
    box->glowPrimaryMissions();
    ASSERT_NE(box->getChildByTag(MissionLog::kGlowTag), nullptr);
    // The glow frame is 40 points high, so its scale times 40 is the height it covers, and this
    // must equal the height of the box.
    EXPECT_FLOAT_EQ(sprite(box, MissionLog::kGlowTag)->getScaleY() * 40.0f,
                    box->getContentSize().height);
    box->setOpacity(100);
    EXPECT_EQ(sprite(box, MissionLog::kGlowTag)->getOpacity(), 0) << "the glow keeps its own fade";
    // After a single frame the outline still counts as hidden. After 52 frames, about 0.87
    // seconds, it is fully opaque and the icon has shrunk from scale 4 to 1.
    frames(1);
    EXPECT_TRUE(box->isOutlineHidden());
    frames(51);
    EXPECT_EQ(text(box, 6)->getOutlineSprite()->getOpacity(), 255);
    EXPECT_FALSE(box->isOutlineHidden());
    EXPECT_FLOAT_EQ(sprite(box, 6)->getScale(), 1.0f);
    // At 82 frames in total, about 1.37 seconds, the glow has finished and must have left the box
    // without any call from outside.
    frames(30);
    EXPECT_EQ(box->getChildByTag(MissionLog::kGlowTag), nullptr) << "the glow removes itself";
    // Undoes the onEnter() from above before the box is removed with cleanup, so no running action
    // is left for a later test.
    stage->onExit();
    stage->removeAllChildrenWithCleanup(true);
}

} // namespace
