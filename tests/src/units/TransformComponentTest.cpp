/*
 * Turns a truck into other units, or has it place one beside itself, and checks the offer, the
 * price, the ids and the messages. The truck has five transformations, addressed by index. Task
 * 111 with 3000 + index starts one as its button would, a tap then picks the target tile, and task
 * 128 requests a transformation directly. A transformation on the unit's own tile replaces it
 * under the same id, while one on another tile leaves the old unit in place. Results are read from
 * the tiles, the player's gold and messages 138 and 139.
 */
#include "src/units/TransformComponent.h"

#include "gannet/sprite_nodes/GNSprite.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/hud/InteractionButton.h"
#include "src/hud/GlobalHud.h"
#include "src/hud/InteractionButtonHandler.h"
#include "src/hud/SpriteFrameToggleComponent.h"
#include "src/map/HexTile.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/object/Context.h"
#include "src/object/TaskData4.h"
#include "src/units/TransportComponent.h"
#include "src/units/UnitMine.h"
#include "src/util/PauseCounters.h"
#include "support/BuildTransformFixture.h"
#include "support/LogCapture.h"
#include "support/UnitEventLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using kestrelmoor::HexTile;
using kestrelmoor::TransformComponent;
using kestrelmoor::Unit;
using kmtest::UnitEventLog;

// Positions in the truck's list of transformations. They have to follow the order of the level
// description, as they also give the button tags: kLorryAside is 3001.
constexpr int32_t kIntoTank = 0;
constexpr int32_t kLorryAside = 1;
constexpr int32_t kBunkerAside = 2;
constexpr int32_t kIntoShip = 3;
constexpr int32_t kIntoNothing = 4;

class TransformComponentTest : public kmtest::BuildTransformFixture {
protected:
    void SetUp() override {
        BuildTransformFixture::SetUp();
        truck = spawn(kTruckType, me, 3, 3);
        ASSERT_NE(truck, nullptr);
        // Guards the five index constants: a description with another number of records stops the
        // tests here.
        ASSERT_EQ(truck->getTransformCount(), 5);
        // Enough for the transformations used here, so tests about price set a smaller amount
        // themselves.
        me->setGold(500);
    }
    void TearDown() override {
        // A test may end while a transformation still holds the shared input block, which would
        // reach into the next test.
        kestrelmoor::resetInputBlock();
        BuildTransformFixture::TearDown();
    }

    TransformComponent* transformOf(Unit* unit, int32_t index) const { return unit->getTransformComponent(index); }
    bool marked(TransformComponent* transform, int32_t column, int32_t row) const {
        const HexTile* wanted = tile(column, row);
        const auto& tiles = transform->getMarkedTiles();
        // The component holds its tiles through smart pointers, so the raw addresses are compared.
        return std::any_of(tiles.begin(), tiles.end(), [wanted](const auto& held) { return held.get() == wanted; });
    }
    // Goes past the button and the tap. A requestedId of -1 asks for no particular id. The short
    // run gives the transformation time to happen before the caller looks at the result.
    static void request(Unit* unit, int32_t column, int32_t row, int32_t index, int32_t requestedId) {
        kestrelmoor::TaskData4 task(128, column, row, index, requestedId);
        unit->sendTask(&task);
        runFor(0.05f);
    }

    Unit* truck = nullptr;
};

TEST_F(TransformComponentTest, TheFactoryGivesOneComponentPerRecordWithItsIndex) {
    for (int32_t index = 0; index < truck->getTransformCount(); ++index) {
        TransformComponent* transform = transformOf(truck, index);
        ASSERT_NE(transform, nullptr);
        EXPECT_EQ(transform->getId(), index);
        EXPECT_EQ(transform->getTypeId(), 16);
        EXPECT_EQ(transform->getName(), "transform");
        ASSERT_NE(transform->getButton(), nullptr);
        // The tag carries the index, so a pressed button can be traced back to its component.
        EXPECT_EQ(transform->getButton()->getTag(), 3000 + index);
    }
    EXPECT_EQ(transformOf(truck, 1)->getTargetTemplateId(), kLorryType);
    EXPECT_EQ(transformOf(truck, 1)->getRange(), 2);
    EXPECT_EQ(transformOf(truck, 1)->getGoldCost(), 50);
    EXPECT_TRUE(transformOf(truck, 1)->needsTargetTile());
}

TEST_F(TransformComponentTest, RangeZeroTransformsAtOnceKeepingTheIdAndCappingActionPoints) {
    struct Case {
        const char* name;
        int32_t column;
        int32_t pointsLeft;
        int32_t attacksLeft;
        int32_t newPoints;
    };
    // Action points carry over up to the new type's maximum of 4: 6 left become 4, and 2 stay 2.
    // The attacks left, 3 and 1, carry over unchanged.
    const Case cases[] = {
        {"more left than the tank's maximum", 5, 6, 3, 4},
        {"fewer left than the tank's maximum", 6, 2, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own column, because the tank made by the first one still stands on its
        // tile.
        Unit* old = spawn(kTruckType, me, c.column, 1);
        // Read now, since the old unit is gone after the task; from then on its pointer is only
        // compared, not followed.
        const int32_t id = old->getId();
        old->setActionPoints(c.pointsLeft);
        old->getAttackHandler()->setAttacksLeft(c.attacksLeft);
        me->setGold(150);
        UnitEventLog log({27, 138, 139});
        select(old);
        send(old, 111, 3000 + kIntoTank);
        Unit* made = Unit::getUnitById(id);
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made, old);
        EXPECT_EQ(made->getTemplateId(), kTankType);
        EXPECT_EQ(made->getPlayer(), me);
        EXPECT_EQ(tile(c.column, 1)->getUnit(), made);
        EXPECT_EQ(made->getActionPoints(), c.newPoints);
        EXPECT_EQ(made->getAttackHandler()->getAttacksLeft(), c.attacksLeft);
        // The tank costs 100, taken from the 150 set above.
        EXPECT_EQ(me->getGold(), 50);
        ASSERT_EQ(log.of('M', 139).size(), 1u);
        // Message 139 carries the transformation's index and the unit's id; message 138 carries
        // the old and the new type.
        EXPECT_EQ(log.of('M', 139)[0].param1, kIntoTank);
        EXPECT_EQ(log.of('M', 139)[0].param2, id);
        ASSERT_EQ(log.of('M', 138).size(), 1u);
        EXPECT_EQ(log.of('M', 138)[0].param1, kTruckType);
        EXPECT_EQ(log.of('M', 138)[0].param2, kTankType);
        EXPECT_EQ(log.count('M', 27), 1u) << "the old unit left the map";
    }
}

TEST_F(TransformComponentTest, TheButtonWantsTheGoldFirstAndPaysOnlyWhenItHappens) {
    select(truck);
    kestrelmoor::InteractionButtonHandler* handler = kestrelmoor::InteractionButtonHandler::sharedInstance();
    kestrelmoor::MenuButtonToggleSprite* button = transformOf(truck, kLorryAside)->getButton();
    // One coin below the lorry's price of 50. The popup must come before any tile is marked or the
    // button stays pressed.
    me->setGold(49);
    button->activate();
    ASSERT_FALSE(handler->getShownPopups().empty());
    EXPECT_EQ(handler->getShownPopups().back(), "T_POPUP_OUT_OF_GOLD");
    EXPECT_FALSE(button->isToggled());
    EXPECT_TRUE(transformOf(truck, kLorryAside)->getMarkedTiles().empty());

    me->setGold(50);
    button->activate();
    EXPECT_TRUE(button->isToggled());
    // The mode on the unit's context is the button's tag, here 3001, and goes back to -1 when the
    // choice is closed.
    EXPECT_EQ(truck->getContext()->getInt("unit.interactionmode"), 3000 + kLorryAside);
    EXPECT_FALSE(transformOf(truck, kLorryAside)->getMarkedTiles().empty());
    EXPECT_EQ(me->getGold(), 50) << "nothing paid yet";
    gannet::GNSprite* preview = tile(4, 3)->getMarkerSprite(HexTile::Marker::TransformPreview);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(map->getContext()->getString("transform.sprite"), "SpawnEntrance");

    // A second press closes the choice again, and the marks go with it.
    button->activate();
    EXPECT_EQ(truck->getContext()->getInt("unit.interactionmode"), -1);
    EXPECT_TRUE(transformOf(truck, kLorryAside)->getMarkedTiles().empty());
}

TEST_F(TransformComponentTest, TheActionBarShowsTheBuildsAndTransformationsOnOffer) {
    Unit* engineer = spawn(kEngineerType, me, 6, 1);
    kestrelmoor::GlobalHud* hud = kestrelmoor::GlobalHud::create(nullptr, kestrelmoor::getGameContext(), 1);
    ASSERT_NE(hud, nullptr);
    // The HUD is put into the scene for this test only and is taken out again at the end, before
    // the fixture goes.
    scene->addChild(hud);
    struct Case {
        const char* name;
        Unit* unit;
        std::vector<int32_t> tags;
    };
    // Build buttons are tagged 2000 + the type to build, transformation buttons 3000 + the index.
    // Of the truck's five records the ship and the last one do not appear. The order of the tags
    // counts as well.
    const Case cases[] = {
        {"the builder's bunker, not the barrier without a tile type", engineer, {2000 + kBunkerType}},
        {"the truck's purchasable transformations", truck, {3000 + kIntoTank, 3000 + kLorryAside, 3000 + kBunkerAside}},
    };
    for (const Case& c : cases) {
        select(c.unit);
        hud->refreshActionBar(c.unit, false);
        std::vector<int32_t> tags;
        for (const kestrelmoor::MenuButton* button : hud->getActionBarButtons()) {
            tags.push_back(button->getTag());
        }
        EXPECT_EQ(tags, c.tags) << c.name;
    }
    hud->hideActionBar(false);
    scene->removeChild(hud, true);
}

TEST_F(TransformComponentTest, WhatIsNotOfferedIsNotOffered) {
    // The new map takes the place of the one from SetUp, so the truck member is not used in this
    // test. Six rows are written top first while row 0 is at the bottom, which puts the third line
    // at row 5 - 2 = 3.
    makeBuildMap({"0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0", "0 0 2 0 0 0 0 0", "0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0",
                  "0 0 0 0 0 0 0 0"});
    // Plenty of gold, so that a refusal below comes from the tile type or from what may be bought.
    me->setGold(500);
    Unit* onGrass = spawn(kTruckType, me, 5, 3);
    // The description's third line from the top is row 3.
    ASSERT_EQ(tile(2, 3)->getTileType(), 2);
    Unit* onRock = spawn(kTruckType, me, 2, 3);
    struct Case {
        const char* name;
        Unit* unit;
        int32_t index;
        bool offered;
    };
    const Case cases[] = {
        {"a purchasable tank", onGrass, kIntoTank, true},
        {"a lorry from grass", onGrass, kLorryAside, true},
        {"a lorry from an excluded tile type", onRock, kLorryAside, false},
        {"a ship nobody may buy", onGrass, kIntoShip, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(transformOf(c.unit, c.index)->canTransform(true), c.offered) << c.name;
    }
}

TEST_F(TransformComponentTest, OneAdditionalUnitATurnThenTheNextTurnAllowsAnother) {
    TransformComponent* bunker = transformOf(truck, kBunkerAside);
    ASSERT_TRUE(bunker->canTransform(true));
    request(truck, 4, 3, kBunkerAside, -1);
    ASSERT_EQ(bunker->getTransformsThisTurn(), 1);
    EXPECT_FALSE(bunker->canTransform(true));
    EXPECT_TRUE(transformOf(truck, kLorryAside)->canTransform(true)) << "counted per component";
    // Task 3 starts the unit's next turn and sets the count back to 0.
    send(truck, 3);
    EXPECT_EQ(bunker->getTransformsThisTurn(), 0);
    EXPECT_TRUE(bunker->canTransform(true));
}

TEST_F(TransformComponentTest, AHiddenEnemyMineIsOfferedAndATapRevealsItAndDropsTheTile) {
    // Four tiles are told apart here. The hidden enemy mine must be offered like a free tile, as
    // leaving it out would give it away, whereas an own or a revealed mine is known and is left
    // out.
    Unit* hidden = mineAt(enemy, 4, 3, false);
    mineAt(me, 2, 3, false);
    mineAt(enemy, 3, 2, true);
    TransformComponent* lorry = transformOf(truck, kLorryAside);
    send(truck, 111, 3000 + kLorryAside);
    EXPECT_TRUE(marked(lorry, 4, 3)) << "a hidden enemy mine";
    EXPECT_FALSE(marked(lorry, 2, 3)) << "an own mine";
    EXPECT_FALSE(marked(lorry, 3, 2)) << "a revealed mine";
    EXPECT_FALSE(marked(lorry, 3, 3)) << "the unit's own tile";
    UnitEventLog log({124, 125, 138});
    // The tap finds the mine instead of placing a lorry: no message 138 and no payment. The choice
    // stays open with the other tiles, such as (5, 3), still marked.
    tap(truck, 4, 3);
    EXPECT_TRUE(hidden->getMineComponent()->isRevealed());
    EXPECT_EQ(log.count('M', 124), 1u);
    EXPECT_EQ(log.count('M', 125), 1u);
    EXPECT_EQ(log.count('M', 138), 0u);
    EXPECT_FALSE(marked(lorry, 4, 3));
    EXPECT_TRUE(marked(lorry, 5, 3));
    EXPECT_EQ(me->getGold(), 500);
}

TEST_F(TransformComponentTest, AFirstTapChoosesTheTargetAndATapOffTheOfferCancelsIt) {
    TransformComponent* lorry = transformOf(truck, kLorryAside);
    send(truck, 111, 3000 + kLorryAside);
    UnitEventLog log({18, 19});
    tap(truck, 5, 3);
    // Choosing is not yet transforming: the tile is remembered and message 18 sent, but the gold
    // stays at 500.
    EXPECT_EQ(lorry->getTargetTile(), tile(5, 3));
    EXPECT_EQ(log.count('M', 18), 1u);
    EXPECT_EQ(truck->getContext()->getInt("selection.handled"), 1);
    // The unit's own tile is never offered.
    tap(truck, 3, 3);
    EXPECT_EQ(lorry->getTargetTile(), nullptr);
    EXPECT_EQ(log.count('M', 19), 1u);
    EXPECT_EQ(me->getGold(), 500);
}

TEST_F(TransformComponentTest, AScriptedRequestGivesTheIdUnlessItNamesAUnitInPlay) {
    struct Case {
        const char* name;
        int32_t requested;
        bool made;
        int32_t counterAfter;
    };
    // Read once, after the truck was made. The cases build on each other: the second raises the
    // counter by 10, and the third then uses counter + 5, which is below it but free, and must
    // leave the counter where it is.
    const int32_t counter = Unit::getUnitIdCounter();
    const Case cases[] = {
        {"a live unit's id", truck->getId(), false, counter},
        {"an id above the counter", counter + 10, true, counter + 10},
        {"a free id below the counter", counter + 5, true, counter + 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts a new turn, because this transformation is allowed once a turn and the previous
        // case may have used it.
        send(truck, 3);
        // For the refused case this is the truck itself, which must still be the one found under
        // that id afterwards.
        Unit* before = Unit::getUnitById(c.requested);
        kmtest::LogCapture capture;
        UnitEventLog log({138});
        request(truck, 4, 3, kBunkerAside, c.requested);
        const std::string logged = capture.take();
        Unit* made = Unit::getUnitById(c.requested);
        if (c.made) {
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->getTemplateId(), kBunkerType);
            EXPECT_EQ(log.count('M', 138), 1u);
            // The bunker goes again, so that the next case has the tile.
            tile(4, 3)->removeUnit(made);
        } else {
            EXPECT_EQ(made, before) << "the live unit keeps its id";
            EXPECT_EQ(log.count('M', 138), 0u);
            EXPECT_NE(logged.find("Refused transformation"), std::string::npos);
        }
        EXPECT_EQ(Unit::getUnitIdCounter(), c.counterAfter);
    }
}

TEST_F(TransformComponentTest, AReplacementThatCannotBeMadeLeavesTheOldUnitWhereItWas) {
    const int32_t id = truck->getId();
    UnitEventLog log({27, 138, 139});
    kmtest::LogCapture capture;
    // The target is the truck's own tile, so this would be a replacement, the kind where the old
    // unit has to make room.
    request(truck, 3, 3, kIntoNothing, -1);
    capture.take();
    EXPECT_EQ(Unit::getUnitById(id), truck);
    EXPECT_EQ(tile(3, 3)->getUnit(), truck);
    // Not even message 27 was sent, so the truck was not taken off the map and put back.
    EXPECT_TRUE(log.entries.empty()) << "it never left";
    EXPECT_EQ(me->getGold(), 500);
}

TEST_F(TransformComponentTest, ANewUnitThatCannotCarryTheOldOneEndsAtOnceWithoutBlockingInput) {
    UnitEventLog log({139});
    // A bunker has no room for the truck, so there is no boarding to wait for. Message 139 comes
    // at once and input stays free.
    request(truck, 4, 3, kBunkerAside, -1);
    ASSERT_NE(tile(4, 3)->getUnit(), nullptr);
    EXPECT_EQ(tile(4, 3)->getUnit()->getTemplateId(), kBunkerType);
    EXPECT_EQ(log.count('M', 139), 1u);
    EXPECT_FALSE(kestrelmoor::isInputBlocked());
    EXPECT_FALSE(transformOf(truck, kBunkerAside)->isAwaitingBoarding());
    EXPECT_EQ(tile(3, 3)->getUnit(), truck) << "the old unit stays";
}

TEST_F(TransformComponentTest, AnAdditionalUnitThatCanCarryTheOldOneTakesItAboard) {
    UnitEventLog log({139});
    truck->setActionPoints(5);
    request(truck, 4, 3, kLorryAside, -1);
    Unit* made = tile(4, 3)->getUnit();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getTemplateId(), kLorryType);
    // The smaller of the truck's 5 points and the lorry's maximum of 3.
    EXPECT_EQ(made->getActionPoints(), 3) << "no more than its own maximum";
    EXPECT_EQ(made->getAttackHandler()->getAttacksLeft(), 1) << "the smaller of both";
    EXPECT_EQ(me->getGold(), 450);
    // After task 90 and a second of frames, the wait for boarding must be over and the input block
    // given back.
    send(truck, 90);
    runFor(1.0f);
    EXPECT_FALSE(transformOf(truck, kLorryAside)->isAwaitingBoarding());
    EXPECT_FALSE(kestrelmoor::isInputBlocked());
}

TEST_F(TransformComponentTest, NobodyPaysDuringAReplay) {
    // The unit is still made during a replay, but the gold stays at 500 instead of falling to 450.
    beginReplay();
    request(truck, 4, 3, kLorryAside, -1);
    ASSERT_NE(tile(4, 3)->getUnit(), nullptr);
    EXPECT_EQ(me->getGold(), 500);
}

TEST_F(TransformComponentTest, ATransporterWithCargoShowsItsButtonGreyedAndDisabled) {
    Unit* ferry = spawn(kFerryType, me, 6, 4);
    TransformComponent* transform = transformOf(ferry, 0);
    ASSERT_NE(transform, nullptr);
    kestrelmoor::SpriteFrameToggleComponent* icon = kestrelmoor::InteractionButton::getIcon(transform->getButton());
    ASSERT_NE(icon, nullptr);
    struct Case {
        const char* name;
        bool loaded;
        int32_t task;
        bool enabled;
        // Red part of the icon's colour: 100 when greyed, 255 when shown in full.
        uint8_t red;
    };
    const Case cases[] = {
        {"shown while carrying", true, 130, false, 100},
        {"unloaded and empty", false, 88, true, 255},
        {"a load ended", true, 83, false, 100},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty ferry, so the truck is not loaded a second time in the
        // last one.
        ferry->getTransportComponent()->removeAllUnits();
        if (c.loaded) {
            ferry->getTransportComponent()->addUnit(truck);
        }
        // The cargo is changed directly above, so the task is what makes the button look at it
        // again. Tasks 130, 88 and 83 each have to bring the button up to date.
        send(ferry, c.task);
        EXPECT_EQ(transform->getButton()->isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(icon->getColor().r, c.red) << c.name;
    }
    // The last case leaves the truck aboard; it is taken out so that the ferry is empty when the
    // fixture goes.
    ferry->getTransportComponent()->removeAllUnits();
}

} // namespace
