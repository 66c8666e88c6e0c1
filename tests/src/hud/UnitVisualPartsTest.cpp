// The visual parts the unit factory attaches: which a unit gets, the overlay's target marks and warning,
// the gold display, the map selection's first tap, the faction flag following the fog, and the draw order
// following the layer.
#include "src/hud/HUDComponent.h"

#include "gannet/base/GNArray.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "src/hud/FractionFlag.h"
#include "src/hud/GoldAnimation.h"
#include "src/menus/NumberLabel.h"
#include "src/object/Context.h"
#include "src/object/Integer.h"
#include "src/map/HandleNewMapSelection.h"
#include "src/map/HexTile.h"
#include "src/object/BaseVisualComponent.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/UnitSorageTaskData.h"
#include "src/units/UnitSaveData.h"
#include "src/units/Unit.h"
#include "src/units/GameQueries.h"
#include "src/object/UnitInteractionTaskData.h"
#include "support/LogCapture.h"
#include "support/ComponentTaskLog.h"
#include "support/UnitViewFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using kestrelmoor::HexTile;
using kestrelmoor::TaskData;
using kestrelmoor::Unit;

namespace {

// Spawns units through the factory and talks to their parts by tasks. A part's reaction is read
// from its nodes, from the tile or from the unit.
class UnitVisualPartsTest : public kmtest::UnitViewFixture {
protected:
    // The task lives on the stack, so it is gone when this returns. Amounts and times in seconds
    // are floats packed into the integer parameters with taskParamFromFloat.
    static void send(Unit* unit, int32_t taskId, int32_t param1 = 0, int32_t param2 = 0) {
        TaskData task(taskId, param1, param2);
        unit->sendTask(&task);
    }
};

TEST_F(UnitVisualPartsTest, EveryUnitGetsItsOverlayAndDeathPartsAndStandsUpright) {
    // Registered before the first spawn, because the factory decides about the death animation
    // while it builds the unit. The wreck then gets one and the tank still gets none.
    addTestDeathAnimation();
    Unit* tank = spawn(kViewTank);
    for (const char* name : {"drawable", "hud", "UnitDeath"}) {
        EXPECT_NE(tank->getComponentByName(name), nullptr) << name;
    }
    EXPECT_EQ(tank->getComponentByName("DeathAnimation"), nullptr) << "no animation record";
    EXPECT_EQ(tank->getComponentByName("fraction_flag"), nullptr) << "not a stationary supplier";
    EXPECT_EQ(tank->getComponentByName("spriteTile"), nullptr);
    // The unit is turned by -10 degrees against the map's own turn.
    EXPECT_FLOAT_EQ(tank->getRotation(), -10.0f) << "upright on the turned map";
    EXPECT_NE(spawn(kViewWreck, 0, 1)->getComponentByName("DeathAnimation"), nullptr);
}

TEST_F(UnitVisualPartsTest, TheSpritesPlacementGoesIntoTheSaveRecordAndBack) {
    Unit* tank = spawn(kViewTank);
    kestrelmoor::UnitSaveData restored;
    // The values differ from each other and one is negative, so swapped fields or a lost sign
    // would show up.
    restored.drawableValue = 30.0f;
    restored.drawableInt1 = 4;
    restored.drawableInt2 = -6;
    kestrelmoor::UnitSorageTaskData apply(kestrelmoor::kApplySaveDataTask, &restored);
    tank->sendTask(&apply);
    gannet::GNSprite* sprite = tank->getDrawable()->getSprite();
    EXPECT_FLOAT_EQ(sprite->getRotation(), 30.0f);
    // The stored integers are offsets from the centre of the unit, not positions: 4 to the right
    // and 6 down.
    EXPECT_FLOAT_EQ(sprite->getPositionX(), tank->getContentSize().width * 0.5f + 4.0f);
    EXPECT_FLOAT_EQ(sprite->getPositionY(), tank->getContentSize().height * 0.5f - 6.0f);
    // The highlight's rotation includes the unit's -10 degrees: 30 - 10 = 20.
    EXPECT_FLOAT_EQ(tank->getDrawable()->getHighlightSprite()->getRotation(), 20.0f);

    // A fresh record, so the values found in it can only have come from the unit and not from the
    // record that was applied.
    kestrelmoor::UnitSaveData saved;
    kestrelmoor::UnitSorageTaskData write(kestrelmoor::kWriteSaveDataTask, &saved);
    tank->sendTask(&write);
    EXPECT_EQ(saved.drawableValue, 30.0f);
    EXPECT_EQ(saved.drawableInt1, 4);
    EXPECT_EQ(saved.drawableInt2, -6);
}

// The overlay's own nodes, icons and warning are covered by HUDComponentTest, which has their frames.
TEST_F(UnitVisualPartsTest, TheOverlayMarksTheUnitsTile) {
    Unit* tank = spawn(kViewTank);
    ASSERT_NE(dynamic_cast<kestrelmoor::HUDComponent*>(tank->getComponentByName("hud")), nullptr);
    HexTile* tile = tank->getTile();
    // A marker sprite may exist without being seen, so it has to be attached, visible and not
    // faded out to count as shown.
    const auto shown = [tile](HexTile::Marker marker) {
        gannet::GNSprite* sprite = tile->getMarkerSprite(marker);
        return sprite && sprite->getParent() && sprite->isVisible() && sprite->getOpacity() > 0;
    };

    send(tank, kestrelmoor::kMarkAttackTargetTask, 1, 0);
    // Marks fade in and out.
    runFor(1.0f);
    EXPECT_TRUE(shown(HexTile::Marker::Target));
    EXPECT_TRUE(tank->isTargetMarked());
    send(tank, kestrelmoor::kRemoveMarksTask, 1, 0);
    runFor(1.0f);
    EXPECT_FALSE(shown(HexTile::Marker::Target));
    EXPECT_FALSE(tank->isTargetMarked());

    send(tank, kestrelmoor::kMarkSupplyTargetTask, 1, 0);
    runFor(1.0f);
    EXPECT_TRUE(shown(HexTile::Marker::Supply));
    EXPECT_TRUE(tank->isTargetMarked());
    send(tank, kestrelmoor::kUnmarkSupplyTargetTask);
    runFor(1.0f);
    EXPECT_FALSE(shown(HexTile::Marker::Supply));
    EXPECT_FALSE(tank->isTargetMarked());

    // The interaction mark is checked through the unit's flag alone, which changes at once, so no
    // time has to pass here.
    send(tank, kestrelmoor::kMarkInteractionTargetTask, 1, 0);
    EXPECT_TRUE(tank->isTargetMarked());
    send(tank, kestrelmoor::kUnmarkInteractionTargetTask);
    EXPECT_FALSE(tank->isTargetMarked());
}

TEST_F(UnitVisualPartsTest, GoldGainsAddUpWhileShownAndTheDisplayEnds) {
    Unit* tank = spawn(kViewTank);
    auto* gold = dynamic_cast<kestrelmoor::GoldAnimation*>(
        [tank]() -> kestrelmoor::Component* {
            for (kestrelmoor::Component* component : tank->getComponents()) {
                if (dynamic_cast<kestrelmoor::GoldAnimation*>(component)) {
                    return component;
                }
            }
            return nullptr;
        }());
    ASSERT_NE(gold, nullptr);
    // The duration is packed once and sent with every gain below.
    const int32_t seconds = kestrelmoor::taskParamFromFloat(0.25f);
    // A fast replay shows nothing and counts nothing.
    tank->getContext()->setFloat("animation.speed", 0.0f);
    send(tank, kestrelmoor::kGoldGainedTask, kestrelmoor::taskParamFromFloat(20.0f), seconds);
    EXPECT_EQ(gold->getTotal(), 0);
    EXPECT_EQ(gold->getNumberLabel()->getParent(), nullptr);

    tank->getContext()->setFloat("animation.speed", 1.0f);
    send(tank, kestrelmoor::kGoldGainedTask, kestrelmoor::taskParamFromFloat(20.0f), seconds);
    kestrelmoor::NumberLabel* label = gold->getNumberLabel();
    ASSERT_NE(label->getParent(), nullptr) << "on the map at the unit's tile";
    EXPECT_FLOAT_EQ(label->getRotation(), -10.0f);
    // Taken by value before time passes, because the label moves from here on.
    const gannet::GNPoint start = label->getPosition();
    runFor(1.55f);
    const gannet::GNPoint risen = label->getPosition() - start;
    // The label climbs 80 in y and shifts by 80 x sin(10 degrees) = 13.89 to the left, which makes
    // up for the map's tilt.
    EXPECT_NEAR(risen.x, -13.891855f, 0.01f) << "straight up on the tilted map";
    EXPECT_NEAR(risen.y, 80.0f, 0.01f);
    // Sent while the first amount is still on display, so the two add up: 20 + 30.5 = 50.5, shown
    // as 50.
    send(tank, kestrelmoor::kGoldGainedTask, kestrelmoor::taskParamFromFloat(30.5f), seconds);
    EXPECT_EQ(gold->getTotal(), 50) << "added while shown, truncated";
    EXPECT_EQ(label->getNumber(), 50);
    // Long enough for the display to end after the second gain. The label then leaves its parent
    // and the total falls back to 0.
    runFor(2.5f);
    EXPECT_EQ(gold->getTotal(), 0);
    EXPECT_EQ(label->getParent(), nullptr);
    // Shows 7 and not 57, so nothing of the ended display is carried over.
    send(tank, kestrelmoor::kGoldGainedTask, kestrelmoor::taskParamFromFloat(7.0f), seconds);
    EXPECT_EQ(gold->getTotal(), 7) << "a new display starts from its own amount";
}

TEST_F(UnitVisualPartsTest, AFirstTapOnATileNamesTheMoveTarget) {
    Unit* tank = spawn(kViewTank);
    // Records the move target tasks the tank receives, which is how the test sees whether a tap
    // was reported.
    auto* log = kmtest::ComponentTaskLog::addTo(tank, {kestrelmoor::kMoveTargetChosenTask});
    // The tank's side plays, and both tiles lie in its movement range.
    kestrelmoor::getGameContext()->setObject("active.player", tank->getPlayer());
    // A tile without this marker would not count as reachable, so both tapped tiles get it before
    // the first tap.
    map->getTileAt(2, 1)->addMarker(1);
    map->getTileAt(0, 1)->addMarker(1);
    const struct {
        const char* what;
        int32_t column, row;
        int32_t handledBefore;
        // The order matters, since the component remembers the tile of the last tap it took. The
        // tap on (0, 1) that another component had handled is not remembered, so the next tap
        // there still counts as a first one.
        bool told;
    } taps[] = {
        {"a first tap", 2, 1, 0, true},
        {"the same tile again", 2, 1, 0, false},
        {"another component took it", 0, 1, 1, false},
        {"another tile", 0, 1, 0, true},
    };
    for (const auto& tap : taps) {
        // Cleared per tap, so that the expected size is 1 or 0 and not a running sum.
        log->received.clear();
        // An empty entry means that no other component has taken the tap yet. Without this reset,
        // the 1 left by the first tap would silence the later ones.
        tank->getContext()->setObject("selection.handled",
                                      tap.handledBefore ? kestrelmoor::Integer::create(1) : nullptr);
        send(tank, kestrelmoor::kTileTappedTask, tap.column, tap.row);
        ASSERT_EQ(log->received.size(), tap.told ? 1u : 0u) << tap.what;
        if (tap.told) {
            EXPECT_EQ(log->received[0].param1, tap.column) << tap.what;
            EXPECT_EQ(log->received[0].param2, tap.row) << tap.what;
            EXPECT_EQ(tank->getContext()->getInt("selection.handled"), 1) << tap.what;
        }
    }
    // The shown path and range go, and their markers stop pulsing.
    send(tank, kestrelmoor::kCancelInteractionTask);
    // Also takes away the range markers the test set itself. The second of running time lets their
    // animations end before the map goes down.
    map->clearAllTileMarkers(true, true, false);
    runFor(1.0f);
}

TEST_F(UnitVisualPartsTest, TheNeutralFlagLoopsOnTheSpriteAndFollowsTheFog) {
    gannet::GNArray* frames = gannet::GNArray::create();
    frames->addObject(gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("TankWreck"));
    // The flag looks its animation up by name when it is created, so the animation has to be in
    // the cache before that.
    gannet::GNAnimationCache::sharedAnimationCache()->addAnimation(
        gannet::GNAnimation::createWithSpriteFrames(frames, 0.1f), "Flag-Neutral");
    Unit* bunker = spawn(kViewBunker);
    // A unit without a player gets the neutral flag.
    bunker->setPlayer(nullptr);
    kestrelmoor::FractionFlag* flag = kestrelmoor::FractionFlag::create(bunker, 0, "fraction_flag");
    ASSERT_NE(flag, nullptr);
    bunker->addComponent(flag);
    gannet::GNSprite* sprite = flag->getSprite();
    ASSERT_NE(sprite, nullptr);
    // The flag hangs on the unit's sprite rather than on the unit, so it goes along with what
    // happens to that sprite.
    EXPECT_EQ(sprite->getParent(), bunker->getDrawable()->getSprite());

    send(bunker, kestrelmoor::kBecameHiddenTask, kestrelmoor::taskParamFromFloat(0.2f), 0);
    // A fade of 0.2 seconds needs a little more than that before the sprite is hidden.
    runFor(0.3f);
    EXPECT_FALSE(sprite->isVisible());
    // With a fade time of zero the flag is back at once at full opacity, although it had been
    // faded out before.
    send(bunker, kestrelmoor::kBecameVisibleTask, kestrelmoor::taskParamFromFloat(0.0f), 0);
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_EQ(sprite->getOpacity(), 255);

    // The health goes first: the flag is dropped because the unit is already dead when the end of
    // combat is announced.
    bunker->setHealth(0);
    send(bunker, kestrelmoor::kCombatOverTask);
    EXPECT_FALSE(sprite->isVisible()) << "a dead unit without death animation drops its flag at once";
}

TEST_F(UnitVisualPartsTest, ACaptureRebuildsTheFlagAndAHidingWithoutFadeWaitsForItsDelay) {
    // A faction of its own, whatever the faction table holds from other tests.
    loadDescription(R"({"factions": [{"id": 9, "name": "Testland"}], "campaigns": []})");
    // Held for the whole test, since the captor refers to this player. The 9 links it to the
    // faction loaded above.
    gannet::GNRetained<kmtest::TestPlayer> testland(kmtest::TestPlayer::create(5, false, 9));
    Unit* captor = spawn(kViewTank, 0, 1);
    captor->setPlayer(testland.get());
    // The animation's name is the prefix plus the name of the player's faction. The assertion
    // below makes sure that the faction table gave the expected name.
    const std::string captorFlag = "Flag-" + kestrelmoor::getFactionNameOfPlayer(captor->getPlayer());
    ASSERT_EQ(captorFlag, "Flag-Testland");
    for (const std::string& name : {std::string("Flag-Neutral"), captorFlag}) {
        gannet::GNArray* frames = gannet::GNArray::create();
        frames->addObject(gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(
            name == captorFlag ? "ShipWreck3" : "TankWreck"));
        gannet::GNAnimationCache::sharedAnimationCache()->addAnimation(
            gannet::GNAnimation::createWithSpriteFrames(frames, 0.1f), name.c_str());
    }
    Unit* bunker = spawn(kViewBunker);
    bunker->setPlayer(nullptr);
    kestrelmoor::FractionFlag* flag = kestrelmoor::FractionFlag::create(bunker, 0, "fraction_flag");
    ASSERT_NE(flag, nullptr);
    bunker->addComponent(flag);
    gannet::GNSprite* neutral = flag->getSprite();
    ASSERT_NE(neutral, nullptr);
    EXPECT_TRUE(neutral->isFrameDisplayed(
        gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("TankWreck")));

    // The bunker's own player is not changed by the test, so the new flag's faction has to come
    // from the captor in the task.
    kestrelmoor::UnitInteractionTaskData captured(kestrelmoor::kCapturedTask, captor, bunker);
    bunker->sendTask(&captured);
    gannet::GNSprite* captorSprite = flag->getSprite();
    ASSERT_NE(captorSprite, nullptr);
    EXPECT_NE(captorSprite, neutral);
    // The old sprite must be detached. Otherwise both flags would hang on the bunker.
    EXPECT_EQ(neutral->getParent(), nullptr) << "the old flag left";
    EXPECT_EQ(captorSprite->getParent(), bunker->getDrawable()->getSprite());
    EXPECT_TRUE(captorSprite->isFrameDisplayed(
        gannet::GNSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("ShipWreck3")));

    // The second parameter is a delay in seconds. Without a fade the opacity drops to 0 at once,
    // but the sprite stays visible at 0.4 and is hidden at 0.6 seconds.
    send(bunker, kestrelmoor::kBecameHiddenTask, kestrelmoor::taskParamFromFloat(0.0f),
         kestrelmoor::taskParamFromFloat(0.5f));
    EXPECT_EQ(captorSprite->getOpacity(), 0);
    runFor(0.4f);
    EXPECT_TRUE(captorSprite->isVisible()) << "hidden only after the delay";
    runFor(0.2f);
    EXPECT_FALSE(captorSprite->isVisible());

    // A faction without its animation: logged, and the unit goes without a flag.
    kestrelmoor::UnitInteractionTaskData back(kestrelmoor::kCapturedTask, bunker, bunker);
    bunker->setPlayer(nullptr);
    // Takes the animation away before the task is sent, so the rebuild fails while the captor's
    // flag is still up. The old flag must go all the same.
    gannet::GNAnimationCache::sharedAnimationCache()->removeAnimationByName("Flag-Neutral");
    kmtest::LogCapture log;
    bunker->sendTask(&back);
    EXPECT_EQ(flag->getSprite(), nullptr);
    EXPECT_THAT(log.take(), testing::HasSubstr("Flag-Neutral"));
    // Showing a unit that has no flag has to pass without touching the missing sprite.
    send(bunker, kestrelmoor::kBecameVisibleTask, kestrelmoor::taskParamFromFloat(0.0f), 0);
}

} // namespace
