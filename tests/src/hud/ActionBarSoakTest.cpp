// Random presses on the action bar and taps on tiles through many turns of the sample battle against the
// computer, with the bar's and the handler's rules checked after every step.
#include "src/hud/UnitActionBar.h"

#include "gannet/label_nodes/GNLabelAtlas.h"
#include "service/util/Random.h"
#include "src/hud/CarrierWheel.h"
#include "src/hud/GlobalHud.h"
#include "src/hud/SelectionWheel.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/hud/NotificationManager.h"
#include "src/menus/Popup.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/players/Player.h"
#include "src/scenes/TurnHandler.h"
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
// where each frame is drawn. KM_ACTION_BAR_SOAK_TURNS asks for a longer run.
constexpr int kShortRunTurns = 14;
// Frames of a twentieth of a second: drawing each frame is most of the run's time, and the animations
// take as long in fewer frames.
constexpr double kFrameSeconds = 1.0 / 20.0;
constexpr int kStepFrames = 2;
// An action's animations end well within this many frames.
constexpr int kSettleFrames = 200;

int soakTurns() {
    const char* turns = std::getenv("KM_ACTION_BAR_SOAK_TURNS");
    return turns && std::atoi(turns) > 0 ? std::atoi(turns) : kShortRunTurns;
}

class ActionBarSoakTest : public kmtest::SampleLevelFixture {
protected:
    double frameSeconds() const override { return kFrameSeconds; }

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

    // At most one of the two wheels is open.
    static void expectOneWheelAtMost(const std::string& step) {
        GlobalHud* hud = GameScene::getGlobalHud();
        const CarrierWheel* carrierWheel = hud->getCarrierWheel();
        EXPECT_FALSE(GlobalHud::isSelectionWheelOpen() && carrierWheel && carrierWheel->isShown()) << step;
    }

    // A random button of the open selection wheel, pressed and released as a finger does; the gold stays.
    void pressWheelButton(mvutil::Random& random, Unit* unit, const std::string& step) {
        SelectionWheel* wheel = GameScene::getGlobalHud()->getSelectionWheel();
        if (!wheel || !wheel->isOpen()) {
            return;
        }
        std::vector<MenuButton*> buttons;
        for (const auto& [slot, slotButtons] : wheel->getButtonsBySlot()) {
            buttons.insert(buttons.end(), slotButtons.begin(), slotButtons.end());
        }
        if (buttons.empty()) {
            return;
        }
        gannet::GNRetained<SelectionWheel> held(wheel);
        MenuButton* button =
            buttons[static_cast<size_t>(mvutil::randomInt(random, 0, static_cast<int>(buttons.size()) - 1))];
        Player* side = unit->getPlayer();
        const int32_t before = side ? side->getTotalGold() : 0;
        wheel->onButtonPressed(button);
        wheel->onButtonReleased(button);
        ++wheelPresses;
        if (side) {
            EXPECT_EQ(side->getTotalGold(), before) << step << ": a wheel press costs nothing";
        }
        expectOneWheelAtMost(step);
    }

    // A random occupied tile of the map.
    static HexTile* occupiedTile(mvutil::Random& random) {
        HexMap* map = HexMap::currentMap;
        std::vector<HexTile*> occupied;
        for (int32_t column = 0; map && column < map->getWidth(); ++column) {
            for (int32_t row = 0; row < map->getHeight(); ++row) {
                HexTile* tile = map->getTileAt(column, row);
                if (tile && !tile->getUnits().empty()) {
                    occupied.push_back(tile);
                }
            }
        }
        return occupied.empty() ? nullptr
                                : occupied[static_cast<size_t>(
                                      mvutil::randomInt(random, 0, static_cast<int>(occupied.size()) - 1))];
    }

    int32_t wheelPresses = 0;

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
    const int turns = soakTurns();
    int playedTurns = 0;
    for (int turn = 0; turn < turns && getGameContext()->getInt("game.state") == 1; ++turn) {
        ++playedTurns;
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
            // The wheel asked for on a random occupied tile; one of its buttons pressed, or it is asked for
            // again, which closes it.
            if (getGameContext()->getObject("active.selection") == unit && !unit->isDead()) {
                if (HexTile* tile = occupiedTile(random)) {
                    Message wanted(kSelectionWheelWantedEvent, tile->getMapPositionX(), tile->getMapPositionY());
                    GameEventDispatcher::sharedInstance()->dispatchEvent(&wanted);
                    runFrames(kStepFrames * 3);
                    expectOneWheelAtMost(step);
                    if (mvutil::randomInt(random, 0, 3) > 0) {
                        pressWheelButton(random, unit, step);
                    } else if (GlobalHud::isSelectionWheelOpen()) {
                        GameEventDispatcher::sharedInstance()->dispatchEvent(&wanted);
                        EXPECT_FALSE(GlobalHud::isSelectionWheelOpen()) << step << ": asked twice, it closes";
                    }
                    runFrames(kStepFrames);
                    settle();
                    // A select entry may have moved the selection; the mode rule holds for the unit selected now.
                    if (auto* selected = dynamic_cast<Unit*>(getGameContext()->getObject("active.selection"))) {
                        expectModeOfAToggledButton(selected, step);
                    }
                }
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
    EXPECT_GT(wheelPresses, 0);
    RecordProperty("turns", playedTurns);
    RecordProperty("presses", presses);
    RecordProperty("wheelPresses", wheelPresses);
}

} // namespace
