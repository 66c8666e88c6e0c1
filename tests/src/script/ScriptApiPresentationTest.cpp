/*
 * Runs short Lua statements against ScriptManager's presentation functions in a scripted battle
 * and checks what they leave behind in the HUD, the input block, popups, subtitles, tile markers
 * and controller hints. The fixture starts the battle with kCode and registers the frames and
 * strings used by the tests. Single statements go through evalScript, while kCode's functions are
 * started with callFunction and report through log(), which said() reads back. Statements within
 * one test share the battle, so later expectations build on earlier calls.
 */
#include "src/script/ScriptApiPresentation.h"

#include "service/l10n/Language.h"
#include "src/hud/ControllerManager.h"
#include "src/hud/GlobalHud.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/MapControlComponent.h"
#include "src/menus/ScriptPopup.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/script/TutorialController.h"
#include "src/units/Unit.h"
#include "src/util/PauseCounters.h"
#include "support/ComponentTaskLog.h"
#include "support/PopupFrames.h"
#include "support/ScopedEnvironment.h"
#include "support/ScriptedBattleFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// talk passes true as the wait argument, so it stops inside the call and reaches its log line only
// when it is resumed. again logs before it opens its own popup, which lets a test see that the
// button's callback ran.
constexpr const char* kCode = R"(
function ask() ScriptManager:displayPopup("T_TEST_READY", "again", "") end
function again() log("again") ScriptManager:displayPopup("T_TEST_READY", "", "") end
function read() log("read") end
function talk()
  local id = ScriptManager:displaySubtitleAutoEx("T_TEST_FIFTY", true)
  log("talked " .. tostring(id))
end
)";

class ScriptApiPresentationTest : public kmtest::ScriptedBattleFixture {
protected:
    void SetUp() override {
        ScriptedBattleFixture::SetUp();
        startScriptedBattle(kCode);
        kmtest::addSmallPopupFrames();
        for (const char* name : {"Finger", "fingerShadow", "ring1", "ring2", "ring3"}) {
            kmtest::addSizedFrame(name, 30.0f, 40.0f);
        }
        kmtest::addSizedFrame("ControllerTutorial", 120.0f, 80.0f);
        kmtest::addSizedFrame("ControllerMagnify", 60.0f, 50.0f);
        kmtest::addSizedFrame("ControllerButton", 10.0f, 10.0f);
        kmtest::addSizedFrame("ControllerButtonHighlight", 12.0f, 12.0f);
        // Fifty one-byte characters give a text whose byte length is known exactly, which the
        // reading-time test depends on.
        mvutil::Language::addEntry("T_TEST_FIFTY", std::string(50, 'x'));
        mvutil::Language::addEntry("T_TEST_READY", "Ready?");
    }
    void TearDown() override {
        // The manager may not exist, hence the null check. Its connected flag lives in a shared
        // object, so it is cleared here: left true, it would break a test that expects
        // isControllerConnected to give "false" and would replace fingers with controller hints.
        if (ControllerManager* controllers = ControllerManager::peekSharedInstance()) {
            controllers->setControllerConnected(false);
        }
        ScriptedBattleFixture::TearDown();
    }

    // The result is either the whole text evalScript should give back, or "error: " followed by a
    // piece of the expected error message.
    struct Case {
        std::string code;
        std::string result;
    };
    // Each case runs after the ones before it; a result starting with "error: " is matched by its text.
    static void expectResults(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.code);
            const std::string result = evalScript(c.code);
            // With start position 0, rfind can match only at the beginning, so this is a
            // starts-with test. substr(7) drops the seven characters of "error: ", and the rest
            // may occur anywhere in the real message, for example after the script position.
            if (c.result.rfind("error: ", 0) == 0) {
                EXPECT_NE(result.find(c.result.substr(7)), std::string::npos) << result;
            } else {
                EXPECT_EQ(result, c.result);
            }
        }
    }
};

TEST_F(ScriptApiPresentationTest, EveryFunctionIsThereOnTheClassTable) {
    const char* names[] = {
        "revealFogOfWar", "setAnimationSpeed", "getCurrentCameraPosition", "getNearestFogArea", "playSound",
        "showMarkerAt", "showScaledMarkerAt", "hideMarkerAt", "removeAllMarkers", "startCutscene", "stopCutscene",
        "continueAfterCutscene", "blockUI", "blockInteractionButton", "unblockInteractionButton",
        "preparePopupText", "addPopupTextParameter", "displayPopup", "displaySubtitle", "dismissSubtitle",
        "displaySubtitleAutoWithCallback", "displaySubtitleAutoEx", "enableEndTurnButton", "disableEndTurnButton",
        "enableSkipCutsceneButton", "disableSkipCutsceneButton", "enableSkipReplayButton",
        "disableSkipReplayButton", "enableInteractionButton", "disableInteractionButton",
        "enableAllInteractionButtons", "disableAllInteractionButtons", "startHighlightingInteractionButton",
        "stopHighlightingInteractionButton", "startHighlightingEndTurnButton", "stopHighlightingEndTurnButton",
        "isControllerConnected", "setControllerCursorEnabled", "setControllerCursorPosition",
        "showControllerButtonAtTile", "showControllerButtonAtUnit", "hideControllerButton", "showFingerAtTile",
        "showFingerAtUnit", "moveFingerToTile", "moveFingerToUnit", "clickFinger", "loopFingerClicks",
        "stopFingerClicks", "hideFinger", "disableAllTilesExcept", "enableAdditionalTile", "enableAllTiles"};
    // Guards the list itself: a name dropped from it by accident would otherwise go unnoticed.
    // Adding a function means changing this number too.
    EXPECT_EQ(std::size(names), 53u);
    for (const char* name : names) {
        // Only the type of the field is read, so no function is called. A missing one gives "nil"
        // and fails under its own name.
        EXPECT_EQ(evalScript(std::string("return type(ScriptManager.") + name + ")"), "function") << name;
    }
}

TEST_F(ScriptApiPresentationTest, HudButtonsAreToldByMessage) {
    // Each triple is a message number and its two parameters. Where the call names a button, the
    // button is the first parameter, cut to a whole number: 4.7 arrives as 4.
    const struct {
        const char* call;
        std::array<int32_t, 3> message;
    } cases[] = {
        {"enableEndTurnButton()", {71, 0, 0}},
        {"disableEndTurnButton()", {72, 0, 0}},
        {"enableSkipCutsceneButton()", {75, 0, 0}},
        {"disableSkipCutsceneButton()", {76, 0, 0}},
        {"enableSkipReplayButton()", {77, 0, 0}},
        {"disableSkipReplayButton()", {78, 0, 0}},
        {"enableInteractionButton(4.7)", {81, 4, 0}},
        {"disableInteractionButton(5)", {82, 5, 0}},
        {"enableAllInteractionButtons()", {83, 0, 0}},
        {"disableAllInteractionButtons()", {84, 0, 0}},
        {"startHighlightingInteractionButton(2)", {85, 2, 0}},
        {"stopHighlightingInteractionButton(2)", {86, 2, 0}},
        {"startHighlightingEndTurnButton()", {87, 0, 0}},
        {"stopHighlightingEndTurnButton()", {88, 0, 0}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.call);
        // The log has to exist before the call, and a new one for each row keeps earlier messages
        // out of the count. The size is asserted first because entries[0] is read next.
        kmtest::MessageLog log({test.message[0]});
        evalScript(std::string("ScriptManager:") + test.call);
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0], test.message);
    }
}

// The name in an error text is not always the name the script called: blockInteractionButton
// reports blockButton, and getNearestFogArea reports getNearestFowArea. The mark after the name
// also differs, a full stop for some functions and "!" for others.
TEST_F(ScriptApiPresentationTest, ArgumentsAreCheckedWithEachFunctionsOwnText) {
    // A colon call passes ScriptManager as argument #1, so the first written argument is #2. In
    // displaySubtitle('T_ASK', 1, 2, 3) the 3 is therefore #5, the first position that must be
    // empty, while #3 and #4 accept anything.
    expectResults({
        {"ScriptManager:displaySubtitle('T_ASK', {}, false) return 'ran'", "ran"},
        {"ScriptManager:displaySubtitle('T_ASK', 1, 2, 3)",
         "error: error in function 'ScriptManager.displaySubtitle'.\n     argument #5 is 'number'; '[no object]' "
         "expected."},
        {"ScriptManager:dismissSubtitle(1, 2, 3) return 'ran'", "ran"},
        {"ScriptManager:startCutscene(1)", "error: argument #2 is 'number'; '[no object]' expected."},
        {"ScriptManager.blockUI(true)", "error: error in function 'ScriptManager.blockUI'.\n     argument #1"},
        {"ScriptManager:blockInteractionButton('x')", "error: error in function 'ScriptManager.blockButton'."},
        {"ScriptManager:unblockInteractionButton()", "error: error in function 'ScriptManager.unblockButton'."},
        {"ScriptManager:getNearestFogArea(1, 1, 1)", "error: error in function 'ScriptManager.getNearestFowArea'."},
        {"ScriptManager:isControllerConnected(1)",
         "error: error in function 'ScriptManager.isControllerConnected'!\n     argument #2"},
        {"ScriptManager:showControllerButtonAtTile(5, 1, 1)",
         "error: error in function 'ScriptManager.showControllerButtonAtTile'!"},
        {"ScriptManager:showControllerButtonAtUnit(5, 1, 0, 'ignored') return 'ran'", "ran"},
        {"ScriptManager:showControllerButtonAtUnit(5, 1, 0, nil, 1)", "error: argument #6 is 'number'"},
        {"ScriptManager:showFingerAtTile(1, 1)", "error: error in function 'ScriptManager.showFingerAtTile'."},
        {"ScriptManager:displayPopup('T_ASK', 'a')", "error: argument #4 is '[no object]'; 'string' expected."},
        {"return tostring(ScriptManager:isControllerConnected())", "false"},
    });
}

TEST_F(ScriptApiPresentationTest, CutscenesAndBlockingFromTheScript) {
    expectResults({
        {"ScriptManager:startCutscene() ScriptManager:startCutscene() ScriptManager:stopCutscene() return 'ran'",
         "ran"},
    });
    // Two starts followed by one stop leave input free and the mode at 0, so cutscene starts do
    // not add up.
    EXPECT_FALSE(isInputBlocked());
    EXPECT_EQ(getGameContext()->getInt("cutscene.mode"), 0);
    // UI blocks do add up: two blocks less one release leave one, and input stays blocked until
    // unblockInput takes that last one away.
    evalScript("ScriptManager:blockUI(true) ScriptManager:blockUI(true) ScriptManager:blockUI(false)");
    EXPECT_TRUE(isInputBlocked());
    unblockInput();
    EXPECT_FALSE(isInputBlocked());
    // Blocking a button is not counted. Both calls mean button 3, since 3.5 is cut to 3, and a
    // single unblock frees it.
    evalScript("ScriptManager:blockInteractionButton(3) ScriptManager:blockInteractionButton(3.5)");
    EXPECT_TRUE(GameScene::getGlobalHud()->isButtonBlocked(3));
    evalScript("ScriptManager:unblockInteractionButton(3)");
    EXPECT_FALSE(GameScene::getGlobalHud()->isButtonBlocked(3));
    evalScript("ScriptManager:setAnimationSpeed(0.3)");
    EXPECT_FLOAT_EQ(getGameContext()->getFloat("animation.speed"), 0.3f);
}

TEST_F(ScriptApiPresentationTest, AWaitedSubtitleResumesTheScriptAfterItsReadingTime) {
    // Held for the whole test, so both subtitles are timed under the same locale whatever the
    // machine is set to.
    const kmtest::ScopedEnvironment english("LC_ALL", "en_US.UTF-8");
    // talk has to be started as a script function, because a waiting command yields and can do so
    // only inside a coroutine.
    script()->callFunction("talk");
    ASSERT_NE(GameScene::getGlobalHud()->getSubtitle(), nullptr);
    // Sixty frames make a second. The two runs check after 4 and after 6 seconds, one on each side
    // of the expected 5.
    runFrames(60 * 4);
    EXPECT_EQ(said(), "") << "5 seconds for 50 bytes";
    runFrames(60 * 2);
    EXPECT_EQ(said(), "talked nil") << "a waiting command resumes with nothing";
    // Empties the list behind said(), so that the next check sees only what the callback logs.
    evalScript("said_list = {}");
    evalScript("ScriptManager:displaySubtitleAutoWithCallback('T_ASK', 'read')");
    // 130 frames are ten more than two seconds, a small margin for the callback to have run.
    runFrames(60 * 2 + 10);
    EXPECT_EQ(said(), "read") << "at least two seconds";
}

TEST_F(ScriptApiPresentationTest, APopupsButtonMayOpenTheNextPopup) {
    script()->callFunction("ask");
    ScriptPopup* first = script()->getPopup();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getText(), "Ready?");
    runFrames(30);
    // No frame runs between confirm and the checks, so the callback and the second popup must both
    // happen within this call. The script's popup must then be the new one: clearing it after the
    // callback would lose the popup that again has just opened.
    first->confirm(nullptr);
    EXPECT_EQ(said(), "again");
    ASSERT_NE(script()->getPopup(), nullptr);
    EXPECT_NE(script()->getPopup(), first);
    script()->getPopup()->cancel(nullptr);
    EXPECT_EQ(script()->getPopup(), nullptr);
    // Nothing is checked afterwards. The frames let anything the two closed popups still have
    // running play on while the battle exists.
    runFrames(60);
}

TEST_F(ScriptApiPresentationTest, FingerAndControllerHintsFromTheScript) {
    evalScript("ScriptManager:showFingerAtUnit(1, 0)");
    ASSERT_NE(script()->getFingerShadow(), nullptr);
    // Unit 1 stands on tile (1, 1), so the shadow must share that tile's x position.
    EXPECT_FLOAT_EQ(script()->getFingerShadow()->getPositionX(), HexMap::currentMap->getTilePosition(1, 1).x);
    evalScript("ScriptManager:hideFinger()");
    EXPECT_EQ(script()->getFinger(), nullptr);

    ControllerManager::sharedInstance()->setControllerConnected(true);
    expectResults({{"return tostring(ScriptManager:isControllerConnected())", "true"}});
    // With a controller connected, the same finger call produces a controller hint and no finger.
    evalScript("ScriptManager:showFingerAtTile(2, 2, 0.5)");
    EXPECT_EQ(script()->getFinger(), nullptr);
    ASSERT_NE(script()->getControllerHint(), nullptr);
    // The button sprite must be the magnifier's second child, as indexes start at 0.
    EXPECT_EQ(script()->getControllerHint()->getButtonSprite(),
              script()->getControllerHint()->getMagnifier()->getChildren()->objectAtIndex(1));
    // Button 5 has a hint, while 4 and 9 have none. Showing 5 first matters: without an old hint
    // to remove, the null check at the end would prove nothing.
    for (const int button : {4, 9}) {
        SCOPED_TRACE(button);
        evalScript("ScriptManager:showControllerButtonAtTile(5, 2, 2, 0)");
        ASSERT_NE(script()->getControllerHint(), nullptr);
        evalScript("ScriptManager:showControllerButtonAtTile(" + std::to_string(button) + ", 2, 2, 0)");
        EXPECT_EQ(script()->getControllerHint(), nullptr) << "no hint, and the old one is gone";
    }
}

TEST_F(ScriptApiPresentationTest, TapsAreLimitedToTheTilesNamedLast) {
    MapControlComponent* control = HexMap::currentMap->getMapControlComponent();
    ASSERT_NE(control, nullptr);
    const auto enabled = [&](int32_t column, int32_t row) {
        return control->isTileEnabled(HexMap::currentMap->getTileAt(column, row));
    };
    // The second call replaces the first one's tile instead of adding to it, so one tile is left,
    // (4, 5).
    evalScript("ScriptManager:disableAllTilesExcept(2, 3) ScriptManager:disableAllTilesExcept(4, 5)");
    EXPECT_FALSE(enabled(2, 3));
    EXPECT_TRUE(enabled(4, 5));
    EXPECT_EQ(control->getEnabledTileCount(), 1);
    evalScript("ScriptManager:enableAdditionalTile(2, 3)");
    EXPECT_TRUE(enabled(2, 3));
    EXPECT_FALSE(enabled(1, 1));
    evalScript("ScriptManager:enableAllTiles()");
    EXPECT_TRUE(enabled(1, 1));
    // Starts from all tiles enabled. An empty selection must not be taken for that unlimited
    // state, although neither names a tile.
    evalScript("ScriptManager:disableAllTilesExcept(40, 50)");
    EXPECT_FALSE(enabled(1, 1)) << "a tile off the map leaves no tile that takes taps";
    EXPECT_FALSE(enabled(4, 5));
}

TEST_F(ScriptApiPresentationTest, MarkersAndTheirCamouflagedEnemies) {
    Unit* own = Unit::getUnitById(1);
    Unit* enemy = Unit::getUnitById(2);
    own->setCamouflaged(true);
    enemy->setCamouflaged(true);
    // The logs are attached before any marker is shown, as they can record only tasks sent
    // afterwards.
    kmtest::ComponentTaskLog* ownLog = kmtest::ComponentTaskLog::addTo(own, {kRevealTask});
    kmtest::ComponentTaskLog* enemyLog = kmtest::ComponentTaskLog::addTo(enemy, {kRevealTask});
    // One chunk holds all four calls, so the marker checked on (4, 4) also shows that the call for
    // (50, 50) did not stop the script.
    evalScript("ScriptManager:showMarkerAt(1, 1) ScriptManager:showScaledMarkerAt(10, 8, 1.5) "
               "ScriptManager:showMarkerAt(50, 50) ScriptManager:showMarkerAt(4, 4)");
    EXPECT_TRUE(ownLog->received.empty()) << "the player's own unit keeps its camouflage";
    ASSERT_EQ(enemyLog->received.size(), 1u);
    EXPECT_EQ(enemyLog->received[0].param1, 1);
    HexTile* marked = HexMap::currentMap->getTileAt(10, 8);
    ASSERT_NE(marked->getMarkerAnimationSprite(), nullptr);
    EXPECT_NE(HexMap::currentMap->getTileAt(4, 4)->getMarkerAnimationSprite(), nullptr);
    evalScript("ScriptManager:hideMarkerAt(10, 8)");
    // A marker may take a moment to disappear, so its sprite is checked after half a second of
    // frames and not straight after the call.
    runFrames(30);
    EXPECT_EQ(marked->getMarkerAnimationSprite(), nullptr);
    evalScript("ScriptManager:removeAllMarkers()");
    runFrames(30);
    EXPECT_EQ(HexMap::currentMap->getTileAt(4, 4)->getMarkerAnimationSprite(), nullptr);
    own->removeTaskHandler(ownLog);
    enemy->removeTaskHandler(enemyLog);
}

TEST_F(ScriptApiPresentationTest, FogAreasAndTheCameraTileComeAsObjectsOrNil) {
    // A column or row of 0 gives nil. The camera position may be nil too, and the snippet accepts
    // that, testing the coordinate only when there is a tile.
    expectResults({
        {"return tostring(ScriptManager:getNearestFogArea(0, 3, 2, false))", "nil"},
        {"return tostring(ScriptManager:getNearestFogArea(3, 0, 2, true))", "nil"},
        {"local t = ScriptManager:getCurrentCameraPosition() return t == nil or t:getMapPositionX() >= 0", "true"},
    });
    // Whether an area is found depends on the fog, so both outcomes pass, but a found area must
    // count 7. The 'none' branch is taken first on nil, so count() is never called on it.
    const std::string area = evalScript("local a = ScriptManager:getNearestFogArea(5, 5, 3, false) "
                                        "return a == nil and 'none' or a:count()");
    EXPECT_TRUE(area == "none" || area == "7") << area;
}

} // namespace
