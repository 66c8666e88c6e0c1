// The level popup: what it refuses, the start gold of pass and play, the settings page of both
// multiplayer modes, the actions it sends, and its fades.
#include "src/menus/LevelPopup.h"

#include "service/input/InputManager.h"
#include "src/menus/FactionSelector.h"
#include "src/menus/MenuButton.h"
#include "src/menus/NumberLabel.h"
#include "src/profile/PlayerProfile.h"
#include "support/LevelSelectionKit.h"
#include "support/LevelSelectionLevels.h"
#include "support/LogCapture.h"
#include "support/MapFixture.h"
#include "support/ResourceFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// Fixture for one popup at a time. The callback given to each popup appends to the actions vector,
// so a test reads both which actions were sent and how many. The vector is not emptied when a
// popup is replaced, so a test using several popups must clear it itself.
class LevelPopupTest : public kmtest::LevelSelectionFixture {
protected:
    // A refused popup returns null before the scene is touched, so an earlier popup stays where it
    // was. A created one gets a new scene, and the old scene is exited and emptied first. A
    // pointer from an earlier call must therefore not be used after a later successful one unless
    // the test retained it.
    LevelPopup* popupOf(int levelId, int mode) {
        LevelPopup* popup = LevelPopup::create(levelId, mode, nullptr, [this](int action) { actions.push_back(action); });
        if (popup) {
            if (scene) {
                scene->onExit();
                scene->removeAllChildrenWithCleanup(true);
            }
            scene = gannet::GNScene::create();
            scene->addChild(popup);
            scene->onEnter();
            popup->show();
        }
        return popup;
    }

    std::vector<int> actions;
};

TEST_F(LevelPopupTest, RefusesUnknownLevelsModesAndOnlineLevelsWithoutTwoArmies) {
    kmtest::LogCapture log;
    EXPECT_EQ(popupOf(999, 0), nullptr);
    // Modes 0 to 2 are used as valid in these tests, so 3 and -1 probe both sides of the range.
    EXPECT_EQ(popupOf(201, 3), nullptr);
    EXPECT_EQ(popupOf(201, -1), nullptr);
    EXPECT_NE(log.take().find("Assert failed: Unknown/Invalid GameMode!"), std::string::npos);
    // Level 1001 has one army besides "Neutral".
    EXPECT_EQ(popupOf(1001, 2), nullptr);
    // The same level is accepted for pass and play, which shows that the refusal above depends on
    // the online mode and not on the level itself.
    EXPECT_NE(popupOf(1001, 1), nullptr);
}

TEST_F(LevelPopupTest, PassAndPlayGoldStartsOnTheRoundedDefaultAndTheEndsGiveTheRange) {
    LevelPopup* popup = popupOf(601, 1);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->getGoldSlider(), nullptr);
    // The range is 1000 to 5000 and the default is 2300: (2300 - 1000) / 4000 = 0.325. The slider
    // keeps this exact position while the gold is rounded to the nearest 500, giving 2500.
    EXPECT_FLOAT_EQ(popup->getGoldSlider()->getValue(), 0.325f);
    EXPECT_EQ(popup->getGameSetup().startGold, 2500);
    EXPECT_EQ(popup->getGameSetup().matchMode, 1);
    // 0.56 and 0.57 lie on either side of a rounding border: 1000 + 0.56 * 4000 = 3240 rounds down
    // to 3000, while 3280 rounds up to 3500.
    const std::pair<float, int> ends[] = {{0.0f, 1000}, {1.0f, 5000}, {0.5f, 3000}, {0.56f, 3000}, {0.57f, 3500}};
    for (const auto& [position, gold] : ends) {
        popup->getGoldSlider()->setValue(position);
        popup->onSliderValueChanging(popup->getGoldSlider());
        popup->onSliderValueChanged(popup->getGoldSlider());
        EXPECT_EQ(popup->getGameSetup().startGold, gold) << position;
    }
}

TEST_F(LevelPopupTest, AGoldRangeWithoutRoomGivesTheMinimum) {
    // Level 201 has no gold range (0 to 0).
    LevelPopup* popup = popupOf(201, 1);
    ASSERT_NE(popup, nullptr);
    EXPECT_FLOAT_EQ(popup->getGoldSlider()->getValue(), 0.0f);
    EXPECT_EQ(popup->getGameSetup().startGold, 0);
    // Even the top slider position yields the minimum, because the span it is multiplied by is 0.
    EXPECT_EQ(popup->stepGold(1.0f), 0);
}

TEST_F(LevelPopupTest, OnlinePlayAlwaysPassesTheSettingsPageAndNeverOffersNewGame) {
    // The save would bring up the New Game button in the other modes, so its absence below comes
    // from the online mode.
    folders.writable.write("level601-0.sav", "x");
    LevelPopup* popup = popupOf(601, 2);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getNewGameButton(), nullptr);
    // Online play takes the level's default as it is, whereas pass and play rounds the same 2300
    // to 2500.
    EXPECT_EQ(popup->getGameSetup().startGold, 2300);
    popup->onPlay();
    EXPECT_TRUE(actions.empty());
    EXPECT_TRUE(popup->isSettingsOpen());
    EXPECT_TRUE(popup->getFactionSelector()->isVisible());
    EXPECT_FALSE(popup->getNameLabel()->isVisible());
    // Play is locked while the settings page fades in, so a quick second press cannot start the
    // game before the page is seen. It is free again within 0.15 seconds.
    EXPECT_FALSE(popup->getPlayButton()->isEnabled());
    runFor(0.15f);
    EXPECT_TRUE(popup->getPlayButton()->isEnabled());
    EXPECT_TRUE(popup->getFactionSelector()->isEnabled());
    popup->onPlay();
    EXPECT_EQ(actions, std::vector<int>{LevelPopup::kActionNewGame});
    const int faction = popup->getGameSetup().faction;
    // No faction was picked by hand, so either army is accepted here.
    EXPECT_TRUE(faction == 1 || faction == 2) << faction;
    EXPECT_TRUE(popup->isShown());
}

TEST_F(LevelPopupTest, PassAndPlayWithASavePlaysAtOnceAndNewGamePassesTheSettings) {
    folders.writable.write("level601-0.sav", "x");
    LevelPopup* popup = popupOf(601, 1);
    ASSERT_NE(popup->getNewGameButton(), nullptr);
    popup->onNewGame();
    EXPECT_TRUE(actions.empty());
    EXPECT_TRUE(popup->isSettingsOpen());
    EXPECT_FALSE(popup->getNewGameButton()->isVisible());
    EXPECT_TRUE(popup->getGoldSlider()->isVisible());
    // The controller links are rebuilt for the page on show: up from Play must reach the slider,
    // as New Game is hidden now.
    EXPECT_EQ(popup->getPlayButton()->getUpNeighbor(), popup->getGoldSlider());
    // Back returns to the mission page and keeps the popup.
    popup->onBack();
    EXPECT_FALSE(popup->isSettingsOpen());
    EXPECT_TRUE(popup->getNewGameButton()->isVisible());
    EXPECT_FALSE(popup->getGoldSlider()->isVisible());
    EXPECT_TRUE(popup->isShown());
    EXPECT_TRUE(actions.empty());

    popup->onNewGame();
    popup->onPlay();
    EXPECT_EQ(actions, std::vector<int>{LevelPopup::kActionNewGame});

    // The first popup's scene is emptied here. The new popup starts on the mission page, where
    // Play with a save sends its action without opening the settings.
    LevelPopup* second = popupOf(601, 1);
    actions.clear();
    second->onPlay();
    EXPECT_EQ(actions, std::vector<int>{LevelPopup::kActionPlay});
}

TEST_F(LevelPopupTest, SinglePlayerOffersNewGameOnlyWithASaveAndFadesOutOnBack) {
    EXPECT_EQ(popupOf(201, 0)->getNewGameButton(), nullptr);
    // The save is written between the two popups because the button is decided when a popup is
    // built.
    folders.writable.write("level201-0.sav", "x");
    LevelPopup* popup = popupOf(201, 0);
    ASSERT_NE(popup->getNewGameButton(), nullptr);
    EXPECT_EQ(popup->getBackButton()->getRightNeighbor(), popup->getNewGameButton());
    EXPECT_EQ(popup->getPlayButton()->getLeftNeighbor(), popup->getNewGameButton());
    EXPECT_EQ(popup->getGameSetup().gameMode, 0);
    EXPECT_EQ(popup->getGameSetup().faction, 1);
    EXPECT_EQ(popup->getOpacity(), 0);
    runFor(0.25f);
    EXPECT_EQ(popup->getOpacity(), 255);
    // Fading out takes the popup off its parent, which would otherwise drop the last reference.
    // This one keeps it alive for the checks after the fade.
    gannet::GNRetained<LevelPopup> kept(popup);
    popup->onBack();
    EXPECT_EQ(actions, std::vector<int>{LevelPopup::kActionBack});
    // The action is sent at once, while the popup counts as shown until its fade has ended.
    EXPECT_TRUE(popup->isShown());
    runFor(0.25f);
    EXPECT_FALSE(popup->isShown());
    EXPECT_EQ(popup->getParent(), nullptr);
}

} // namespace
