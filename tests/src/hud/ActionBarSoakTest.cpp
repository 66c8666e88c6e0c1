// Random presses on the action bar and taps on tiles through many turns of the sample battle against the
// computer, with the bar's and the handler's rules checked after every step.
#include "src/hud/UnitActionBar.h"

#include "gannet/label_nodes/GNLabelAtlas.h"
#include "service/util/Random.h"
#include "src/hud/GlobalHud.h"
#include "src/hud/NotificationManager.h"
#include "src/menus/Popup.h"
#include "src/menus/MenuButtonToggleSprite.h"
#include "src/object/Context.h"
#include "src/players/Player.h"
#include "src/players/TurnHandler.h"
#include "src/hud/FullscreenOverlay.h"
#include "src/units/Unit.h"
#include "src/util/PauseCounters.h"
#include "support/SampleLevelFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// Turns of each side: every unit's buttons many times over, within a shard's minute of the sanitized build,
// where each frame is drawn.
constexpr int kTurns = 6;
constexpr int kStepFrames = 6;
// An action's animations end well within this many frames.
constexpr int kSettleFrames = 600;

class ActionBarSoakTest : public kmtest::SampleLevelFixture {
protected:
    void TearDown() override {
        resetInputBlock();
        SampleLevelFixture::TearDown();
    }

    // Frames until no action holds the input, within a bound; a turn-change screen is played through.
    void settle() {
        TurnHandler* turns = battle->getTurnHandler();
        for (int frame = 0; frame < kSettleFrames && isInputBlocked(); ++frame) {
            if (turns->isPlayButtonShown()) {
                turns->getOverlay()->performTap();
            }
            // The shop offer of a price not covered waits for the player: declined.
            if (Popup* popup = NotificationManager::sharedInstance()->getTopPopup()) {
                popup->close();
            }
            runFrames(1);
        }
    }

    // The price a button shows; 0 without one.
    static int32_t priceOf(MenuButton* button) {
        auto* label = dynamic_cast<gannet::GNLabelAtlas*>(button->getChildByTag(UnitActionBar::kCostLabelTag));
        return label ? std::atoi(label->getString()) : 0;
    }

    // The interaction mode is off, or it is the tag of a button on the bar that is on.
    static void expectModeOfAToggledButton(Unit* unit, const std::string& step) {
        const int32_t mode = unit->getContext()->getInt("unit.interactionmode");
        if (mode == -1) {
            return;
        }
        bool found = false;
        for (MenuButton* button : GameScene::getGlobalHud()->getActionBarButtons()) {
            auto* toggle = dynamic_cast<MenuButtonToggleSprite*>(button);
            found = found || (toggle && toggle->isToggled() && toggle->getTag() == mode);
        }
        EXPECT_TRUE(found) << step << ": mode " << mode << " without its button on";
    }
};

TEST_F(ActionBarSoakTest, RandomPressesAndTapsKeepGoldModesAndInputInOrder) {
    ASSERT_NE(newBattle(101, setupOf(GameSetup::kSinglePlayer, 1, 2000)), nullptr);
    runBattle();
    runFrames(30);
    GlobalHud* hud = GameScene::getGlobalHud();
    ASSERT_NE(hud, nullptr);
    settle();
    ASSERT_FALSE(isInputBlocked()) << "the battle's start holds the input";
    // Gold for some paid presses, then refusals once it is spent.
    activePlayer()->setGold(600);
    mvutil::Random random(52);
    int32_t presses = 0;
    for (int turn = 0; turn < kTurns && getGameContext()->getInt("game.state") == 1; ++turn) {
        Player* side = activePlayer();
        ASSERT_NE(side, nullptr);
        ASSERT_FALSE(side->isComputer()) << "the computer plays its own turns";
        for (Unit* unit : side->getUnits()) {
            if (Unit::getUnitById(unit->getId()) != unit || unit->isDead() || !unit->getTile()) {
                continue;
            }
            const std::string step = "turn " + std::to_string(turn) + ", unit " + std::to_string(unit->getId());
            gannet::GNRetained<Unit> held(unit);
            unit->getContext()->setParent(side->getContext());
            if (getGameContext()->getObject("active.selection") != unit) {
                TaskData tapped(6, 0, 0);
                unit->sendTask(&tapped);
                runFrames(kStepFrames);
            }
            for (int press = 0; press < 3; ++press) {
                const std::vector<MenuButton*> buttons = hud->getActionBarButtons();
                if (buttons.empty() || getGameContext()->getObject("active.selection") != unit) {
                    break;
                }
                MenuButton* button = buttons[static_cast<size_t>(mvutil::randomInt(random, 0,
                                                                                  static_cast<int>(buttons.size()) - 1))];
                gannet::GNRetained<MenuButton> pressed(button);
                const int32_t price = priceOf(button);
                const int32_t before = side->getTotalGold();
                if (auto* toggle = dynamic_cast<MenuButtonToggleSprite*>(button)) {
                    toggle->activate();
                } else {
                    button->activate();
                }
                ++presses;
                const int32_t after = side->getTotalGold();
                EXPECT_GE(after, 0) << step;
                EXPECT_TRUE(after == before || before - after == price)
                    << step << ": button " << button->getTag() << " moved the gold from " << before << " to " << after
                    << " at a price of " << price;
                expectModeOfAToggledButton(unit, step);
                runFrames(kStepFrames);
            }
            // A tap on a random tile for the selection, and once more (a plan, then its walk or attack).
            if (getGameContext()->getObject("active.selection") == unit && !unit->isDead()) {
                const int32_t column = mvutil::randomInt(random, 0, 15);
                const int32_t row = mvutil::randomInt(random, 0, 11);
                for (int tap = 0; tap < 2; ++tap) {
                    TaskData tile(12, column, row);
                    unit->sendTask(&tile);
                    runFrames(kStepFrames);
                    settle();
                }
            }
            settle();
            EXPECT_FALSE(isInputBlocked()) << step << ": the input block is back at 0 between actions";
            if (getGameContext()->getInt("game.state") != 1) {
                break;
            }
        }
        if (auto* selected = dynamic_cast<Unit*>(getGameContext()->getObject("active.selection"))) {
            TaskData deselect(6, 0, 0);
            selected->sendTask(&deselect);
            runFrames(kStepFrames);
        }
        if (getGameContext()->getInt("game.state") != 1) {
            break;
        }
        // The computer's turn follows and ends itself.
        do {
            endTurn();
        } while (activePlayer() && activePlayer()->isComputer() && getGameContext()->getInt("game.state") == 1);
        settle();
    }
    EXPECT_GT(presses, 0);
}

} // namespace
