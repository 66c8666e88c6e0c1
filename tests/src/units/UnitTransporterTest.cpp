/*
 * Checks what a transporter offers and shows: units to load, tiles to unload on, a bunker's change
 * of side, and the place buttons, cargo icons and cargo sprite that follow the hold. Tests about
 * rules use transporterAt with a test hold; those about buttons, icons and sprites first load a
 * truck type with makeTruckMap and then place it with truckAt. Both placing helpers store the new
 * component in holder, so checks concern the transporter placed last. The bunker test runs whole
 * transports with tasks 79 and 84 and finishes them with task 90.
 */
#include "src/units/UnitTransporter.h"

#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexTile.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/units/GameQueries.h"
#include "src/units/TransportComponent.h"
#include "src/object/TargetedUnitInteractionTaskData.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionTaskData.h"
#include "support/RulesFixture.h"
#include "support/UnitEventLog.h"
#include "support/QuestEventNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kestrelmoor::HexTile;
using kestrelmoor::Unit;
using kestrelmoor::UnitTransporter;
using kmtest::TestUnit;

namespace {

// A cargo side that takes no time.
class StillCargo : public kestrelmoor::UnitTransport {
public:
    // None of these methods touches the hold or the map, so a change seen there after a transport
    // was not made by the cargo side.
    float onLoaded(bool, Unit*) override { return 0.0f; }
    void afterLoaded() override {}
    float onUnloaded(bool, Unit*, HexTile*) override { return 0.0f; }
    void afterUnloaded() override {}
};

class UnitTransporterTest : public kmtest::RulesFixture {
protected:
    // The hold accepts tanks whatever the unit's own template is, which lets a tank or a bunker
    // serve as transporter.
    TestUnit* transporterAt(int32_t templateId, kestrelmoor::Player* owner, int32_t column, int32_t row,
                            int32_t capacity) {
        TestUnit* unit = placeUnit(templateId, owner, column, row);
        kmtest::TestTransport::addTo(unit, capacity, {kTank});
        unit->setActionPoints(5);
        holder = kmtest::attachComponent<UnitTransporter>(unit, "transporter");
        return unit;
    }
    TestUnit* cargoAt(kestrelmoor::Player* owner, int32_t column, int32_t row) {
        TestUnit* unit = placeUnit(kTank, owner, column, row);
        kmtest::attachComponent<StillCargo>(unit, "transportable");
        unit->setActionPoints(5);
        return unit;
    }
    static void send(Unit* unit, int32_t id, int32_t param1 = 0) {
        kestrelmoor::TaskData task(id, param1, 0);
        unit->sendTask(&task);
    }

    // The rules' types with a truck (template 5) that carries tanks; the tank's unload sprite and cargo
    // suffix as given.
    void makeTruckMap(int32_t capacity, const std::string& unloadSprite, const std::string& cargoSuffix) {
        // The sprite fields are inserted right after the tank's key. The searched text must occur
        // in kRulesTypes exactly as written, or replace throws std::out_of_range.
        std::string types = kRulesTypes;
        const std::string tank = R"({"key": "tank",)";
        types.replace(types.find(tank), tank.size(),
                      R"({"key": "tank", "unloadSpriteName": ")" + unloadSprite + R"(", "secondSpriteName": ")" +
                          cargoSuffix + R"(",)");
        // The last closing bracket ends the type list. It is replaced by the truck's entry and a
        // new bracket, which appends the truck after the existing types; kTruck has to match the
        // id it gets there.
        types.replace(types.rfind("]"), 1,
                      R"(, {"key": "truck", "unitCategory": 0, "footprintSize": 1, "maxHealth": 10,
                       "components": [{"kind": "transport", "capacity": )" +
                          std::to_string(capacity) +
                          R"(, "cargoSpriteName": "Crate", "transportableTemplateIds": ["tank"]}]}])");
        // Tests call this once per case, so the map of the case before has to go before new levels
        // are loaded.
        if (map) {
            dropMap();
        }
        loadLevels({{1, uniformRows(8, 5)}}, "", "", types.c_str());
        std::tie(me, enemy) = setTwoSides(true);
        makeMap();
    }
    // Builds a real TransportComponent from the first transport entry of the truck's template, so
    // capacity and cargo sprite name come from the type text. The hold is set before the
    // transporter component is attached; keep that order, since the buttons depend on the hold's
    // capacity.
    TestUnit* truckAt(int32_t column, int32_t row) {
        TestUnit* truck = placeUnit(kTruck, me, column, row);
        auto* hold = kestrelmoor::TransportComponent::create(
            truck, kestrelmoor::UnitTemplate::getById(kTruck)->transports.front());
        truck->addComponent(hold);
        truck->setTransportComponent(hold);
        truck->setActionPoints(5);
        holder = kmtest::attachComponent<UnitTransporter>(truck, "transporter");
        return truck;
    }
    // Frames of the test sheet under other names.
    static gannet::GNSpriteFrame* aliasFrame(const char* existing, const std::string& name) {
        // The existing frame object itself is registered under the second name and returned, so a
        // test can compare pointers to see which name was looked up.
        gannet::GNSpriteFrameCache* cache = gannet::GNSpriteFrameCache::sharedSpriteFrameCache();
        gannet::GNSpriteFrame* frame = cache->spriteFrameByName(existing);
        cache->addSpriteFrame(frame, name.c_str());
        return frame;
    }

    static constexpr int32_t kTruck = 5;
    UnitTransporter* holder = nullptr;
};

// Each rejected unit breaks one rule: foe has another owner, justUnloaded has already left a
// transport this turn, and the boat's template is not on the hold's list. Task 44 must reach the
// offered unit once and the two rejected tanks not at all.
TEST_F(UnitTransporterTest, OnlyOwnCarriableUnitsNotUnloadedThisTurnAreOfferedWhileThereIsRoom) {
    makeRulesMap(uniformRows(8, 5));
    TestUnit* truck = transporterAt(kTank, me, 2, 2, 1);
    TestUnit* own = cargoAt(me, 3, 2);
    TestUnit* foe = cargoAt(enemy, 1, 2);
    TestUnit* justUnloaded = cargoAt(me, 2, 3);
    justUnloaded->incrementUnloadsThisTurn();
    TestUnit* boat = placeUnit(kShip, me, 6, 2);
    (void)boat;
    kmtest::UnitEventLog log({});
    for (TestUnit* unit : {own, foe, justUnloaded}) {
        log.watch(unit, {44});
    }
    EXPECT_TRUE(holder->findLoadableUnits(false, false));
    EXPECT_EQ(holder->getLoadCandidates(), (std::vector<Unit*>{own}));
    EXPECT_EQ(log.count('T', 44, own), 1u);
    EXPECT_EQ(log.count('T', 44, foe) + log.count('T', 44, justUnloaded), 0u);

    // Filling the single place by hand leaves own as loadable as before, so the false result comes
    // from the lack of room.
    truck->getTransportComponent()->addUnit(justUnloaded);
    EXPECT_FALSE(holder->findLoadableUnits(false, true)) << "the hold is full";
}

// On this open map the transporter at (3, 2) has six neighbours, all inside the 8 by 5 tiles and
// free, hence six candidates with 5 points and none with 0.
TEST_F(UnitTransporterTest, UnloadTilesNeedActionPointsAndTheRingAroundTheTransporter) {
    makeRulesMap(uniformRows(8, 5));
    TestUnit* truck = transporterAt(kTank, me, 3, 2, 2);
    TestUnit* soldier = TestUnit::create(kTank, me, kGroundLayer);
    truck->getTransportComponent()->addUnit(soldier);
    struct Case {
        const char* name;
        int32_t points;
        size_t tiles;
    };
    const Case cases[] = {{"no action points", 0, 0}, {"enough", 5, 6}};
    for (const Case& c : cases) {
        truck->setActionPoints(c.points);
        holder->clearSelection();
        EXPECT_EQ(holder->findUnloadTiles(false), c.tiles > 0) << c.name;
        EXPECT_EQ(holder->getUnloadCandidates().size(), c.tiles) << c.name;
    }
    // Reads the candidates left by the last case, so the case with enough points has to stay last;
    // after the other one this loop would check nothing.
    for (HexTile* candidate : holder->getUnloadCandidates()) {
        EXPECT_EQ(kestrelmoor::getHexDistance(3, 2, candidate->getMapPositionX(), candidate->getMapPositionY()), 1);
    }
}

// The bunker starts with no owner, takes the soldier's player on boarding and loses it again on
// leaving. Entering the empty bunker must also send exactly one quest event.
TEST_F(UnitTransporterTest, ABunkerTakesItsOccupantsSideAndTurnsNeutralWhenItLeaves) {
    const kmtest::ScopedQuestEventNames questNames;
    std::string types = kRulesTypes;
    const std::string bunker = R"({"key": "bunker", "unitCategory": 3, "footprintSize": 1, "sightRange": 2, "maxHealth": 30})";
    types.replace(types.find(bunker), bunker.size(),
                  R"({"key": "bunker", "unitCategory": 3, "footprintSize": 1, "sightRange": 2, "maxHealth": 30,
                      "flags": ["Occupyable"]})");
    loadLevels({{1, uniformRows(8, 5)}}, "", "", types.c_str());
    std::tie(me, enemy) = setTwoSides(true);
    makeMap();
    TestUnit* post = transporterAt(kBunker, nullptr, 3, 2, 1);
    TestUnit* soldier = cargoAt(me, 4, 2);
    kestrelmoor::UnitInteractionTaskData boarding(79, soldier, post);
    soldier->sendTask(&boarding);
    // Task 90 goes to the unit that received the order: the soldier here, the bunker after the
    // unload below.
    send(soldier, 90);
    EXPECT_EQ(post->getPlayer(), me);
    EXPECT_EQ(post->getTransportComponent()->getLoadedUnits(), (std::vector<Unit*>{soldier}));

    EXPECT_EQ(kmtest::ScopedQuestEventNames::sent(),
              (std::vector<std::string>{"QUEST_EVENT_OCCUPY_EMPLACEMENTS"}));
    kmtest::ScopedQuestEventNames::clear();

    kestrelmoor::TargetedUnitInteractionTaskData leaving(84, post, soldier, 4, 2);
    post->sendTask(&leaving);
    send(post, 90);
    EXPECT_EQ(post->getPlayer(), nullptr);
    EXPECT_TRUE(post->getTransportComponent()->getLoadedUnits().empty());
}

// Mode 14 stands for place index 1, as the modes count up from 13 for index 0. The hold is empty,
// so that place has no unit and the search must give no tiles, while the mode itself still
// switches on and off.
TEST_F(UnitTransporterTest, APlaceModeForAnEmptySlotSearchesNoTiles) {
    makeRulesMap(uniformRows(8, 5));
    TestUnit* truck = transporterAt(kTank, me, 3, 2, 2);
    send(truck, 111, 14);
    EXPECT_TRUE(holder->isPlacing());
    EXPECT_EQ(holder->getPlaceIndex(), 1);
    runFor(0.1f);
    EXPECT_TRUE(holder->getUnloadCandidates().empty());
    EXPECT_FALSE(holder->findUnloadTiles(true));
    send(truck, 112, 14);
    EXPECT_FALSE(holder->isPlacing());
}

// Without a limit, seven places would need tags 13 to 19; the buttons stop at five, so the last
// tag is 17.
TEST_F(UnitTransporterTest, ACapacityOfSevenGivesFiveHiddenPlaceButtonsTaggedThirteenToSeventeen) {
    makeTruckMap(7, "TankIconActive", "Tank");
    truckAt(2, 2);
    std::vector<int32_t> tags;
    for (kestrelmoor::MenuButtonToggleSprite* button : holder->getPlaceButtons()) {
        tags.push_back(button->getTag());
        EXPECT_FALSE(button->isVisible());
    }
    EXPECT_EQ(tags, (std::vector<int32_t>{13, 14, 15, 16, 17}));
}

TEST_F(UnitTransporterTest, EachLoadedUnitGetsItsIconOnItsPlaceButton) {
    struct Case {
        const char* unloadSprite;
        const char* inactiveFrame;
    };
    // A name shorter than its "Active" ending serves both states.
    const Case cases[] = {{"TankIconActive", "TankIconInactive"}, {"Ab", "Ab"}};
    for (const Case& c : cases) {
        makeTruckMap(2, c.unloadSprite, "Tank");
        gannet::GNSpriteFrame* active = aliasFrame("Water1", c.unloadSprite);
        // The two states get different frames when their names differ, so swapped states would
        // fail the checks below. For "Ab" both names are the same and have to give the same frame.
        gannet::GNSpriteFrame* inactive = aliasFrame(c.inactiveFrame == std::string(c.unloadSprite) ? "Water1" : "Grass1",
                                                     c.inactiveFrame);
        TestUnit* truck = truckAt(2, 2);
        // getActiveSelectionPlaceButtons is static and finds the buttons through the selected unit
        // in the game context, so the truck must be selected first.
        kestrelmoor::getGameContext()->setObject("active.selection", truck);
        for (int32_t i = 0; i < 2; ++i) {
            truck->getTransportComponent()->addUnit(TestUnit::create(kTank, me, kGroundLayer));
            // The number of buttons follows the capacity and is 2 from the start, while the icons
            // follow the cargo: 1 after the first unit, 2 after the second.
            EXPECT_EQ(UnitTransporter::getActiveSelectionPlaceButtons().size(), 2u) << c.unloadSprite;
            EXPECT_EQ(holder->getCargoIconCount(), static_cast<size_t>(i + 1)) << c.unloadSprite;
        }
        for (size_t i = 0; i < holder->getCargoIconCount(); ++i) {
            EXPECT_EQ(holder->getCargoIcon(i)->getNormalFrame(), inactive) << c.unloadSprite;
            EXPECT_EQ(holder->getCargoIcon(i)->getPressedFrame(), active) << c.unloadSprite;
        }
        // Clears the selection before the next case drops the map, so the context does not keep
        // pointing at this truck.
        kestrelmoor::getGameContext()->setObject("active.selection", nullptr);
    }
    EXPECT_TRUE(UnitTransporter::getActiveSelectionPlaceButtons().empty()) << "nothing selected";
}

// A one-letter suffix counts as not given, just like an empty one: "Tank" shows the sprite, "T"
// and "" do not.
TEST_F(UnitTransporterTest, TheCargoSpriteShowsWhileUnitsAreAboardWhenBothNamePartsAreGiven) {
    struct Case {
        const char* suffix;
        bool shown;
    };
    const Case cases[] = {{"Tank", true}, {"T", false}, {"", false}};
    for (const Case& c : cases) {
        makeTruckMap(1, "TankIconActive", c.suffix);
        // A frame is registered for each suffix, even the rejected ones, so a sprite that stays
        // away is due to the suffix and not to a lacking frame.
        aliasFrame("Grass1", kestrelmoor::getFactionNameOfPlayer(me) + "Crate" + c.suffix);
        TestUnit* truck = truckAt(2, 2);
        TestUnit* tank = TestUnit::create(kTank, me, kGroundLayer);
        tank->setDisplayName("Rook");
        truck->getTransportComponent()->addUnit(tank);
        holder->addCargoVisual(tank, 1.0f);
        EXPECT_EQ(holder->getCargoSprite() != nullptr, c.shown) << c.suffix;
        // The cargo's name is taken over together with the sprite; where no sprite is shown, the
        // truck's name stays empty.
        EXPECT_EQ(truck->getDisplayName(), c.shown ? "Rook" : "") << "a hold of one takes its cargo's name";
        // With the tank still in the hold this call must keep the sprite. It goes after removeUnit
        // has emptied the hold, so the unit has to be removed first.
        holder->removeCargoVisual(1.0f);
        EXPECT_EQ(holder->getCargoSprite() != nullptr, c.shown) << "still aboard";
        truck->getTransportComponent()->removeUnit(tank);
        holder->removeCargoVisual(1.0f);
        EXPECT_EQ(holder->getCargoSprite(), nullptr) << c.suffix;
    }
}

// The second button has index 1 and so works mode 14. The first press sends task 111 and stores 14
// in the unit's context; the next sends 112 and sets it back to -1.
TEST_F(UnitTransporterTest, APlaceButtonEntersAndLeavesItsModeAndGoesWithItsTransporter) {
    makeTruckMap(2, "TankIconActive", "Tank");
    TestUnit* truck = truckAt(2, 2);
    kmtest::UnitEventLog log({69, 70});
    log.watch(truck, {111, 112});
    kestrelmoor::MenuButtonToggleSprite* second = holder->getPlaceButtons()[1];
    // Holds an extra reference, because cleanup() lets go of the buttons and the test presses this
    // one afterwards. Without it the pointer could be left dangling.
    gannet::GNRetained<kestrelmoor::MenuButtonToggleSprite> keepButton(second);
    second->activate();
    EXPECT_EQ(log.of('T', 111).size(), 1u);
    EXPECT_EQ(log.of('T', 111).front().param1, 14);
    EXPECT_EQ(log.of('T', 111).front().param2, 21);
    EXPECT_EQ(log.of('M', 69).size(), 1u);
    EXPECT_EQ(truck->getContext()->getInt("unit.interactionmode"), 14);
    EXPECT_TRUE(holder->isPlacing());
    second->activate();
    EXPECT_EQ(log.of('T', 112).size(), 1u);
    EXPECT_EQ(log.of('M', 70).size(), 1u);
    EXPECT_EQ(truck->getContext()->getInt("unit.interactionmode"), -1);
    EXPECT_FALSE(holder->isPlacing());

    holder->cleanup();
    EXPECT_TRUE(holder->getPlaceButtons().empty());
    // Drops the events of the earlier presses, so anything logged from here on would come from the
    // released button.
    log.entries.clear();
    second->activate();
    EXPECT_TRUE(log.entries.empty()) << "a released button reaches nothing";
}

} // namespace
