/*
 * Tests what ScriptManager puts before the player: cutscene mode, input blocking, subtitles,
 * popups, the pointing finger and the controller hints. The fixture starts a battle with a small
 * script whose functions log their own names, and said() fetches and empties that log. Most
 * effects are animated, so tests call a function, let time pass with runFor and then look at the
 * sprites on the map. Skipping a cutscene is imitated by a task that runs a test's code while the
 * manager fast-forwards.
 */
#include "src/script/ScriptManager.h"

#include "gannet/base/GNArray.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "service/l10n/Language.h"
#include "src/hud/ControllerManager.h"
#include "src/hud/GlobalHud.h"
#include "src/hud/NotificationManager.h"
#include "src/menus/ScriptPopup.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/script/TutorialController.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/util/PauseCounters.h"
#include "support/BattleFixture.h"
#include "support/LogCapture.h"
#include "support/PopupFrames.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// said() joins the entries with "|" and empties the list, so each check sees only the calls made
// since the previous one.
constexpr const char* kScript = R"(
said_list = {}
function log(text) said_list[#said_list + 1] = text end
function said() local text = table.concat(said_list, "|") said_list = {} return text end
function yes() log("yes") end
function no() log("no") end
function read() log("read") end
)";

// A task that, when the fast-forward finishes it, runs its body first: the body then sees the skipping.
class SkippedTask : public AbstractScriptTask {
public:
    SkippedTask(std::string name, std::function<void()> body) : mName(std::move(name)), mBody(std::move(body)) {}
    // The flag is set before the body runs, so a second finishNow from within the body does
    // nothing. The manager is told last, which keeps the task unfinished in its eyes while the
    // body runs.
    void finishNow() override {
        if (!mFinished) {
            mFinished = true;
            mBody();
            ScriptManager::sharedInstance()->onTaskFinished(mName);
        }
    }
    // Empty, so that finishing the task brings no script call of its own into the log.
    std::string getCallbackName() const override { return ""; }
    int getWaitId() const override { return 0; }

private:
    // Has to be the name under which the task was added, since it is what the manager is told on
    // finishing.
    std::string mName;
    std::function<void()> mBody;
};

class ScriptManagerPresentationTest : public kmtest::BattleFixture {
protected:
    // US tank 1 at (2, 2), a US transporter 2 at (5, 3) with a tank loaded; a single-player battle.
    void SetUp() override {
        BattleFixture::SetUp();
        kmtest::addSmallPopupFrames();
        // The sizes matter to the position checks: the finger hangs 40 above its tile, its frame's
        // height, and the hint stands 120 to the right, the width of its frame. Without the frames
        // neither would be shown.
        for (const char* name : {"Finger", "fingerShadow", "ring1", "ring2", "ring3"}) {
            kmtest::addSizedFrame(name, 30.0f, 40.0f);
        }
        kmtest::addSizedFrame("ControllerTutorial", 120.0f, 80.0f);
        kmtest::addSizedFrame("ControllerMagnify", 60.0f, 50.0f);
        kmtest::addSizedFrame("ControllerButton", 10.0f, 10.0f);
        kmtest::addSizedFrame("ControllerButtonHighlight", 12.0f, 12.0f);
        // Exactly 50 characters, from which the subtitle test gets its reading time of 5 seconds.
        mvutil::Language::addEntry("T_TEST_FIFTY", std::string(50, 'x'));
        mvutil::Language::addEntry("T_TEST_SHORT", "Go.");
        kmtest::BattleLevel level;
        level.extra = R"("scriptName": "show.lua", )";
        level.units = R"([
          {"column": 2, "row": 2, "templateId": "tank", "ownerIndex": 0, "unitId": 1, "placementValue": -1},
          {"column": 5, "row": 3, "templateId": "transporter", "ownerIndex": 0, "unitId": 2, "placementValue": "tank"}])";
        loadBattleLevels({level});
        // The script file has to be in place before the battle that names it is made.
        writeMissionScript("show.lua", kScript);
        ASSERT_NE(newBattle(1, setupOf(GameSetup::kSinglePlayer)), nullptr);
        runBattle();
        ASSERT_NE(script(), nullptr);
        // Drops whatever was logged while the battle started, so tests begin with an empty log.
        said();
    }
    void TearDown() override {
        // Peeks, so that a manager which no test has used is not created just to be reset. The
        // connected state would otherwise reach later tests and turn their fingers into controller
        // hints.
        if (ControllerManager* controllers = ControllerManager::peekSharedInstance()) {
            controllers->setControllerConnected(false);
        }
        BattleFixture::TearDown();
    }

    static ScriptManager* script() { return ScriptManager::sharedInstance(); }
    static std::string said() { return evalScript("return said()"); }
    static GlobalHud* hud() { return GameScene::getGlobalHud(); }
    static HexMap* mapNode() { return HexMap::currentMap; }
    static gannet::GNPoint tileAt(int32_t column, int32_t row) { return mapNode()->getTilePosition(column, row); }
    // The level gives no id for the loaded tank, so it is looked up; at(0) throws if the
    // transporter is empty.
    static int32_t cargoId() {
        return Unit::getUnitById(2)->getTransportComponent()->getLoadedUnits().at(0)->getId();
    }
    // Sprites of the frame on the map.
    static std::vector<gannet::GNSprite*> onMap(const char* frame) {
        std::vector<gannet::GNSprite*> found;
        gannet::GNSpriteFrame* wanted = gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame);
        gannet::GNArray* children = mapNode()->getChildren();
        for (uint32_t i = 0; children && i < children->count(); ++i) {
            // The map also has children that are not sprites; the cast yields null for those and
            // they are skipped. Only direct children are searched.
            auto* sprite = dynamic_cast<gannet::GNSprite*>(children->objectAtIndex(i));
            if (sprite && sprite->isFrameDisplayed(wanted)) {
                found.push_back(sprite);
            }
        }
        return found;
    }
    // Runs the body inside a fast-forward, as a skipped cutscene does.
    static void whileSkipping(std::function<void()> body) {
        auto* task = new SkippedTask("skipped", std::move(body));
        script()->addTask("skipped", task);
        // Gives up the reference that came with new; from here on the manager's own reference
        // keeps the task alive.
        task->release();
        // Finishes the task at once, so the body has run by the time this returns.
        script()->fastForward();
    }
};

// A second startCutscene has no effect and needs no second stop, whereas each blockUI(true) needs
// its own release.
TEST_F(ScriptManagerPresentationTest, CutsceneModeIsAFlagAndBlockUIANestedCount) {
    ASSERT_FALSE(isInputBlocked());
    kmtest::MessageLog log({4, 5, 71, 72, 73, 74, 79, 80});
    // The context holds 1 minus this value, so 0.75 is expected after the cutscene; during it the
    // speed is 1 whatever the profile says.
    PlayerProfile::sharedInstance()->setAnimationSpeed(0.25f);
    script()->startCutscene();
    script()->startCutscene();
    EXPECT_EQ(getGameContext()->getInt("cutscene.mode"), 1);
    EXPECT_FLOAT_EQ(getGameContext()->getFloat("animation.speed"), 1.0f);
    script()->stopCutscene();
    script()->stopCutscene();
    EXPECT_EQ(getGameContext()->getInt("cutscene.mode"), 0);
    EXPECT_FALSE(isInputBlocked()) << "one start blocked, one stop freed";
    EXPECT_FLOAT_EQ(getGameContext()->getFloat("animation.speed"), 0.75f);

    script()->blockUI(true);
    script()->blockUI(true);
    script()->blockUI(false);
    EXPECT_TRUE(isInputBlocked()) << "the counter is at 1";
    // Takes back the remaining block, which would otherwise outlast the test.
    unblockInput();
    EXPECT_FALSE(isInputBlocked());
    std::vector<int32_t> ids;
    for (const auto& entry : log.entries) {
        ids.push_back(entry[0]);
    }
    // The doubled start and stop give one 4 and one 5. Each blocking call sends 74, 72, 80, and
    // the release sends 73, 71, 79 even though the counter is still at 1. The cutscene's own
    // blocking sends none of these.
    EXPECT_EQ(ids, (std::vector<int32_t>{4, 5, 74, 72, 80, 74, 72, 80, 73, 71, 79}));
}

TEST_F(ScriptManagerPresentationTest, InteractionButtonsAreBlockedOnce) {
    script()->blockInteractionButton(7);
    script()->blockInteractionButton(7);
    EXPECT_TRUE(hud()->isButtonBlocked(7));
    script()->unblockInteractionButton(7);
    EXPECT_FALSE(hud()->isButtonBlocked(7)) << "listed once, so one unblock frees it";
    // Freeing a button that was never blocked has to be harmless.
    script()->unblockInteractionButton(3);
}

TEST_F(ScriptManagerPresentationTest, SubtitlesShowOutsideAFastForwardAndTheAutoFormCallsBackAfterItsReadingTime) {
    const kmtest::ScopedEnvironment english("LC_ALL", "en_US.UTF-8");
    kmtest::MessageLog log({20});
    script()->displaySubtitle("T_TEST_SHORT");
    ASSERT_NE(hud()->getSubtitle(), nullptr);
    EXPECT_EQ(hud()->getSubtitle()->getText(), "Go.");
    EXPECT_EQ(hud()->getSubtitle()->getStyle(), 2);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0], (std::array<int32_t, 3>{20, -1, -1}));
    // More than twice the reading time of the longer text, to show that the plain form stays until
    // it is dismissed.
    runFor(12.0f);
    EXPECT_NE(hud()->getSubtitle(), nullptr) << "no time limit";

    // 50 bytes: 5 seconds.
    script()->startCutscene();
    script()->displaySubtitleAuto("T_TEST_FIFTY", "read", 0, nullptr);
    EXPECT_EQ(log.entries.size(), 1u) << "no message 20 in a cutscene";
    // At a tenth of a second per byte the callback is due at 5.0. It must be missing at 4.8 and
    // present at 5.2.
    runFor(4.8f);
    EXPECT_EQ(said(), "");
    runFor(0.4f);
    EXPECT_EQ(said(), "read");
    script()->stopCutscene();

    script()->dismissSubtitle();
    // Dismissing takes a moment, so the subtitle is only checked after a second.
    runFor(1.0f);
    EXPECT_EQ(hud()->getSubtitle(), nullptr);
    whileSkipping([] {
        script()->displaySubtitle("T_TEST_SHORT");
        script()->displaySubtitleAuto("T_TEST_FIFTY", "read", 0, nullptr);
    });
    EXPECT_EQ(hud()->getSubtitle(), nullptr) << "nothing shown while fast-forwarding";
    EXPECT_EQ(said(), "read") << "the callback still comes";
    EXPECT_EQ(log.entries.size(), 1u);
}

TEST_F(ScriptManagerPresentationTest, ContinueAfterCutsceneCallsNowOrWhenTheFastForwardEnds) {
    script()->continueAfterCutscene("yes");
    EXPECT_EQ(said(), "yes");
    // An empty name is ignored; the later check for "no" alone would show any stray entry.
    script()->continueAfterCutscene("");
    whileSkipping([] {
        script()->continueAfterCutscene("no");
        // Checked inside the body, while the fast-forward is still running: the call must wait
        // until it is over.
        EXPECT_EQ(said(), "");
    });
    EXPECT_EQ(said(), "no");
}

TEST_F(ScriptManagerPresentationTest, APopupCallsThePressedButtonsFunctionAndMakesRoomForTheNext) {
    struct Case {
        bool confirm;
        const char* confirmName;
        const char* cancelName;
        const char* said;
    };
    // With both names empty the buttons still close the popup, but nothing is called.
    const Case cases[] = {
        {true, "yes", "no", "yes"},
        {false, "yes", "no", "no"},
        {true, "", "", ""},
        {false, "", "", ""},
    };
    mvutil::Language::addEntry("T_TEST_ASK", "Take {TOWN}?");
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.confirm ? "confirm " : "cancel ") + test.confirmName);
        // Done anew for every popup, before its parameters are added. The parameter replaces
        // {TOWN} when the text is shown.
        script()->preparePopupText();
        script()->addPopupTextParameter("TOWN", "Harrow");
        script()->displayPopup("T_TEST_ASK", test.confirmName, test.cancelName);
        ScriptPopup* popup = script()->getPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getText(), "Take Harrow?");
        script()->displayPopup("T_TEST_SHORT", "", "");
        EXPECT_EQ(script()->getPopup(), popup) << "one script popup at a time";
        runFor(0.5f);
        if (test.confirm) {
            popup->confirm(nullptr);
        } else {
            popup->cancel(nullptr);
        }
        // The function is called during the press itself, with no time passing in between.
        EXPECT_EQ(said(), test.said);
        // The manager lets go of the popup at once, whereas the notification manager is only
        // checked half a second later.
        EXPECT_EQ(script()->getPopup(), nullptr);
        runFor(0.5f);
        EXPECT_EQ(NotificationManager::sharedInstance()->getTopPopup(), nullptr);
    }
}

TEST_F(ScriptManagerPresentationTest, APopupLeftOpenByAnEndedBattleCallsNothing) {
    script()->displayPopup("T_TEST_SHORT", "yes", "no");
    // Holds the popup past the purge, so that its button can still be pressed afterwards.
    gannet::GNRetained<ScriptPopup> popup(script()->getPopup());
    runFor(0.5f);
    ScriptManager::purge();
    popup->confirm(nullptr);
    // Confirming neither reaches the purged manager nor brings a new one into being.
    EXPECT_EQ(ScriptManager::sharedInstance(), nullptr);
    runFor(0.5f);
}

// A battle can end while its script still waits on a subtitle; whatever still holds the manager then must
// not make it hear the next battle's messages with the old scene in hand.
TEST_F(ScriptManagerPresentationTest, AManagerHeldPastItsBattleHearsNoMoreMessages) {
    script()->displaySubtitleAuto("T_TEST_FIFTY", "read", 1, nullptr);
    // Stands in for any holder that outlives the battle: the object stays alive although the
    // shared instance is gone.
    gannet::GNRetained<ScriptManager> held(script());
    endBattle();
    ASSERT_EQ(ScriptManager::sharedInstance(), nullptr);
    PlayerMessage turn(kTurnBeginsEvent, 0, 0, nullptr);
    // There is nothing to compare. The test passes if the held manager doesn't react to the
    // message with its scene already gone.
    GameEventDispatcher::sharedInstance()->dispatchEvent(&turn);
}

TEST_F(ScriptManagerPresentationTest, TheFingerFadesInAboveItsTileAndBobs) {
    script()->showFingerAtTile(3, 4, 0.5f);
    gannet::GNSprite* finger = script()->getFinger();
    gannet::GNSprite* shadow = script()->getFingerShadow();
    ASSERT_NE(finger, nullptr);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(finger->getParent(), mapNode());
    EXPECT_FLOAT_EQ(finger->getPositionX(), tileAt(3, 4).x);
    EXPECT_FLOAT_EQ(finger->getPositionY(), tileAt(3, 4).y + 40.0f);
    EXPECT_FLOAT_EQ(shadow->getPositionY(), tileAt(3, 4).y);
    EXPECT_FLOAT_EQ(shadow->getScale(), 0.7f);
    EXPECT_FLOAT_EQ(finger->getAnchorPoint().x, 0.23f);
    EXPECT_FLOAT_EQ(shadow->getAnchorPoint().y, 0.14f);
    // Finger and shadow belong to the same map position but to different layers, 16 and 4, which
    // puts the finger above its shadow.
    EXPECT_EQ(finger->getZOrder(), mapNode()->getZOrderAtMapPosition(3, 4, 16));
    EXPECT_EQ(shadow->getZOrder(), mapNode()->getZOrderAtMapPosition(3, 4, 4));
    EXPECT_EQ(finger->getOpacity(), 0);
    EXPECT_EQ(shadow->getOpacity(), 0);
    // Just short of the delay of 0.5. The next step brings the total to 1.3, which leaves 0.8 for
    // fading in and starting to bob.
    runFor(0.45f);
    EXPECT_EQ(finger->getOpacity(), 0) << "waits its delay";
    runFor(0.85f);
    EXPECT_EQ(finger->getOpacity(), 255);
    EXPECT_LT(finger->getPositionY(), tileAt(3, 4).y + 40.0f) << "bobbing down";
    EXPECT_GT(shadow->getOpacity(), 0);
    // Tag 5 is the bobbing, which the click test uses to see it stop and start again.
    EXPECT_NE(finger->getActionByTag(5), nullptr);
    EXPECT_NE(shadow->getActionByTag(5), nullptr);
}

TEST_F(ScriptManagerPresentationTest, TheFingerFindsAUnitOrItsTransporterAndMovesToAnother) {
    script()->showFingerAtUnit(99, 0.0f);
    EXPECT_EQ(script()->getFinger(), nullptr) << "an unknown unit";
    // A loaded unit has no tile of its own to point at, so its transporter's is used.
    script()->showFingerAtUnit(cargoId(), 0.0f);
    ASSERT_NE(script()->getFingerShadow(), nullptr);
    EXPECT_FLOAT_EQ(script()->getFingerShadow()->getPositionX(), tileAt(5, 3).x) << "the transporter's tile";
    gannet::GNSprite* first = script()->getFinger();
    script()->moveFingerToUnit(1);
    EXPECT_EQ(script()->getFinger(), first) << "moved, not made anew";
    runFor(1.0f);
    EXPECT_FLOAT_EQ(script()->getFingerShadow()->getPositionX(), tileAt(2, 2).x);
    EXPECT_FLOAT_EQ(script()->getFingerShadow()->getPositionY(), tileAt(2, 2).y);
    // The bobbing shifts the finger up and down, hence the tolerance of 10.5. The shadow stays put
    // and is compared exactly.
    EXPECT_NEAR(script()->getFinger()->getPositionY(), tileAt(2, 2).y + 40.0f, 10.5f);
    EXPECT_EQ(script()->getFinger()->getOpacity(), 255);

    script()->hideFinger();
    // With no finger on show, moving creates one at the target instead of doing nothing.
    script()->moveFingerToTile(1, 1);
    ASSERT_NE(script()->getFinger(), nullptr) << "shown first when none was";
    runFor(1.0f);
    EXPECT_FLOAT_EQ(script()->getFingerShadow()->getPositionX(), tileAt(1, 1).x);
}

TEST_F(ScriptManagerPresentationTest, AClickPressesTheFingerOntoItsTileWithRipplesAndALoopRepeatsIt) {
    script()->showFingerAtTile(3, 3, 0.0f);
    runFor(1.0f);
    script()->clickFinger();
    EXPECT_EQ(script()->getFinger()->getActionByTag(5), nullptr) << "the bobbing stops";
    // One sprite of each ring exists from the start of the click, though ring2 is still invisible:
    // the rings appear one after another.
    ASSERT_EQ(onMap("ring1").size() + onMap("ring2").size() + onMap("ring3").size(), 3u);
    EXPECT_FALSE(onMap("ring2")[0]->isVisible());
    EXPECT_FLOAT_EQ(onMap("ring2")[0]->getRotation(), -10.0f);
    runFor(0.32f);
    EXPECT_NEAR(script()->getFinger()->getPositionY(), tileAt(3, 3).y, 0.5f) << "down on the tile";
    EXPECT_TRUE(onMap("ring1")[0]->isVisible());
    runFor(1.0f);
    EXPECT_TRUE(onMap("ring1").empty() && onMap("ring3").empty()) << "the rings remove themselves";
    EXPECT_NE(script()->getFinger()->getActionByTag(5), nullptr) << "bobbing again";

    script()->loopFingerClicks(0.3f);
    runFor(1.6f);
    EXPECT_FALSE(onMap("ring3").empty()) << "clicked after 1.5 s";
    // Lets the click that has begun play out before the loop is stopped.
    runFor(1.0f);
    script()->stopFingerClicks();
    // Tag 4 is the repeating click. Stopping removes it and leaves the finger bobbing.
    EXPECT_EQ(script()->getFinger()->getActionByTag(4), nullptr);
    EXPECT_NE(script()->getFinger()->getActionByTag(5), nullptr);
}

TEST_F(ScriptManagerPresentationTest, AHiddenFingerFadesAsACopyWhileANewOneMayCome) {
    script()->showFingerAtTile(3, 3, 0.0f);
    runFor(1.0f);
    script()->hideFinger();
    // The manager forgets its finger at once, so a new one can be shown while the old one is still
    // fading on the map.
    EXPECT_EQ(script()->getFinger(), nullptr);
    ASSERT_EQ(onMap("Finger").size(), 1u) << "the fading copy";
    script()->showFingerAtTile(4, 4, 0.0f);
    // The fading copy and the new finger are on the map together; after 0.8 seconds only the new
    // one is left.
    EXPECT_EQ(onMap("Finger").size(), 2u);
    runFor(0.8f);
    EXPECT_EQ(onMap("Finger").size(), 1u);
    EXPECT_EQ(onMap("fingerShadow").size(), 1u);
}

TEST_F(ScriptManagerPresentationTest, ControllerHintsShowOnlyButtonsFiveToEightAndReplaceTheOld) {
    const struct {
        int32_t button;
        bool shown;
    } cases[] = {{4, false}, {5, true}, {6, true}, {7, true}, {8, true}, {9, false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.button);
        // Puts up a valid hint first, so that each case has something to replace.
        script()->showControllerButtonAtTile(5, 1, 1, 0.0f);
        TutorialController* old = script()->getControllerHint();
        ASSERT_NE(old, nullptr);
        script()->showControllerButtonAtTile(test.button, 3, 2, 0.0f);
        TutorialController* hint = script()->getControllerHint();
        // Holds for the refused buttons 4 and 9 as well: they show nothing new but still take the
        // old hint away, leaving null.
        EXPECT_NE(hint, old);
        EXPECT_EQ(hint != nullptr, test.shown);
        runFor(0.3f);
        EXPECT_EQ(old->getParent(), nullptr) << "the old hint faded away";
        if (!hint) {
            continue;
        }
        EXPECT_EQ(hint->getParent(), mapNode());
        EXPECT_FLOAT_EQ(hint->getRotation(), -10.0f);
        EXPECT_FLOAT_EQ(hint->getPositionX(), tileAt(3, 2).x + 120.0f);
        EXPECT_FLOAT_EQ(hint->getPositionY(), tileAt(3, 2).y + 24.0f);
        // The magnifier's children follow the button numbers from 5 on, so button 5 is child 0 and
        // button 8 is child 3.
        const std::vector<gannet::GNSprite*> diamond = {
            static_cast<gannet::GNSprite*>(hint->getMagnifier()->getChildren()->objectAtIndex(test.button - 5))};
        EXPECT_EQ(diamond[0], hint->getButtonSprite());
    }
    // Like the finger, a hint for a loaded unit goes to its transporter's tile.
    script()->showControllerButtonAtUnit(6, cargoId(), 0.0f);
    ASSERT_NE(script()->getControllerHint(), nullptr);
    EXPECT_FLOAT_EQ(script()->getControllerHint()->getPositionX(), tileAt(5, 3).x + 120.0f);
    script()->hideControllerButton();
    EXPECT_EQ(script()->getControllerHint(), nullptr);
}

TEST_F(ScriptManagerPresentationTest, WithAControllerTheFingerBecomesTheHintOfButtonSix) {
    // TearDown disconnects it again.
    ControllerManager::sharedInstance()->setControllerConnected(true);
    script()->showFingerAtTile(2, 3, 0.0f);
    EXPECT_EQ(script()->getFinger(), nullptr);
    ASSERT_NE(script()->getControllerHint(), nullptr);
    // Child 1 is button 6, by the same offset of 5 as in the test above.
    EXPECT_EQ(script()->getControllerHint()->getButtonSprite(),
              script()->getControllerHint()->getMagnifier()->getChildren()->objectAtIndex(1))
        << "the bottom button";
    script()->moveFingerToTile(4, 4);
    EXPECT_EQ(script()->getFinger(), nullptr);
    // Without a finger these three calls have nothing to act on and must simply return.
    script()->clickFinger();
    script()->loopFingerClicks(1.0f);
    script()->stopFingerClicks();
}

TEST_F(ScriptManagerPresentationTest, HintsGoAtACutsceneAReplayAndTheEndOfATurn) {
    for (const int32_t id : {4, 2, 9}) {
        SCOPED_TRACE(id);
        script()->showFingerAtTile(2, 2, 0.0f);
        script()->showControllerButtonAtTile(7, 3, 3, 0.0f);
        ASSERT_NE(script()->getFinger(), nullptr);
        // Message 4 is what startCutscene sends, so the real call is used for it. The stop that
        // follows frees the input for the next round.
        if (id == 4) {
            script()->startCutscene();
            script()->stopCutscene();
        } else {
            dispatchMessageNow(id);
        }
        EXPECT_EQ(script()->getFinger(), nullptr);
        EXPECT_EQ(script()->getFingerShadow(), nullptr);
        EXPECT_EQ(script()->getControllerHint(), nullptr);
    }
}

TEST_F(ScriptManagerPresentationTest, AHintWhoseArtIsMissingIsNotAdded) {
    const kmtest::LogCapture log;
    // Counted before the calls, to catch a sprite that was added and then left behind.
    const uint32_t children = mapNode()->getChildrenCount();
    gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrameByName("ControllerTutorial");
    script()->showControllerButtonAtTile(5, 2, 2, 0.0f);
    EXPECT_EQ(script()->getControllerHint(), nullptr);
    gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrameByName("Finger");
    script()->showFingerAtTile(2, 2, 0.0f);
    EXPECT_EQ(script()->getFinger(), nullptr);
    // The shadow's own frame is still available, but the shadow is not shown without its finger.
    EXPECT_EQ(script()->getFingerShadow(), nullptr);
    EXPECT_EQ(mapNode()->getChildrenCount(), children);
}

} // namespace
