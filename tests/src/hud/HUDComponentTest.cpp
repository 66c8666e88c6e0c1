// The overlay over every unit: its status panel's layout for each kind of unit, its bars, groups, bob and
// panel, and how it follows the unit's tasks and the battle's messages, on a map with the overlay's frames.
#include "src/hud/HUDComponent.h"

#include "gannet/label_nodes/GNLabelAtlas.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/combat/CombatRules.h"
#include "src/hud/GNColoredProgressTimer.h"
#include "src/map/FogOfWarLayer.h"
#include "src/map/HexTile.h"
#include "src/object/CombatTaskData.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/object/TaskData.h"
#include "src/object/TwoPlayerMessage.h"
#include "src/object/UnitTaskData.h"
#include "src/players/ActionRecorder.h"
#include "src/object/UnitMessage.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "support/DrawnOnBlack.h"
#include "support/LogCapture.h"
#include "support/MapFixture.h"
#include "support/PlaceholderHudFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

using kestrelmoor::HexTile;
using kestrelmoor::HUDComponent;
using kestrelmoor::TaskData;
using kestrelmoor::Unit;

namespace {

// A fragment of level data with no outer braces, handed to loadLevels in SetUp. Each type isolates
// one layout: gunner has fuel and an attack, rifle only an attack and no action points, flyer a
// countdown, ferry two cargo slots. hollow and dry carry maxima of 0, so a bar that divided by its
// maximum would show up in the health test. The ferry's transportableTemplateIds holds 1, the
// position of rifle in this list, so moving rifle means changing that number too.
constexpr const char* kHudTypes = R"(
  "tiles": [{"key": "grass", "baseCost": 1, "name": "Occupied", "attackModifier": 1, "defenseModifier": 1}],
  "units": {
    "categories": ["UNIT_CAT_LAND"],
    "stacking": [[true]],
    "types": [
      {"key": "gunner", "unitCategory": 0, "footprintSize": 1, "maxHealth": 100, "actionPoints": 3,
       "spriteName": "SpawnEntrance", "sightRange": 2,
       "components": [{"kind": "movement", "usesFuel": true, "maxFuel": 10, "costs": [["grass", 1]]},
                      {"kind": "attack", "baseDamage": 30, "maxRange": 2, "minRange": 1, "attackValue2": 9,
                       "attackValue3": 1, "damageFactors": {"UNIT_CAT_LAND": 1}}]},
      {"key": "rifle", "unitCategory": 0, "footprintSize": 1, "maxHealth": 100, "actionPoints": 0,
       "spriteName": "SpawnEntrance",
       "components": [{"kind": "attack", "baseDamage": 10, "maxRange": 1, "minRange": 1, "attackValue2": 9,
                       "attackValue3": 1, "damageFactors": {"UNIT_CAT_LAND": 1}}]},
      {"key": "flyer", "unitCategory": 0, "footprintSize": 1, "maxHealth": 100, "actionPoints": 4,
       "spriteName": "SpawnEntrance",
       "components": [{"kind": "movement", "costs": [["grass", 1]]}, {"kind": "airplane"}]},
      {"key": "ferry", "unitCategory": 0, "footprintSize": 1, "maxHealth": 100, "actionPoints": 4,
       "spriteName": "SpawnEntrance",
       "components": [{"kind": "transport", "capacity": 2, "transportableTemplateIds": [1]}]},
      {"key": "hollow", "unitCategory": 0, "footprintSize": 1, "maxHealth": 0, "spriteName": "SpawnEntrance"},
      {"key": "long", "unitCategory": 0, "footprintSize": 3, "maxHealth": 100, "spriteName": "SpawnEntrance"},
      {"key": "dry", "unitCategory": 0, "footprintSize": 1, "maxHealth": 100, "spriteName": "SpawnEntrance",
       "components": [{"kind": "movement", "usesFuel": true, "maxFuel": 0, "costs": [["grass", 1]]},
                      {"kind": "attack", "baseDamage": 10, "maxRange": 1, "minRange": 1, "attackValue2": 0,
                       "attackValue3": 1, "damageFactors": {"UNIT_CAT_LAND": 1}}]}
    ]
  })";
// Template ids are positions in the "types" array above, counted from 0. A type inserted in the
// middle shifts the ones after it, so append new types or renumber these constants together with
// the array.
constexpr int32_t kGunner = 0;
constexpr int32_t kRifle = 1;
constexpr int32_t kFlyer = 2;
constexpr int32_t kFerry = 3;
constexpr int32_t kHollow = 4;
constexpr int32_t kLong = 5;
constexpr int32_t kDry = 6;

// Gives every test a 5 by 5 map with two sides on it. The tests spawn units through the factory,
// push tasks or messages at them and read the overlay back through its getters. Animated changes
// need runFor between the task and the check; flags such as isPanelOpen or hasActed are read at
// once.
class HUDComponentTest : public kmtest::MapFixture {
protected:
    // The frames have to be registered before a unit is spawned, because the overlay picks up its
    // sprites while the unit is being made. The ASSERT ends SetUp early on failure, and the test
    // framework then skips the test body instead of running it on a half-built map.
    void SetUp() override {
        MapFixture::SetUp();
        // A recorder left by another test would replay on the turn messages sent here.
        kestrelmoor::ActionRecorder::purgeSharedInstance();
        ASSERT_TRUE(kmtest::registerPlaceholderHudFrames());
        const std::vector<std::string> rows = uniformRows(5, 5);
        loadLevels({{1, rows}}, groundLayer(rows), kGroundSheets, kHudTypes);
        std::tie(me, enemy) = setTwoSides(false);
        makeMap();
    }


    // An owner other than me is taken as side index 1. The default tile is (2, 2), so a test with
    // two units has to give the second one its own tile. The check is an EXPECT because a fatal
    // assertion cannot be used in a function that returns a value.
    Unit* spawnFor(kestrelmoor::Player* owner, int32_t templateId, int32_t column = 2, int32_t row = 2) {
        const int32_t index = owner == me ? 0 : 1;
        Unit* unit = kestrelmoor::UnitFactory::sharedInstance()->spawnUnit(Unit::nextUnitId(), templateId, index,
                                                                           column, row, 0, nullptr);
        EXPECT_NE(unit, nullptr);
        return unit;
    }

    // Gives null both when the unit has no component of that name and when the component is of
    // another class. Units from placeUnit in the submarine test have the overlay added by hand,
    // under this same name, so that the lookup works for them too.
    static HUDComponent* hudOf(Unit* unit) { return dynamic_cast<HUDComponent*>(unit->getComponentByName("hud")); }

    // The task lives on the stack and is gone when this returns. It carries two integers only;
    // tasks that name another unit are built in the tests as UnitTaskData or CombatTaskData.
    static void send(Unit* unit, int32_t taskId, int32_t param1 = 0, int32_t param2 = 0) {
        TaskData task(taskId, param1, param2);
        unit->sendTask(&task);
    }

    // Compares against the frame the cache holds under that name now, so it only makes sense while
    // the frame is still registered.
    static bool frameShown(gannet::GNSprite* sprite, const char* frame) {
        return sprite->isFrameDisplayed(gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame));
    }

    // An icon that was never made counts as not shown, the same as a hidden one. Where the
    // difference matters, a test has to check the getter for null itself.
    static bool iconShown(HUDComponent* hud, int32_t index) {
        gannet::GNSprite* icon = hud->getActionIcon(index);
        return icon && icon->isVisible();
    }

    // A marker can be gone in several ways: never made, detached, hidden or faded to nothing. All
    // of them count as not shown, so tests let time run before they expect a marker to be gone.
    static bool markerShown(HexTile* tile, HexTile::Marker marker) {
        gannet::GNSprite* sprite = tile->getMarkerSprite(marker);
        return sprite && sprite->getParent() && sprite->isVisible() && sprite->getOpacity() > 0;
    }

    // Shown and at full size once its actions ran.
    static bool groupShown(gannet::GNNode* group) { return group->isVisible() && group->getScaleX() > 0.99f; }

    // Side index 0, the side whose overlays show the full group. setComputer(true) on it is how
    // the tests switch to watching instead of playing.
    kmtest::TestPlayer* me = nullptr;
    kmtest::TestPlayer* enemy = nullptr;
};

// Each case spawns one unit, sends it the placed task to lay out the panel and then compares the
// panel's frame and one icon's x. The gunner appears twice because it has both icons, at 9 and at
// 33.
TEST_F(HUDComponentTest, TheStatusPanelLaysOutEachKindOfUnit) {
    const struct {
        const char* what;
        int32_t templateId;
        const char* panel;
        const char* icon; // "fuel", "ammo" or "countdown"
        float x;
    } cases[] = {
        {"fuel beside ammunition: the wide panel, fuel on the left", kGunner, "triangleExtention2", "fuel", 9},
        {"ammunition beside fuel on the right", kGunner, "triangleExtention2", "ammo", 33},
        {"ammunition alone: the narrow panel, in the middle", kRifle, "triangleExtention1", "ammo", 17},
        {"an aircraft's countdown on the left of the narrow panel", kFlyer, "triangleExtention1", "countdown", 11},
    };
    for (const auto& c : cases) {
        Unit* unit = spawnFor(me, c.templateId);
        // Only the flyer has this component. The 5 is set before the task so that the label has a
        // known text to be compared with below.
        if (unit->getAirplaneComponent()) {
            unit->getAirplaneComponent()->setPlaneTurns(5);
        }
        send(unit, kestrelmoor::kUnitPlacedTask);
        HUDComponent* hud = hudOf(unit);
        EXPECT_TRUE(frameShown(hud->getStatusPanel(), c.panel)) << c.what;
        const std::string icon = c.icon;
        // Any name other than "fuel" or "ammo" falls through to the countdown, so a new kind of
        // icon in the table needs its own branch here.
        gannet::GNSprite* placed =
            icon == "fuel" ? hud->getFuelIcon() : (icon == "ammo" ? hud->getAmmoIcon() : hud->getCountdownIcon());
        ASSERT_NE(placed, nullptr) << c.what;
        EXPECT_FLOAT_EQ(placed->getPositionX(), c.x) << c.what;
        if (icon == "countdown") {
            EXPECT_STREQ(hud->getPlaneTurnsLabel()->getString(), "5");
            // 11 + 9.2 = 20.2: the digits stand to the right of the icon, whose own x is 11.
            EXPECT_FLOAT_EQ(hud->getPlaneTurnsLabel()->getPositionX(), 11.0f + 8.0f * 1.15f);
        }
        // The next case spawns on the same default tile, so this unit has to go first.
        unit->removeFromParentAndCleanup(true);
    }
}

// The gunner's type has 3 action points and the rifle's has 0. For 0 the label is hidden
// altogether and does not show a "0".
TEST_F(HUDComponentTest, ActionPointDigitsShowOnlyForUnitsThatHaveActionPoints) {
    Unit* gunner = spawnFor(me, kGunner);
    send(gunner, kestrelmoor::kUnitPlacedTask);
    EXPECT_TRUE(hudOf(gunner)->getActionPointsLabel()->isVisible());
    EXPECT_STREQ(hudOf(gunner)->getActionPointsLabel()->getString(), "3");
    Unit* rifle = spawnFor(me, kRifle, 1, 1);
    send(rifle, kestrelmoor::kUnitPlacedTask);
    EXPECT_FALSE(hudOf(rifle)->getActionPointsLabel()->isVisible());
}

// The ferry holds 2 and carries one rifle: slot 0 is filled and pale, slot 1 is free and black,
// slot 2 lies beyond the capacity and is hidden.
TEST_F(HUDComponentTest, CargoSlotsShowTheLoadUpToTheCapacity) {
    Unit* ferry = spawnFor(me, kFerry);
    Unit* rifle = spawnFor(me, kRifle, 1, 1);
    // Loaded before the placed task, so that the refresh already finds the rifle aboard.
    ferry->getTransportComponent()->addUnit(rifle);
    send(ferry, kestrelmoor::kUnitPlacedTask);
    HUDComponent* hud = hudOf(ferry);
    const gannet::gnColor3B pale{255, 255, 213};
    const gannet::gnColor3B black{0, 0, 0};
    const struct {
        bool visible;
        gannet::gnColor3B colour;
    } slots[] = {{true, pale}, {true, black}, {false, pale}};
    // The third slot's sprite must exist even though the capacity is 2; it is only invisible. Its
    // colour in the table is therefore not compared.
    for (int32_t i = 0; i < 3; ++i) {
        gannet::GNSprite* slot = hud->getSlotIcon(i);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->isVisible(), slots[i].visible) << i;
        if (slots[i].visible) {
            // Red is 255 against 0 and blue 213 against 0, so either channel alone tells a filled
            // slot from a free one.
            EXPECT_EQ(slot->getColor().r, slots[i].colour.r) << i;
            EXPECT_EQ(slot->getColor().b, slots[i].colour.b) << i;
        }
    }
    // One column: centred around x 17, one slot width and a half point apart.
    EXPECT_FLOAT_EQ(hud->getSlotIcon(0)->getPositionX(), 17.0f + 4.0f - 4.25f);
    // The two slots come out at 16.75 and 25.25, with their midpoint at 21, which is the 17 + 4 of
    // the formula.
    EXPECT_FLOAT_EQ(hud->getSlotIcon(1)->getPositionX(), 17.0f + 4.0f - 4.25f + 8.5f);
}

// Two paths fill the bars, and each has its own smallest share: at 1 % health enabling gives 2 and
// the refresh gives 4. At 50 both give the true value, and at 0 neither lifts the bar, so a dead
// unit never looks alive.
TEST_F(HUDComponentTest, HealthBarsKeepASmallestVisibleShareAndNeverDivideByZero) {
    const struct {
        const char* what;
        int32_t templateId;
        int32_t health;
        float afterEnable, afterRefresh;
    } cases[] = {
        {"1 % health", kGunner, 1, 2.0f, 4.0f},
        {"half health", kGunner, 50, 50.0f, 50.0f},
        {"no health", kGunner, 0, 0.0f, 0.0f},
        {"a maximum of 0 from the level", kHollow, 0, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        Unit* unit = spawnFor(me, c.templateId);
        HUDComponent* hud = hudOf(unit);
        unit->setHealth(c.health);
        // Switching off and on makes enable fill the bars again from the health just set, before
        // any task reaches the overlay. That keeps its result apart from the one of the refresh
        // below.
        hud->disable();
        hud->enable();
        for (auto* bar : {hud->getHealthBar(), hud->getPreviewBar(), hud->getCompactHealthBar()}) {
            EXPECT_FLOAT_EQ(bar->getPercentage(), c.afterEnable) << c.what;
        }
        send(unit, kestrelmoor::kUnitPlacedTask);
        // Not the same three bars as above: the compact preview bar takes the place of the full
        // group's preview bar here.
        for (auto* bar : {hud->getHealthBar(), hud->getCompactPreviewBar(), hud->getCompactHealthBar()}) {
            EXPECT_FLOAT_EQ(bar->getPercentage(), c.afterRefresh) << c.what;
        }
        unit->removeFromParentAndCleanup(true);
    }
    // Fuel and ammunition of a maximum of 0 from the level: empty black bars, not a division.
    Unit* dry = spawnFor(me, kDry);
    send(dry, kestrelmoor::kUnitPlacedTask);
    ASSERT_NE(hudOf(dry)->getFuelIcon(), nullptr);
    // A division of 0 by 0 would give NaN, which equals nothing, so the exact comparison with 0
    // would fail on it.
    for (kestrelmoor::GNColoredProgressTimer* bar : {hudOf(dry)->getFuelBar(), hudOf(dry)->getAmmoBar()}) {
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getPercentage(), 0.0f);
    }
}

// Which group shows depends on the unit's side, not on its type: both units are gunners. The
// groups are read without running time, so the choice must already be in effect when the task
// returns.
TEST_F(HUDComponentTest, TheOwnSideSeesTheFullGroupAndTheOthersTheCompactOne) {
    Unit* mine = spawnFor(me, kGunner);
    Unit* theirs = spawnFor(enemy, kGunner, 3, 3);
    send(mine, kestrelmoor::kUnitPlacedTask);
    send(theirs, kestrelmoor::kUnitPlacedTask);
    EXPECT_FALSE(hudOf(mine)->isCompactShown());
    EXPECT_TRUE(groupShown(hudOf(mine)->getFullGroup()));
    EXPECT_FALSE(hudOf(mine)->getCompactGroup()->isVisible());
    EXPECT_TRUE(hudOf(theirs)->isCompactShown());
    EXPECT_TRUE(groupShown(hudOf(theirs)->getCompactGroup()));
    EXPECT_FALSE(hudOf(theirs)->getFullGroup()->isVisible());

    // Not on the map, or while suppressed, nothing shows.
    HUDComponent* hud = hudOf(mine);
    // The overlay is hidden first, so that a visible group afterwards could only come from the
    // showOverlay call under test. The same is done again below, after enable and before the
    // cutscene starts.
    hud->hideOverlay(0.0f);
    hud->disable();
    hud->showOverlay(0.0f);
    EXPECT_FALSE(hud->getFullGroup()->isVisible());
    hud->enable();
    hud->hideOverlay(0.0f);
    kestrelmoor::Message cutscene(kestrelmoor::kSequenceStartsEvent, 0, 0);
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&cutscene);
    hud->showOverlay(0.0f);
    EXPECT_FALSE(hud->getFullGroup()->isVisible());
    // No showOverlay follows this message: the end of the cutscene has to bring the group back by
    // itself, and the short run lets it reach full size.
    kestrelmoor::Message over(kestrelmoor::kSequenceEndsEvent, 0, 0);
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&over);
    runFor(0.2f);
    EXPECT_TRUE(groupShown(hud->getFullGroup()));
}

TEST_F(HUDComponentTest, ThePanelOpensOnceAndTheBobLiftsTheFullGroup) {
    Unit* unit = spawnFor(me, kGunner);
    HUDComponent* hud = hudOf(unit);
    EXPECT_FALSE(hud->isPanelOpen());
    EXPECT_FALSE(hud->getStatusPanel()->isVisible());
    hud->openStatusPanel(0.08f);
    // The count of running actions stands in for the animation. If the second open started another
    // one, the number would rise above this.
    const uint32_t running = hud->getStatusPanel()->numberOfRunningActions();
    hud->openStatusPanel(0.08f);
    EXPECT_EQ(hud->getStatusPanel()->numberOfRunningActions(), running) << "a second open does nothing";
    runFor(0.5f);
    EXPECT_TRUE(hud->getStatusPanel()->isVisible());
    EXPECT_FLOAT_EQ(hud->getStatusPanel()->getScaleY(), 1.0f);
    // With a duration of 0 the panel must be hidden at once, without any time running in between.
    hud->closeStatusPanel(0.0f);
    EXPECT_FALSE(hud->getStatusPanel()->isVisible());
    hud->closeStatusPanel(0.08f);
    EXPECT_EQ(hud->getStatusPanel()->numberOfRunningActions(), 0u) << "closing a closed panel does nothing";

    // Task 1 started the bob: up by a fifth of the triangle in a second, back in the next.
    ASSERT_TRUE(hud->isBobbing());
    const float rest = hud->getRestHeight();
    // The bob has been swinging through the half second above, so its phase is unknown. Stopping
    // sets the group back to its rest height and starting again puts the top of the swing exactly
    // one second away.
    hud->stopBobbing(false);
    hud->startBobbing();
    runFor(1.0f);
    // 20 * 0.2 = 4 points above the rest height; the 0.1 allows for the top not falling exactly on
    // a step of the clock.
    EXPECT_NEAR(hud->getFullGroup()->getPositionY(), rest + 20.0f * 0.2f, 0.1f);
    hud->stopBobbing(false);
    EXPECT_FLOAT_EQ(hud->getFullGroup()->getPositionY(), rest);
    // Time runs on after the stop because an action left behind would only show by moving the
    // group again.
    runFor(0.5f);
    EXPECT_FLOAT_EQ(hud->getFullGroup()->getPositionY(), rest) << "stopped";
}

// With me played by the computer, the selection and target tasks must leave the flag, the panel,
// the groups, the icons and the tile's markers as they were. Two things still have to get through:
// the refresh of the bars and the clean-up after an attack.
TEST_F(HUDComponentTest, WhileAnotherSideIsWatchedTargetTasksChangeNothing) {
    Unit* unit = spawnFor(me, kGunner);
    Unit* selected = spawnFor(me, kRifle, 1, 1);
    // A selected unit is supplied so that the handlers do not stay quiet merely because nothing is
    // selected.
    kestrelmoor::getGameContext()->setObject("active.selection", selected);
    me->setComputer(true);
    HUDComponent* hud = hudOf(unit);
    HexTile* tile = unit->getTile();
    const int32_t observed[] = {kestrelmoor::kSelectedTask,         kestrelmoor::kUnselectedTask,
                                kestrelmoor::kMarkAttackTargetTask, kestrelmoor::kRemoveMarksTask,
                                kestrelmoor::kMarkSupplyTargetTask, kestrelmoor::kUnmarkSupplyTargetTask,
                                kestrelmoor::kMarkInteractionTargetTask, kestrelmoor::kUnmarkInteractionTargetTask,
                                kestrelmoor::kMarkLoadTargetTask,   kestrelmoor::kUnmarkLoadTargetTask};
    // Set beforehand so that an unmark task which got through would be seen clearing it. A mark
    // task that got through would show in the icons or markers instead.
    unit->setTargetMarked(true);
    for (const int32_t taskId : observed) {
        // Both values of the first parameter are tried, as the mark tasks act differently on 0 and
        // 1.
        for (const int32_t first : {0, 1}) {
            send(unit, taskId, first, 0);
            runFor(0.5f);
            EXPECT_TRUE(unit->isTargetMarked()) << taskId;
            EXPECT_FALSE(hud->isPanelOpen()) << taskId;
            EXPECT_TRUE(groupShown(hud->getFullGroup())) << taskId;
            for (int32_t icon = 0; icon < HUDComponent::kActionIconCount; ++icon) {
                EXPECT_FALSE(iconShown(hud, icon)) << taskId << " icon " << icon;
            }
            EXPECT_FALSE(markerShown(tile, HexTile::Marker::Target)) << taskId;
            EXPECT_FALSE(markerShown(tile, HexTile::Marker::Supply)) << taskId;
        }
    }
    // A refresh still follows the unit, and an attack's end still takes its marker away.
    unit->setHealth(30);
    send(unit, kestrelmoor::kUnitPlacedTask);
    EXPECT_FLOAT_EQ(hud->getHealthBar()->getPercentage(), 30.0f);
    // The marker is put on the tile outside observer mode and seen to be there, then the mode is
    // switched back on. The removal below is thus tested while watching, and cannot pass only
    // because no marker was ever shown.
    me->setComputer(false);
    tile->addMarker(11);
    runFor(0.5f);
    ASSERT_TRUE(markerShown(tile, HexTile::Marker::Target));
    me->setComputer(true);
    // The unit stands here as the target, with the rifle as the attacker. The plain send helper
    // has no room for the two units, hence the explicit task.
    kestrelmoor::CombatTaskData over(kestrelmoor::kCombatOverTask, selected, unit, false, false);
    unit->sendTask(&over);
    runFor(0.5f);
    EXPECT_FALSE(markerShown(tile, HexTile::Marker::Target));
    EXPECT_TRUE(hud->hasActed());
}

// Three things decide the outcome: the side of the unit, whether a replay runs, and whether the
// tile was hidden or revealed. Outside a replay the active side keeps its overlays in the fog, and
// a reveal leaves a hidden overlay alone.
TEST_F(HUDComponentTest, TheFogHidesOverlaysOfOtherSidesOrInAReplayOnly) {
    Unit* mine = spawnFor(me, kGunner);
    Unit* theirs = spawnFor(enemy, kGunner, 3, 3);
    const float seconds = 0.1f;
    const struct {
        const char* what;
        Unit* unit;
        bool replay;
        int32_t taskId;
        bool shownAfter;
    } cases[] = {
        {"the active side's unit keeps its overlay", mine, false, kestrelmoor::kBecameHiddenTask, true},
        {"another side's unit loses it", theirs, false, kestrelmoor::kBecameHiddenTask, false},
        {"in a replay the active side's unit loses it too", mine, true, kestrelmoor::kBecameHiddenTask, false},
        {"a reveal outside a replay shows nothing", theirs, false, kestrelmoor::kBecameVisibleTask, false},
        {"a reveal in a replay shows it", theirs, true, kestrelmoor::kBecameVisibleTask, true},
    };
    kestrelmoor::GameEventDispatcher* dispatcher = kestrelmoor::GameEventDispatcher::sharedInstance();
    for (const auto& c : cases) {
        HUDComponent* hud = hudOf(c.unit);
        if (c.replay) {
            kestrelmoor::TwoPlayerMessage replay(kestrelmoor::kReplayStartsEvent, 0, 0, me, enemy);
            dispatcher->dispatchEvent(&replay);
        }
        // Each case starts from the opposite of what its task could bring about: hidden before a
        // reveal, shown before a hiding. A task that does nothing then leaves a state that can be
        // told apart.
        if (c.taskId == kestrelmoor::kBecameVisibleTask) {
            hud->hideOverlay(0.0f);
        } else {
            hud->showOverlay(0.0f);
        }
        // The duration is a float packed into the integer parameter. At 0.1 seconds it is well
        // over within the 0.3 that run next.
        send(c.unit, c.taskId, kestrelmoor::taskParamFromFloat(seconds), 0);
        runFor(0.3f);
        // Asked after the task and not before, so that the check follows whichever group the
        // overlay uses at that moment.
        gannet::GNNode* group = hud->isCompactShown() ? hud->getCompactGroup() : hud->getFullGroup();
        EXPECT_EQ(groupShown(group), c.shownAfter) << c.what;
        // Sent after every case, replay or not, so that no replay state carries over into the next
        // row.
        kestrelmoor::Message finished(kestrelmoor::kReplayFinishedEvent, 0, 0);
        dispatcher->dispatchEvent(&finished);
    }
}

// The long unit covers three tiles in a line, and a surface unit is put on one of them. An area
// mark must cover the unit's own tile in both cases, and the shared tile only when the second
// parameter says the attack reaches both.
TEST_F(HUDComponentTest, AnAreaMarkOnATwoTileSubmarineSkipsTilesUnderSurfaceUnits) {
    const struct {
        const char* what;
        int32_t reachesBoth;
        bool markedUnderShip;
    } cases[] = {{"the surface unit keeps its tile clear", 0, false}, {"unless the attack reaches both", 1, true}};
    for (const auto& c : cases) {
        kmtest::TestUnit* submarine = placeUnit(kLong, enemy, 2, 2, 6, 0);
        // These units come from placeUnit and not from the factory, so the overlay is attached
        // here by hand.
        submarine->addComponent(HUDComponent::create(submarine, 0, "hud"));
        std::vector<HexTile*> line = map->getLineTiles(submarine->getTile(), 1, 0, true);
        ASSERT_EQ(line.size(), 3u);
        // The submarine's own tile first, then one the ship covers.
        std::stable_partition(line.begin(), line.end(), [&](HexTile* tile) { return tile == submarine->getTile(); });
        // After the partition line[0] is the submarine's own tile, so line[1] is another tile of
        // its footprint and the ship does not land on the one checked first.
        kmtest::TestUnit* ship = placeUnit(kRifle, enemy, line[1]->getMapPositionX(), line[1]->getMapPositionY());
        send(submarine, kestrelmoor::kMarkAttackTargetTask, 1, c.reachesBoth);
        runFor(0.5f);
        EXPECT_TRUE(markerShown(line[0], HexTile::Marker::Target)) << c.what;
        EXPECT_EQ(markerShown(line[1], HexTile::Marker::Target), c.markedUnderShip) << c.what;
        // The removal clears the shared tile whether or not it was marked, so both cases end
        // without a marker there.
        send(submarine, kestrelmoor::kRemoveMarksTask, 1, 0);
        runFor(0.5f);
        EXPECT_FALSE(markerShown(line[1], HexTile::Marker::Target)) << c.what;
        // The second case uses the same tiles again. Each unit is therefore taken off its tile
        // before it leaves the scene, or the tile would still list it.
        for (kmtest::TestUnit* unit : {submarine, ship}) {
            unit->getTile()->removeUnit(unit);
            unit->cleanup();
            unit->removeFromParentAndCleanup(true);
        }
    }
}

// Walks one unit through two selections. After the first it has not acted, so the bob goes on when
// it is deselected; in the second it starts a move, and the deselection then stops the bob.
TEST_F(HUDComponentTest, SelectionMarksTheTileOpensThePanelAndADeselectionAfterActingStopsTheBob) {
    Unit* unit = spawnFor(me, kGunner);
    HUDComponent* hud = hudOf(unit);
    HexTile* tile = unit->getTile();
    // The selection is recorded in the context before the task is sent, so that the context
    // already names this unit when the overlay handles the task.
    kestrelmoor::getGameContext()->setObject("active.selection", unit);
    send(unit, kestrelmoor::kSelectedTask);
    runFor(0.5f);
    EXPECT_TRUE(hud->isPanelOpen());
    EXPECT_TRUE(hud->isBobbing());
    EXPECT_TRUE(markerShown(tile, HexTile::Marker::Path)) << "marker 2";
    EXPECT_TRUE(markerShown(tile, HexTile::Marker::UnitSelector)) << "marker 5";

    send(unit, kestrelmoor::kUnselectedTask);
    runFor(0.5f);
    EXPECT_FALSE(hud->isPanelOpen());
    EXPECT_TRUE(hud->isBobbing()) << "it has not acted yet";
    EXPECT_FALSE(markerShown(tile, HexTile::Marker::Path));
    EXPECT_FALSE(markerShown(tile, HexTile::Marker::UnitSelector));

    send(unit, kestrelmoor::kSelectedTask);
    send(unit, kestrelmoor::kMoveStartedTask);
    send(unit, kestrelmoor::kUnselectedTask);
    EXPECT_FALSE(hud->isBobbing());
    // The restart does two things: it sets the bob going and clears the acted flag, so a later
    // deselection would not stop it again.
    send(unit, kestrelmoor::kRestartBobTask);
    EXPECT_TRUE(hud->isBobbing());
    EXPECT_FALSE(hud->hasActed());
}

// The alert can be raised by a task or by the refresh of a unit without fuel. In both cases the
// side and a running cutscene have the last word.
TEST_F(HUDComponentTest, TheLowSupplyAlertShowsOnlyForTheActiveSideOutsideCutscenes) {
    Unit* mine = spawnFor(me, kGunner);
    Unit* theirs = spawnFor(enemy, kGunner, 3, 3);
    send(mine, kestrelmoor::kShowWarningTask);
    send(theirs, kestrelmoor::kShowWarningTask);
    EXPECT_TRUE(iconShown(hudOf(mine), HUDComponent::kAlertIcon));
    EXPECT_FALSE(iconShown(hudOf(theirs), HUDComponent::kAlertIcon));
    send(mine, kestrelmoor::kHideWarningTask);
    // The icon shows at once but takes time to go, which is why only the hiding is given time to
    // run.
    runFor(0.5f);
    EXPECT_FALSE(iconShown(hudOf(mine), HUDComponent::kAlertIcon));

    // Out of fuel: the refresh raises the alert itself, a cutscene takes it down and keeps it down.
    mine->setFuel(0);
    send(mine, kestrelmoor::kUnitPlacedTask);
    EXPECT_TRUE(iconShown(hudOf(mine), HUDComponent::kAlertIcon));
    kestrelmoor::Message cutscene(kestrelmoor::kSequenceStartsEvent, 0, 0);
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&cutscene);
    runFor(0.5f);
    EXPECT_FALSE(iconShown(hudOf(mine), HUDComponent::kAlertIcon));
    // A request made during the cutscene must not show the icon. When the cutscene ends the alert
    // returns without another task, as the unit is still out of fuel.
    send(mine, kestrelmoor::kShowWarningTask);
    EXPECT_FALSE(iconShown(hudOf(mine), HUDComponent::kAlertIcon));
    kestrelmoor::Message over(kestrelmoor::kSequenceEndsEvent, 0, 0);
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&over);
    EXPECT_TRUE(iconShown(hudOf(mine), HUDComponent::kAlertIcon));
}

// While the offer stands, the unit counts as a marked target and switches to the compact group,
// although it belongs to the active side. The end has to undo both, not just the icon.
TEST_F(HUDComponentTest, ASupplyOfferShowsTheSuppliersIconAndItsEndTheAlertAgain) {
    Unit* unit = spawnFor(me, kGunner);
    Unit* supplier = spawnFor(me, kRifle, 1, 1);
    HUDComponent* hud = hudOf(unit);
    kestrelmoor::UnitTaskData offer(kestrelmoor::kMarkSupplyTargetTask, supplier, 0, 0);
    unit->sendTask(&offer);
    EXPECT_TRUE(iconShown(hud, HUDComponent::kSupplyIcon));
    EXPECT_TRUE(unit->isTargetMarked());
    EXPECT_TRUE(hud->isCompactShown());
    // The fuel runs out while the supply icon is up, so the alert seen after the end can only come
    // from the check the end task makes.
    unit->setFuel(0);
    kestrelmoor::UnitTaskData end(kestrelmoor::kUnmarkSupplyTargetTask, supplier, 0, 0);
    unit->sendTask(&end);
    runFor(0.5f);
    EXPECT_FALSE(iconShown(hud, HUDComponent::kSupplyIcon));
    EXPECT_TRUE(iconShown(hud, HUDComponent::kAlertIcon)) << "low on fuel";
    EXPECT_FALSE(unit->isTargetMarked());
    EXPECT_FALSE(hud->isCompactShown());
}

TEST_F(HUDComponentTest, MissingFramesAreLeftOutWithOneLogLineAndTheOverlayStillWorks) {
    gannet::GNSpriteFrameCache* cache = gannet::GNSpriteFrameCache::sharedSpriteFrameCache();
    // Removed before the unit is spawned, since the overlay looks its frames up at that point.
    // Later removals would not leave any part out.
    for (const char* name : {"wing", "triangleExtention2", "iconAlertActive"}) {
        cache->removeSpriteFrameByName(name);
    }
    kmtest::LogCapture log;
    Unit* unit = spawnFor(me, kGunner);
    const std::string logged = log.take();
    // One line lists the names in the order the overlay asks for them, not the order of removal
    // above. "wing" appears twice because two parts use that frame.
    EXPECT_NE(logged.find("left out of the overlay: triangleExtention2, wing, wing, iconAlertActive"),
              std::string::npos)
        << logged;
    HUDComponent* hud = hudOf(unit);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->getStatusPanel(), nullptr);
    EXPECT_EQ(hud->getActionIcon(HUDComponent::kAlertIcon), nullptr);
    // Every operation on the missing parts passes over them.
    unit->setFuel(0);
    send(unit, kestrelmoor::kUnitPlacedTask);
    hud->openStatusPanel(0.08f);
    hud->closeStatusPanel(0.08f);
    send(unit, kestrelmoor::kShowWarningTask);
    runFor(0.5f);
    // The fuel icon is still made although the panel it belongs with is missing: one lost frame
    // must not take other parts with it.
    EXPECT_NE(hud->getFuelIcon(), nullptr);
    EXPECT_TRUE(groupShown(hud->getFullGroup()));
}

TEST_F(HUDComponentTest, TurnsAndSelectionChangesSwitchGroupsAndShowOrHideTheOverlay) {
    Unit* mine = spawnFor(me, kGunner);
    Unit* other = spawnFor(me, kRifle, 1, 1);
    HUDComponent* hud = hudOf(mine);
    kestrelmoor::GameEventDispatcher* dispatcher = kestrelmoor::GameEventDispatcher::sharedInstance();
    // Looked up on each call, because the turn messages below switch the overlay between its two
    // groups.
    const auto current = [hud] { return hud->isCompactShown() ? hud->getCompactGroup() : hud->getFullGroup(); };

    // A turn: the own side's overlay full and bobbing, afresh; the others' compact.
    send(mine, kestrelmoor::kMoveStartedTask);
    ASSERT_TRUE(hud->hasActed());
    kestrelmoor::PlayerMessage theirTurn(kestrelmoor::kTurnBeginsEvent, 0, 1, enemy);
    dispatcher->dispatchEvent(&theirTurn);
    EXPECT_TRUE(hud->isCompactShown());
    kestrelmoor::PlayerMessage myTurn(kestrelmoor::kTurnBeginsEvent, 0, 1, me);
    dispatcher->dispatchEvent(&myTurn);
    runFor(0.3f);
    EXPECT_FALSE(hud->isCompactShown());
    EXPECT_TRUE(hud->isBobbing());
    EXPECT_FALSE(hud->hasActed());
    EXPECT_TRUE(groupShown(current()));

    const struct {
        const char* what;
        Unit* selection;
        int32_t first;
        bool attackTarget;
        bool shownAfter;
    } changes[] = {
        {"another unit selected", other, 0, false, false},
        {"nothing selected", nullptr, 0, false, true},
        {"another unit selected while this one is its target", other, 0, true, true},
        {"this unit selected", mine, 0, false, true},
        {"a deselection by a tap with flag 1 shows nothing", nullptr, 1, false, false},
    };
    for (const auto& change : changes) {
        hud->hideOverlay(0.0f);
        // The last row starts hidden, since it has to prove that a deselection with flag 1 does
        // not bring the overlay back. The other rows start shown, so for them true means the
        // overlay was kept.
        if (change.selection != nullptr || change.first != 1) {
            hud->showOverlay(0.0f);
        }
        // The mark has to be there before the selection message arrives: it is what keeps the
        // overlay up while another unit is selected. It is taken away again below so that the next
        // row starts unmarked.
        if (change.attackTarget) {
            send(mine, kestrelmoor::kMarkAttackTargetTask, 0, 0);
        }
        kestrelmoor::UnitMessage selection(kestrelmoor::kSelectionChangedEvent, change.first, 0, change.selection);
        dispatcher->dispatchEvent(&selection);
        runFor(0.3f);
        EXPECT_EQ(groupShown(current()), change.shownAfter) << change.what;
        if (change.attackTarget) {
            send(mine, kestrelmoor::kRemoveMarksTask, 1, 0);
        }
    }

    // The selection wheel closes the selected unit's panel while it is open.
    kestrelmoor::getGameContext()->setObject("active.selection", mine);
    // The selection is entered in the shared context and in the unit's own, so both name this unit
    // when the wheel messages arrive.
    mine->getContext()->setObject("active.selection", mine);
    hud->openStatusPanel(0.0f);
    kestrelmoor::Message opened(kestrelmoor::kWheelOpenedEvent, 0, 0);
    dispatcher->dispatchEvent(&opened);
    EXPECT_FALSE(hud->isPanelOpen());
    kestrelmoor::Message closed(kestrelmoor::kWheelClosedEvent, 0, 0);
    dispatcher->dispatchEvent(&closed);
    EXPECT_TRUE(hud->isPanelOpen());
}

// The green and red pixels of the drawn frame on the overlay's bar row.
struct BarPixels {
    int green = 0;
    int red = 0;
    // The widest span in a single row, from its first green pixel to its last with any gap
    // included; green above is the sum over the whole picture.
    int greenWidth = 0;
};

// Checks the bars by what is drawn instead of by their percentages. The whole picture is counted,
// not one unit's overlay, so a test has to hide other overlays with a bar first.
class HUDComponentPictureTest : public HUDComponentTest {
protected:
    BarPixels countBarPixels() {
        // The fog layer would be drawn into the picture and could change the colours, and the
        // green is matched exactly.
        map->getFogLayer()->setVisible(false);
        const std::vector<uint8_t> pixels = kmtest::drawnOnBlack(scene.get());
        const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSizeInPixels();
        const auto width = static_cast<int>(window.width);
        const auto height = static_cast<int>(window.height);
        BarPixels counted;
        int widest = 0;
        for (int y = 0; y < height; ++y) {
            // A row without green keeps these start values and gives -1 - width + 1 = -width,
            // which never beats the 0 in widest.
            int left = width;
            int right = -1;
            for (int x = 0; x < width; ++x) {
                // Four bytes to a pixel, row after row. The casts make the offset a size_t from
                // the start, so it is not computed in int.
                const uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
                // Only the bar's pure green counts, so blended edge pixels are left out of the
                // width. Red is matched by a range, which also takes in slightly darker shades.
                if (p[0] == 125 && p[1] == 197 && p[2] == 1) {
                    ++counted.green;
                    left = std::min(left, x);
                    right = std::max(right, x);
                } else if (p[0] > 200 && p[1] < 30 && p[2] < 30) {
                    ++counted.red;
                }
            }
            widest = std::max(widest, right - left + 1);
        }
        counted.greenWidth = widest;
        return counted;
    }
};

TEST_F(HUDComponentPictureTest, TheGreenBarCoversTheHealthShareAndAFatalPreviewBlinksRed) {
    Unit* target = spawnFor(enemy, kRifle, 2, 2);
    Unit* attacker = spawnFor(me, kGunner, 2, 1);
    // The attacker's own overlay has a green bar too, which would be counted along with the
    // target's.
    hudOf(attacker)->hideOverlay(0.0f);
    HUDComponent* hud = hudOf(target);
    send(target, kestrelmoor::kUnitPlacedTask);
    // The width at full health is measured and not assumed, so the test does not depend on the
    // scale of the map. If it were 40 pixels, 25 % health would have to give 10, give or take 1.5.
    const int fullWidth = countBarPixels().greenWidth;
    ASSERT_GT(fullWidth, 4);
    for (const int32_t health : {75, 50, 25}) {
        target->setHealth(health);
        send(target, kestrelmoor::kUnitPlacedTask);
        EXPECT_NEAR(countBarPixels().greenWidth, fullWidth * health / 100.0, 1.5) << health;
    }

    // Worked out while the target still has the 25 health left by the loop. Setting its health to
    // exactly this damage makes the predicted hit fatal, so no green share may remain.
    const int32_t damage = kestrelmoor::calculateDamageWithHealthLoss(attacker, target, false, false, 0, true);
    ASSERT_GT(damage, 0);
    target->setHealth(damage);
    send(target, kestrelmoor::kUnitPlacedTask);
    kestrelmoor::CombatTaskData preview(kestrelmoor::kShowPredictionTask, attacker, target, false, false);
    target->sendTask(&preview);
    ASSERT_TRUE(hud->isDamagePreviewShown());
    const BarPixels previewed = countBarPixels();
    EXPECT_EQ(previewed.green, 0);
    EXPECT_GT(previewed.red, 0);
    // One second takes the blink from red to black and the next takes it back, so red is back
    // after two seconds in all.
    runFor(1.0f);
    EXPECT_EQ(countBarPixels().red, 0) << "blinked to black";
    runFor(1.0f);
    EXPECT_GT(countBarPixels().red, 0) << "and back";

    // In observer mode the end clears the flag but leaves the bars.
    me->setComputer(true);
    send(target, kestrelmoor::kHidePredictionTask);
    EXPECT_FALSE(hud->isDamagePreviewShown());
    EXPECT_EQ(countBarPixels().green, 0);
    me->setComputer(false);
    // The flag is already cleared at this point, yet the same task must still restore the bars
    // once the side is no longer watched. A shortcut that returned early on a cleared flag would
    // leave them red.
    send(target, kestrelmoor::kHidePredictionTask);
    const BarPixels restored = countBarPixels();
    EXPECT_GT(restored.green, 0);
    EXPECT_EQ(restored.red, 0);
}

} // namespace
