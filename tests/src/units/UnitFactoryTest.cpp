// The unit factory in a running battle of the test types: what a unit is built with, where it is placed,
// loading, free-tile searches, the facings of a multi-tile unit, leaving play, and the spawn pool.
#include "src/units/UnitFactory.h"

#include "gannet/base/GNArray.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNAnimationCache.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "src/hud/FractionFlag.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/object/UnitMessage.h"
#include "src/object/UnitsMessage.h"
#include "service/skeleton/SkeletonFixture.h"
#include "src/sprite/SpineSocketComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitSaveData.h"
#include "src/units/UnitSpawnPool.h"
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "support/BattleFixture.h"
#include "support/UnitDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace {

using kestrelmoor::HexTile;
using kestrelmoor::Unit;
using kestrelmoor::UnitFactory;
using kestrelmoor::UnitSaveData;

class UnitFactoryTest : public kmtest::BattleFixture {
protected:
    // A battle of an 8 x 6 map without units: rows 0 to 2 water, rows 3 to 5 grass (the description lists
    // the top row first).
    void startBattle() {
        // Three rows of eight tiles make 24 tiles of grass, the number from which the free-tile
        // test counts down.
        const std::vector<std::string> rows = {"0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0",
                                               "1 1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1"};
        kmtest::BattleLevel level;
        level.rows = rows;
        loadBattleLevels({level});
        ASSERT_NE(newBattle(1, setupOf(kestrelmoor::GameSetup::kSinglePlayer)), nullptr);
        runBattle();
        // Taken only once the battle runs. A test therefore has to call startBattle before it
        // touches factory or map, and has to put extra resources in place before that call.
        factory = UnitFactory::sharedInstance();
        map = kestrelmoor::HexMap::currentMap;
        ASSERT_NE(map, nullptr);
    }

    // Takes the next free id, so tests need not keep track of ids. The result is null when the
    // factory refuses, for example for an unknown template.
    Unit* spawn(int32_t templateId, int32_t column, int32_t row, int32_t player = 0) {
        return factory->spawnUnit(Unit::nextUnitId(), templateId, player, column, row, 0, nullptr);
    }

    UnitFactory* factory = nullptr;
    kestrelmoor::HexMap* map = nullptr;
};

TEST_F(UnitFactoryTest, ASpawnedUnitIsRegisteredOwnedPlacedAndBuiltByItsTemplate) {
    startBattle();
    kmtest::MessageLog placed({kestrelmoor::kUnitPlacedEvent});
    Unit* tank = spawn(kTank, 2, 4, 1);
    ASSERT_NE(tank, nullptr);
    // The entry holds the message id followed by its two parameters, here the column 2 and row 4
    // on which the tank was placed.
    EXPECT_EQ(placed.entries, (std::vector<std::array<int32_t, 3>>{{24, 2, 4}}));
    EXPECT_EQ(Unit::getUnitById(tank->getId()), tank);
    ASSERT_NE(tank->getPlayer(), nullptr);
    EXPECT_EQ(tank->getPlayer()->getId(), 1);
    EXPECT_EQ(tank->getLayer(), 8);
    EXPECT_FLOAT_EQ(tank->getRotation(), -10.0f);
    EXPECT_EQ(tank->getHealth(), 80);
    EXPECT_EQ(tank->getContext()->getInt("unit.interactionmode"), -1);
    EXPECT_NE(tank->getComponentByName("drawable"), nullptr);
    EXPECT_NE(tank->getComponentByName("UnitDeath"), nullptr);
    EXPECT_EQ(map->getTileAt(2, 4)->getUnit(), tank);

    // Components are looked up by name, and some types answer to more than one: the transporter
    // has both "transport" and "transporter". The rows with false make sure that a type does not
    // get parts it should lack.
    const struct {
        int32_t templateId;
        const char* name;
        bool named;
    } parts[] = {
        {kTransporter, "transport", true},
        {kTransporter, "transporter", true},
        {kCarrier, "transporter", true},
        {kPlane, "airplane", true},
        {kMine, "mine", true},
        {kTank, "transport", false},
        {kCruiser, "rotation", true},
        {kTank, "rotation", false},
        {kTruck, "supply", true},
        {kTruck, "supplier", true},
        {kTank, "supplier", false},
        {kTank, "supplyable", true},
        {kTank, "transportable", true},
        {kShip, "transportable", false},
    };
    for (const auto& part : parts) {
        SCOPED_TRACE(part.name);
        // The units pile up on tile (1, 5), and even the ship is put there on grass. A plain spawn
        // takes the tile it is given; looking for a free and fitting one is the task of the
        // searches tested below.
        Unit* unit = spawn(part.templateId, 1, part.templateId == kCruiser ? 1 : 5);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->getComponentByName(part.name) != nullptr, part.named) << part.templateId;
    }
    // An unknown player still gives a unit, only without an owner, while an unknown template gives
    // no unit at all.
    EXPECT_EQ(spawn(kTank, 3, 5, 7)->getPlayer(), nullptr) << "an index the player list lacks";
    EXPECT_EQ(spawn(99, 3, 5), nullptr);
}

TEST_F(UnitFactoryTest, LoadingIntoAnIdWithoutAHoldIsRefusedBeforeAnythingIsMade) {
    startBattle();
    Unit* tank = spawn(kTank, 2, 4);
    Unit* transporter = spawn(kTransporter, 3, 4);
    kmtest::MessageLog messages({kestrelmoor::kUnitPlacedEvent, kestrelmoor::kUnitLoadedEvent});
    // The first host exists but has no hold; the second, 77, is the id of no unit. Both have to be
    // refused in the same way.
    for (const int32_t host : {tank->getId(), 77}) {
        SCOPED_TRACE(host);
        EXPECT_EQ(factory->spawnUnitOrLoad(50, kTank, 0, -1, -1, 0, host, -1), nullptr);
        // The id must not even be reserved. This differs from a destroyed unit, whose id stays in
        // the registry without a unit.
        EXPECT_EQ(Unit::getUnitRegistry().count(50), 0u);
    }
    EXPECT_TRUE(messages.entries.empty());

    Unit* cargo = factory->spawnUnitOrLoad(51, kTank, 0, -1, -1, 0, transporter->getId(), -1);
    ASSERT_NE(cargo, nullptr);
    // A unit that is loaded straight away never stands on a tile, so message 26 goes out alone,
    // without the placing message 24.
    EXPECT_EQ(messages.entries, (std::vector<std::array<int32_t, 3>>{{26, 0, 0}}));
    EXPECT_EQ(cargo->getTransporter(), transporter);
    EXPECT_TRUE(cargo->isHiddenByTransport());
    EXPECT_EQ(transporter->getTransportComponent()->getLoadedUnits(), std::vector<Unit*>{cargo});
}

TEST_F(UnitFactoryTest, CargoIsLoadedAsFarAsTheCapacityReachesAndPairsItCannotCarryStillCount) {
    startBattle();
    // The cargo lists pairs of unit id and template. With room for two, the plane in the second
    // case is not loaded but still uses up the first place. Tank 11 takes the second and tank 12
    // finds none, so only 11 is aboard.
    const struct {
        const char* name;
        std::vector<int32_t> cargo;
        std::vector<int32_t> loaded;
    } cases[] = {
        {"three tanks into room for two", {10, kTank, 11, kTank, 12, kTank}, {10, 11}},
        {"a plane first", {10, kPlane, 11, kTank, 12, kTank}, {11}},
        {"nothing", {}, {}},
    };
    int32_t column = 0;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<int32_t> messaged;
        // The message is expected to name the loaded units alone; the transporter is not among
        // them.
        kmtest::MessageLog placed({kestrelmoor::kUnitsPlacedEvent});
        placed.action = [&messaged](kestrelmoor::Message* message) {
            for (Unit* unit : static_cast<kestrelmoor::UnitsMessage*>(message)->getUnits()) {
                messaged.push_back(unit->getId());
            }
        };
        // The offset of 100 keeps the transporter's id well away from the fixed cargo ids 10 to
        // 12. Each case uses the next column, since the earlier transporters stay on the map.
        Unit* transporter = factory->spawnUnitWithCargo(test.cargo, Unit::nextUnitId() + 100, kTransporter, 0,
                                                        column++, 4, 0);
        ASSERT_NE(transporter, nullptr);
        EXPECT_EQ(messaged, test.loaded);
        std::vector<int32_t> inside;
        for (Unit* unit : transporter->getTransportComponent()->getLoadedUnits()) {
            inside.push_back(unit->getId());
            EXPECT_EQ(unit->getTransporter(), transporter);
        }
        EXPECT_EQ(inside, test.loaded);
        for (const int32_t id : test.loaded) {
            // The next case uses the same ids again, so they have to be free by then.
            Unit::unregisterUnit(id);
        }
    }
}

TEST_F(UnitFactoryTest, AThreeTileUnitTriesFacingFiveThenOneWhenItsLineHoldsAUnitOfItsCategory) {
    startBattle();
    HexTile* tile = map->getTileAt(3, 1);
    // Gives the first tile of the line in that facing, or null if there is none. That is the tile
    // to block in order to rule the facing out.
    const auto endOfLine = [&](int32_t facing) {
        for (HexTile* covered : map->getLineTiles(tile, 1, facing, false)) {
            return covered;
        }
        return static_cast<HexTile*>(nullptr);
    };
    EXPECT_EQ(factory->findFootprintRotation(kCruiser, tile), 0);
    // A unit of one tile covers nothing beyond its own tile, so it needs no search and keeps
    // facing 0.
    EXPECT_EQ(factory->findFootprintRotation(kTank, tile), 0) << "one tile";
    // The ships stay in place from pass to pass. With facing 0 blocked the answer is 5, with 0 and
    // 5 blocked it is 1, and with all three blocked it is -1 for no room.
    const int32_t expected[] = {5, 1, -1};
    const int32_t blocked[] = {0, 5, 1};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(blocked[i]);
        HexTile* end = endOfLine(blocked[i]);
        ASSERT_NE(end, nullptr);
        ASSERT_NE(spawn(kShip, end->getMapPositionX(), end->getMapPositionY()), nullptr);
        EXPECT_EQ(factory->findFootprintRotation(kCruiser, tile), expected[i]);
    }
}

TEST_F(UnitFactoryTest, FreeTileSearchesTakeTheNearestFreeTileAndFailOnAFullMap) {
    startBattle();
    Unit* first = factory->spawnUnitFreeTileSearch(Unit::nextUnitId(), kTank, 0, 2, 4, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::make_pair(first->getColumn(), first->getRow()), std::make_pair(2, 4));
    // Asks for the tile that the first tank has just taken, so the search has to move on to a
    // neighbour.
    Unit* second = factory->spawnUnitFreeTileSearch(Unit::nextUnitId(), kTank, 0, 2, 4, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(map->getTileAt(2, 4)->isAdjacentTo(second->getTile()));

    const std::vector<Unit*> three = factory->spawnUnitsFreeTileSearch(3, kTank, 0, 5, 4, 0);
    ASSERT_EQ(three.size(), 3u);
    // A set drops duplicates, so three entries at the end prove that no two tanks share a tile.
    std::set<std::pair<int32_t, int32_t>> tiles;
    for (Unit* unit : three) {
        tiles.emplace(unit->getColumn(), unit->getRow());
        EXPECT_GE(unit->getRow(), 3) << "tanks stay on grass";
    }
    EXPECT_EQ(tiles.size(), 3u);

    // No grass tile is left for the 20 more.
    const std::vector<Unit*> many = factory->spawnUnitsFreeTileSearch(40, kTank, 0, 0, 5, 0);
    // Five tanks already stand on the 24 grass tiles, so 19 of the 40 find room. The search
    // returns those it could place and does not fail as a whole.
    EXPECT_EQ(many.size(), 24u - 5u);
    // With the grass full, the searches for a single unit and for one with cargo return null; they
    // do not fall back on water.
    EXPECT_EQ(factory->spawnUnitFreeTileSearch(Unit::nextUnitId(), kTank, 0, 0, 5, 0), nullptr);
    EXPECT_EQ(factory->spawnUnitWithCargoFreeTileSearch({}, Unit::nextUnitId(), kTransporter, 0, 0, 5, 0),
              nullptr);
}

TEST_F(UnitFactoryTest, ADestroyedUnitKeepsItsIdAndLetsGoOfItsMapAFrameLater) {
    startBattle();
    Unit* tank = spawn(kTank, 2, 4);
    // The factory lets go of the unit when it is destroyed, and the test goes on reading it.
    const gannet::GNRetained<Unit> kept(tank);
    const int32_t id = tank->getId();
    kmtest::MessageLog messages({kestrelmoor::kUnitKilledEvent, kestrelmoor::kUnitCleanupEvent});
    factory->destroyUnit(tank);
    EXPECT_EQ(Unit::getUnitById(id), nullptr);
    // The id stays in the registry with no unit behind it, so it cannot be handed out to another
    // unit.
    EXPECT_EQ(Unit::getUnitRegistry().count(id), 1u);
    EXPECT_TRUE(tank->isRemovedFromPlay());
    // The map is still set right after the call, so code that runs later in the same frame can use
    // it. It is cleared along with message 107, after frames have run.
    EXPECT_NE(tank->getMap(), nullptr);
    runFrames(2);
    EXPECT_EQ(messages.entries, (std::vector<std::array<int32_t, 3>>{{27, 0, 0}, {107, 0, 0}}));
    EXPECT_EQ(tank->getMap(), nullptr);
    // Ids keep rising; a new unit does not take over that of a destroyed one.
    EXPECT_GT(Unit::nextUnitId(), id);

    Unit* removed = spawn(kTank, 3, 4);
    factory->removeUnit(removed);
    EXPECT_EQ(map->getTileAt(3, 4)->getUnit(), nullptr);
}

TEST_F(UnitFactoryTest, ATurnStartThatOnlyRefreshesTheFogKeepsTheTurnValues) {
    startBattle();
    Unit* tank = spawn(kTank, 2, 4);
    // Any value other than 0 would do: it shows whether the message resets it.
    tank->setUnloadsThisTurn(2);
    // The same message id serves both cases. The first number after it is 1 for a refresh of the
    // fog alone and 0 for a real start of the turn.
    kestrelmoor::PlayerMessage fogOnly(kestrelmoor::kTurnBeginsEvent, 1, 0, activePlayer());
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&fogOnly);
    EXPECT_EQ(tank->getUnloadsThisTurn(), 2);
    kestrelmoor::PlayerMessage turn(kestrelmoor::kTurnBeginsEvent, 0, 1, activePlayer());
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&turn);
    EXPECT_EQ(tank->getUnloadsThisTurn(), 0);
}

TEST_F(UnitFactoryTest, ANewBattleCamouflagesByTypeAndALoadedOneWhatWasSavedCamouflaged) {
    startBattle();
    Unit* byType = spawn(kTank, 2, 4);
    Unit* saved = spawn(kTank, 3, 4);
    // The last argument is the camouflage type. This unit has type 1 and no flag, the other type 0
    // with the flag set, so each of the two rules picks exactly one of them.
    kmtest::TestCamouflage::addTo(byType, false, 0, 1);
    kmtest::TestCamouflage::addTo(saved, false, 0, 0);
    saved->setCamouflaged(true);
    // The first number goes out as the message's parameter: 0 for a new battle, where type 1 gets
    // task 97, and 1 for a loaded one, where the saved flag decides.
    const struct {
        int32_t loaded;
        std::vector<int32_t> byType;
        std::vector<int32_t> saved;
    } cases[] = {{0, {97}, {}}, {1, {}, {97}}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.loaded);
        // The camouflage component really camouflages on task 97: each case starts from the saved flags.
        byType->setCamouflaged(false);
        saved->setCamouflaged(true);
        kmtest::TaskLog byTypeTasks;
        kmtest::TaskLog savedTasks;
        // The logs live on the stack of the pass, so they have to be taken off the units again
        // below before the pass ends.
        byType->subscribeTask(97, &byTypeTasks);
        saved->subscribeTask(97, &savedTasks);
        kestrelmoor::Message started(kestrelmoor::kGameStartedEvent, test.loaded, 0);
        kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&started);
        EXPECT_EQ(byTypeTasks.taskIds, test.byType);
        EXPECT_EQ(savedTasks.taskIds, test.saved);
        byType->removeTaskHandler(&byTypeTasks);
        saved->removeTaskHandler(&savedTasks);
    }
}

TEST_F(UnitFactoryTest, TheDiscoveredListIsSavedOnlyForCamouflageOfTypeOne) {
    startBattle();
    // Made for this test with id 1 and retained here, so it stays valid as long as the units may
    // refer to it.
    const gannet::GNRetained<kmtest::TestPlayer> other(kmtest::TestPlayer::create(1));
    for (const int32_t type : {0, 1}) {
        SCOPED_TRACE(type);
        Unit* unit = spawn(kTank, 2 + type, 4);
        kmtest::TestCamouflage::addTo(unit, false, 0, type);
        unit->addDiscoveredBy(other.get());
        unit->addExcludedReinforcement(kShip);
        const UnitSaveData record = unit->getSaveData();
        // The unit was discovered in both passes. With type 0 the list is left out of the record,
        // while the excluded reinforcements are saved either way.
        EXPECT_EQ(record.discoveredByPlayerIds, type == 1 ? std::vector<int32_t>{1} : std::vector<int32_t>{});
        EXPECT_EQ(record.excludedReinforcements, std::vector<int32_t>{kShip});
        EXPECT_EQ(record.column, 2 + type);
        // -1 is the value for a unit that rides in no transporter; the restore below tests for it.
        EXPECT_EQ(record.transporterId, -1);
        EXPECT_EQ(record.playerId, 0);
    }
}

TEST_F(UnitFactoryTest, ARestoredRecordMovesTheUnitToItsOwnerTileAndValues) {
    startBattle();
    Unit* tank = spawn(kTank, 2, 4, 0);
    UnitSaveData record = tank->getSaveData();
    record.playerId = 1;
    // Values outside the range are brought back into it: 500 health becomes the tank's full 80 and
    // -4 action points become 0. The kills are taken over as they are.
    record.health = 500;
    record.column = 5;
    record.actionPoints = -4;
    record.kills = 3;
    tank->applySaveData(record);
    ASSERT_NE(tank->getPlayer(), nullptr);
    EXPECT_EQ(tank->getPlayer()->getId(), 1);
    const std::vector<Unit*> owned = tank->getPlayer()->getUnits();
    // Ownership is held in two places, the unit's player and the player's list of units. A restore
    // has to change both.
    EXPECT_NE(std::find(owned.begin(), owned.end(), tank), owned.end()) << "in its new owner's units";
    EXPECT_EQ(tank->getHealth(), 80);
    EXPECT_EQ(tank->getActionPoints(), 0);
    EXPECT_EQ(tank->getKills(), 3);
    EXPECT_EQ(tank->getColumn(), 5);
    EXPECT_TRUE(map->getTileAt(5, 4)->containsUnit(tank));
}

// Aboard a transporter a unit has no parent node, so its owner's list may hold its only reference: a record
// that hands it to the other side moves it without letting it go on the way.
TEST_F(UnitFactoryTest, AUnitAboardThatARestoredRecordHandsToTheOtherSideSurvivesTheMove) {
    startBattle();
    Unit* transporter = spawn(kTransporter, 3, 4, 0);
    const int32_t id = Unit::nextUnitId();
    Unit* cargo = factory->spawnUnitOrLoad(id, kTank, 0, -1, -1, 0, transporter->getId(), -1);
    ASSERT_NE(cargo, nullptr);
    ASSERT_EQ(cargo->getParent(), nullptr);
    // Nothing made in the frame holds it any longer.
    runFrames(1);
    UnitSaveData record = cargo->getSaveData();
    record.playerId = 1;
    cargo->applySaveData(record);
    // Looked up by id first. If the move had let the unit go, the pointer would be dead, and the
    // ASSERT ends the test before it is used.
    ASSERT_EQ(Unit::getUnitById(id), cargo);
    ASSERT_NE(cargo->getPlayer(), nullptr);
    EXPECT_EQ(cargo->getPlayer()->getId(), 1);
    const std::vector<Unit*> owned = cargo->getPlayer()->getUnits();
    EXPECT_NE(std::find(owned.begin(), owned.end(), cargo), owned.end());
}

// A unit that goes outside the factory: a record naming a side the battle lacks takes it off every side,
// and aboard or loaded into a hold that does not exist it has no parent node either; or its side lets go of
// it while it rides in a hold. Whichever of a transporter and its passenger goes that way, the other keeps
// no pointer to it.
TEST_F(UnitFactoryTest, AUnitLetGoOutsideTheFactoryLeavesNoHoldOrPassengerPointingAtIt) {
    enum class Going { kTransporterByRecord, kPassengerByRecord, kPassengerBySide };
    for (const Going going : {Going::kTransporterByRecord, Going::kPassengerByRecord, Going::kPassengerBySide}) {
        SCOPED_TRACE(static_cast<int>(going));
        // Each way of leaving gets a battle of its own, since it takes a unit out for good;
        // nextBattle at the end of the pass clears the way for the next.
        startBattle();
        Unit* transporter = spawn(kTransporter, 3, 4, 0);
        const int32_t transporterId = transporter->getId();
        const int32_t passengerId = Unit::nextUnitId();
        Unit* passenger = factory->spawnUnitOrLoad(passengerId, kTank, 0, -1, -1, 0, transporterId, -1);
        ASSERT_NE(passenger, nullptr);
        runFrames(1);
        if (going == Going::kPassengerBySide) {
            // The side drops the unit directly, without the factory and without the transporter
            // being told by the caller.
            passenger->getPlayer()->removeUnit(passenger);
        } else {
            Unit* recordOf = going == Going::kTransporterByRecord ? transporter : passenger;
            UnitSaveData record = recordOf->getSaveData();
            // Neither 7 nor 99 exists in this battle, so the record leaves the unit with no side
            // and no hold to keep it.
            record.playerId = 7;
            record.transporterId = 99;
            recordOf->applySaveData(record);
        }
        // Only the survivor's pointer is used from here on. The unit that went is checked by its
        // id, because its pointer may no longer be valid.
        if (going == Going::kTransporterByRecord) {
            ASSERT_EQ(Unit::getUnitById(transporterId), nullptr);
            EXPECT_EQ(passenger->getTransporter(), nullptr);
        } else {
            ASSERT_EQ(Unit::getUnitById(passengerId), nullptr);
            EXPECT_TRUE(transporter->getTransportComponent()->getLoadedUnits().empty());
        }
        nextBattle();
    }
}

// A unit section read back over the live units, as a restore does: a captured unit goes back to its saved
// owner with that side's flag, a unit that drove into a transporter stands on its tile again and is shown,
// and the cargo that the transporter held is shown as its hold empties, then loaded again.
TEST_F(UnitFactoryTest, ASectionReadBackOverTheLiveUnitsRestoresFlagsAndShowsTheCargo) {
    startBattle();
    gannet::GNSpriteFrameCache* frames = gannet::GNSpriteFrameCache::sharedSpriteFrameCache();
    gannet::GNSpriteFrame* usFrame = frames->spriteFrameByName("TankWreck");
    gannet::GNSpriteFrame* jpFrame = frames->spriteFrameByName("ShipWreck3");
    // Each flag name gets a frame that the battle has already loaded. The two have to differ,
    // because the test tells the sides apart by the frame displayed.
    for (const auto& [name, frame] : {std::pair{"Flag-US", usFrame}, std::pair{"Flag-JP", jpFrame}}) {
        gannet::GNArray* flagFrames = gannet::GNArray::create();
        flagFrames->addObject(frame);
        gannet::GNAnimationCache::sharedAnimationCache()->addAnimation(
            gannet::GNAnimation::createWithSpriteFrames(flagFrames, 0.1f), name);
    }
    Unit* depot = spawn(kTank, 1, 4, 1);
    auto* flag = kestrelmoor::FractionFlag::create(depot, 0, "fraction_flag");
    ASSERT_NE(flag, nullptr);
    depot->addComponent(flag);
    Unit* tank = spawn(kTank, 3, 4);
    Unit* transporter = spawn(kTransporter, 4, 4);
    Unit* cargo = factory->spawnUnitOrLoad(Unit::nextUnitId(), kTank, 0, -1, -1, 0, transporter->getId(), -1);
    ASSERT_NE(cargo, nullptr);
    ASSERT_TRUE(cargo->isHiddenByTransport());

    std::vector<UnitSaveData> saved;
    for (Unit* unit : {depot, tank, transporter, cargo}) {
        saved.push_back(unit->getSaveData());
    }
    kestrelmoor::DataOutputStream* out = kestrelmoor::DataOutputStream::create(folders->writablePath("units"));
    // The 11 passed here has to match the one given to the reader below.
    kestrelmoor::writeUnitSection({out, 11}, Unit::getUnitIdCounter(), saved);
    // Closed before the file is opened for reading, so that everything written is in it.
    out->close();

    // Since the save: the depot was captured, the tank drove into the transporter and faded out with it.
    kestrelmoor::Player* us = Unit::getPlayerAtIndex(0);
    ASSERT_NE(us, nullptr);
    // A capture done by hand has to change the old list, the new list, the unit's own player and
    // the flag; leaving one out would start the restore from a state that no capture produces.
    depot->getPlayer()->removeUnit(depot);
    us->addUnit(depot);
    depot->setPlayer(us);
    flag->setFaction(us->getFaction());
    // Makes sure that the flag really changed, since otherwise the check for the saved owner's
    // flag at the end would prove nothing.
    ASSERT_TRUE(flag->getSprite()->isFrameDisplayed(usFrame));
    // Driving aboard, step by step: off the tile, off the map's nodes, position -1, into the hold,
    // hidden, and pointing at the transporter. The restore has to undo each of these.
    map->getTileAt(3, 4)->removeUnit(tank);
    tank->removeFromParentAndCleanup(false);
    tank->setMapPosition(-1, -1);
    transporter->getTransportComponent()->addUnit(tank);
    tank->setHiddenByTransport(true, 0.0f);
    tank->setTransporter(transporter);
    ASSERT_FALSE(tank->getDrawable()->getMainNode()->isVisible());

    int32_t counter = 0;
    std::vector<UnitSaveData> records;
    kestrelmoor::DataInputStream* in = kestrelmoor::DataInputStream::create(folders->writablePath("units"));
    ASSERT_TRUE(kestrelmoor::readUnitSection({in, 11, map->getWidth(), map->getHeight()}, &counter, &records));
    kmtest::TaskLog shown;
    // Subscribed only now, so the list holds what the restore sends and nothing from the first
    // loading.
    cargo->subscribeTask(kestrelmoor::kBecameVisibleTask, &shown);
    cargo->subscribeTask(kestrelmoor::kLoadedIntoTransporterTask, &shown);
    // First every unit gets its own values back, and only then are the holds filled. Applying the
    // transporter's record empties its hold, so cargo loaded earlier could be put out again.
    for (const UnitSaveData& record : records) {
        Unit::getUnitById(record.unitId)->applySaveData(record);
    }
    for (const UnitSaveData& record : records) {
        // Only the cargo's record names a transporter. The tank was saved on its tile, so it is
        // not loaded again although it was aboard a moment ago.
        if (record.transporterId != -1) {
            Unit* loaded = Unit::getUnitById(record.unitId);
            Unit* hold = Unit::getUnitById(record.transporterId);
            hold->getTransportComponent()->addUnit(loaded);
            loaded->setTransporter(hold);
            kestrelmoor::TaskData inside(kestrelmoor::kLoadedIntoTransporterTask);
            loaded->sendTask(&inside);
        }
    }
    cargo->removeTaskHandler(&shown);

    ASSERT_NE(depot->getPlayer(), nullptr);
    EXPECT_EQ(depot->getPlayer()->getId(), 1);
    EXPECT_TRUE(flag->getSprite()->isFrameDisplayed(jpFrame)) << "the saved owner's flag";
    const std::vector<Unit*> usUnits = us->getUnits();
    // Being in the saved owner's list is not enough; the depot must also be gone from the list of
    // the side that captured it.
    EXPECT_EQ(std::find(usUnits.begin(), usUnits.end(), depot), usUnits.end());

    EXPECT_FALSE(tank->isHiddenByTransport());
    EXPECT_EQ(tank->getTransporter(), nullptr);
    EXPECT_TRUE(map->getTileAt(3, 4)->containsUnit(tank));
    EXPECT_NE(tank->getParent(), nullptr);
    gannet::GNNodeRGBA* tankNode = tank->getDrawable()->getMainNode();
    EXPECT_TRUE(tankNode->isVisible()) << "shown at once";
    EXPECT_EQ(tankNode->getOpacity(), 255);

    // The hold had the cargo and the tank in it before the restore. Exactly one entry shows that
    // the tank was put out and the cargo not added twice.
    EXPECT_EQ(transporter->getTransportComponent()->getLoadedUnits(), std::vector<Unit*>{cargo});
    EXPECT_TRUE(cargo->isHiddenByTransport());
    EXPECT_EQ(cargo->getTransporter(), transporter);
    EXPECT_EQ(shown.taskIds, (std::vector<int32_t>{kestrelmoor::kBecameVisibleTask,
                                                   kestrelmoor::kLoadedIntoTransporterTask}))
        << "shown as the hold emptied, then loaded again";
}

TEST_F(UnitFactoryTest, ThePoolHandsOutOnlyUnitsNobodyElseHolds) {
    startBattle();
    const gannet::GNRetained<kestrelmoor::UnitSpawnPool> pool(kestrelmoor::UnitSpawnPool::create());
    EXPECT_EQ(pool->takeUnit(kTank), nullptr) << "empty";
    Unit* first = factory->buildBaseUnit(kTank, nullptr);
    Unit* second = factory->buildBaseUnit(kTank, nullptr);
    pool->addUnit(first);
    pool->addUnit(second);
    // The test gives up its own references, so the pool holds the only ones. A unit that someone
    // else still holds counts as in use.
    first->release();
    second->release();
    EXPECT_EQ(pool->takeUnit(kShip), nullptr) << "a template never seen";
    EXPECT_EQ(pool->takeUnit(kTank), first);
    // Taking a unit does not remove it from the pool: until someone retains it, the next call
    // returns the same one.
    EXPECT_EQ(pool->takeUnit(kTank), first) << "nobody took it up";
    first->retain();
    EXPECT_EQ(pool->takeUnit(kTank), second);
    second->retain();
    EXPECT_EQ(pool->takeUnit(kTank), nullptr) << "all in use";
    // Letting go is all it takes to make the unit available again; it does not have to be added a
    // second time.
    first->release();
    EXPECT_EQ(pool->takeUnit(kTank), first);
    second->release();

    // The factory takes a prefilled unit before it builds one.
    factory->prefillPool(kShip, 1);
    // Taken without retaining, only to learn which unit was prefilled. It therefore stays
    // available for the spawn that follows.
    Unit* pooled = factory->getSpawnPool()->takeUnit(kShip);
    ASSERT_NE(pooled, nullptr);
    EXPECT_EQ(spawn(kShip, 1, 1), pooled);
    EXPECT_EQ(factory->getSpawnPool()->takeUnit(kShip), nullptr) << "in play";
}

} // namespace

namespace {

TEST_F(UnitFactoryTest, AUnitWhoseTemplateNamesASkeletonHoldsItsSocket) {
    // The skeleton files have to be in place before the battle starts, so that they are there when
    // the cruiser is built.
    kmtest::writeSkeletonFixture(*folders, "gfx");
    folders->addResource("gfx/Cruiser.json", kmtest::kSkeletonJson);
    folders->addResource("gfx/Cruiser.txt", kmtest::kSkeletonAtlas);
    startBattle();
    Unit* cruiser = spawn(kCruiser, 2, 1);
    Unit* tank = spawn(kTank, 2, 4);
    ASSERT_NE(cruiser, nullptr);
    ASSERT_NE(tank, nullptr);
    auto* socket = dynamic_cast<kestrelmoor::SpineSocketComponent*>(cruiser->getComponentByName("spineSocket"));
    ASSERT_NE(socket, nullptr);
    // The lookup by name and the unit's own getter have to lead to the same object.
    EXPECT_EQ(cruiser->getSpineSocketComponent(), socket);
    EXPECT_EQ(socket->getPriority(), 3);
    EXPECT_TRUE(socket->hasBone("arm"));
    // Without a skeleton in the template there is no component, and the getter returns null, so
    // callers have to check for it.
    EXPECT_EQ(tank->getComponentByName("spineSocket"), nullptr);
    EXPECT_EQ(tank->getSpineSocketComponent(), nullptr);
}

} // namespace
