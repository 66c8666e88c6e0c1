// Turns of a battle in which one side builds, transforms and captures while two squads of the computer
// march to and fro, run under the test build's leak checker: a refused transformation leaves the gold, one
// made takes its price, a build takes its supply load, an additional unit is allowed once a turn, ids stay
// unique and every squad keeps one leader.
#include "src/hud/InteractionButtonHandler.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData4.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/players/AiPlayer.h"
#include "src/players/Order.h"
#include "src/rules/HexGrid.h"
#include "src/script/ScriptManager.h"
#include "src/units/BuilderComponent.h"
#include "src/units/SupplyComponent.h"
#include "src/units/TransformComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "support/BattleFixture.h"
#include "support/BuildTransformFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using kestrelmoor::HexTile;
using kestrelmoor::TransformComponent;
using kestrelmoor::Unit;

class BuildTransformSoakTest : public kmtest::BattleFixture, public kmtest::BuildTypes {
protected:
    static constexpr int32_t kRounds = 50;

    void TearDown() override {
        kestrelmoor::getGameContext()->setObject("active.selection", nullptr);
        BattleFixture::TearDown();
    }

    // An 8 x 6 grass map of the build types.
    void startBattle() {
        kmtest::BattleLevel level;
        level.extra = R"("purchasableTemplateIds": ["tank", "lorry", "bunker"], )";
        std::string json = kmtest::battleLevelsDescription({level});
        const size_t factions = json.find("\"factions\"");
        json = std::string("{") + kmtest::kBuildTypes + ", " + json.substr(factions);
        loadDescription(json);
        ASSERT_NE(newBattle(1, setupOf(kestrelmoor::GameSetup::kSinglePlayer)), nullptr);
        runBattle();
        map = kestrelmoor::HexMap::currentMap;
        ASSERT_NE(map, nullptr);
    }
    Unit* spawn(int32_t templateId, int32_t column, int32_t row, int32_t player = 0) {
        return kestrelmoor::UnitFactory::sharedInstance()->spawnUnit(Unit::nextUnitId(), templateId, player, column,
                                                                     row, 0, nullptr);
    }
    static void send(Unit* unit, int32_t id, int32_t param1 = 0, int32_t param2 = 0) {
        kestrelmoor::TaskData task(id, param1, param2);
        unit->sendTask(&task);
    }
    // The units of the templates standing on the map.
    static std::vector<Unit*> unitsOf(const std::vector<int32_t>& templateIds) {
        std::vector<Unit*> found;
        for (const auto& [id, unit] : Unit::getUnitRegistry()) {
            if (unit && unit->getTile() &&
                std::find(templateIds.begin(), templateIds.end(), unit->getTemplateId()) != templateIds.end()) {
                found.push_back(unit);
            }
        }
        return found;
    }
    static void expectIdsUnique() {
        for (const auto& [id, unit] : Unit::getUnitRegistry()) {
            if (unit) {
                EXPECT_EQ(unit->getId(), id);
            }
        }
    }

    // Each squad of the computer's side has one leader, its own.
    static void expectOneLeaderPerSquad(const kestrelmoor::Player* computer, const std::vector<int32_t>& squads) {
        for (const int32_t squad : squads) {
            int32_t leaders = 0;
            for (const auto& [id, unit] : Unit::getUnitRegistry()) {
                leaders += unit && unit->getPlayer() == computer && unit->getSquadId() == squad &&
                                   unit->getSquadLeaderComponent()
                               ? 1
                               : 0;
            }
            EXPECT_EQ(leaders, 1) << "squad " << squad;
        }
    }

    kestrelmoor::HexMap* map = nullptr;
};

TEST_F(BuildTransformSoakTest, TurnsOfBuildingAndTransformingKeepGoldLoadAndIdsStraight) {
    startBattle();
    kestrelmoor::Player* side = activePlayer();
    ASSERT_NE(side, nullptr);
    Unit* engineer = spawn(kEngineerType, 1, 1);
    Unit* maker = spawn(kTruckType, 6, 4);
    Unit* soldier = spawn(kSoldierType, 1, 4);
    ASSERT_TRUE(engineer && maker && soldier);
    const int32_t makerId = maker->getId();
    // The computer's two squads of two tanks, each sent between two tiles of its corner whenever idle.
    struct Squad {
        int32_t id;
        std::pair<int32_t, int32_t> ends[2];
        int32_t trips = 0;
    };
    std::vector<Squad> squads = {{1, {{7, 0}, {6, 0}}}, {2, {{3, 5}, {4, 5}}}};
    std::vector<Unit*> marchers;
    for (const Squad& squad : squads) {
        for (const auto& [column, row] : {squad.ends[0], std::make_pair(squad.ends[0].first, squad.ends[0].second + (squad.id == 1 ? 1 : -1))}) {
            marchers.push_back(kestrelmoor::UnitFactory::sharedInstance()->spawnUnit(Unit::nextUnitId(), kTankType, 1,
                                                                                     column, row, squad.id, nullptr));
            ASSERT_NE(marchers.back(), nullptr);
        }
    }
    kestrelmoor::Player* computer = marchers.front()->getPlayer();
    ASSERT_TRUE(dynamic_cast<kestrelmoor::AiPlayer*>(computer));
    int32_t marched = 0;
    // The ring's count, its centre, then the neighbours.
    const std::vector<int> ring = kestrelmoor::getTileRing(1, 4, 1, 0);
    ASSERT_GE(ring.size(), 5u);
    const std::pair<int32_t, int32_t> nextToSoldier(ring[3], ring[4]);
    kestrelmoor::UnitFactory* factory = kestrelmoor::UnitFactory::sharedInstance();
    int32_t built = 0;
    int32_t transformed = 0;
    int32_t captured = 0;
    // Each round is a turn of both sides.
    for (int32_t round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(activePlayer(), side);

        // A bunker built next to the engineer, paid with its full load.
        engineer->getSupplyComponent()->fillSupplyLoad();
        send(engineer, kestrelmoor::kButtonOnTask, kestrelmoor::BuilderComponent::kModeBase, kBunkerType);
        const auto& tiles = engineer->getBuilderComponent()->getBuildTiles();
        if (!tiles.empty()) {
            HexTile* place = tiles.front().get();
            engineer->getContext()->setObject("selection.handled", nullptr);
            send(engineer, kestrelmoor::kTileTappedTask, place->getMapPositionX(), place->getMapPositionY());
            ASSERT_NE(place->getUnit(), nullptr);
            EXPECT_EQ(place->getUnit()->getOwnerIndex(), side->getPlayerId());
            EXPECT_EQ(engineer->getSupplyComponent()->getSupplyLoad(), 0);
            ++built;
        }

        // A new truck asked to turn into a tank for 100 gold with more or less than that.
        const int32_t gold = (round * 37) % 250;
        side->setGold(gold);
        side->setMatchGold(0);
        Unit* truck = spawn(kTruckType, 4, 2);
        ASSERT_NE(truck, nullptr);
        const int32_t truckId = truck->getId();
        kestrelmoor::getGameContext()->setObject("active.selection", truck);
        truck->getTransformComponent(0)->getButton()->activate();
        const bool paid = gold >= 100;
        EXPECT_EQ(side->getGold(), paid ? gold - 100 : gold);
        ASSERT_NE(Unit::getUnitById(truckId), nullptr);
        EXPECT_EQ(Unit::getUnitById(truckId)->getTemplateId(), paid ? kTankType : kTruckType);
        transformed += paid ? 1 : 0;
        kestrelmoor::getGameContext()->setObject("active.selection", nullptr);
        factory->removeUnit(Unit::getUnitById(truckId));

        // One bunker a turn beside the maker, none more until the next turn.
        TransformComponent* aside = Unit::getUnitById(makerId)->getTransformComponent(2);
        ASSERT_NE(aside, nullptr);
        EXPECT_TRUE(aside->canTransform(true));
        kestrelmoor::TaskData4 scripted(kestrelmoor::kTransformTask, 7, 4, 2, -1);
        maker->sendTask(&scripted);
        runFrames(2);
        EXPECT_FALSE(aside->canTransform(true));

        // The soldier takes a depot put next to it.
        Unit* depot = spawn(kDepotType, nextToSoldier.first, nextToSoldier.second, 1);
        ASSERT_NE(depot, nullptr);
        kestrelmoor::UnitInteractionTaskData capture(kestrelmoor::kCaptureTask, soldier, depot);
        soldier->sendTask(&capture);
        send(soldier, kestrelmoor::kFinishNowTask);
        captured += depot->getPlayer() == side ? 1 : 0;
        runFrames(2);

        expectIdsUnique();
        // What was made leaves the map again, so that the next round has the room.
        for (Unit* made : unitsOf({kBunkerType, kDepotType})) {
            factory->removeUnit(made);
        }
        runFrames(2);
        for (Squad& squad : squads) {
            if (kestrelmoor::ScriptManager::getSquadOrderCount(squad.id) == 0) {
                const auto& [column, row] = squad.ends[++squad.trips % 2];
                EXPECT_GE(kestrelmoor::ScriptManager::addOrder(squad.id, column, row, -1, 0, kestrelmoor::Order::kMove), 0);
            }
        }
        std::vector<std::pair<int32_t, int32_t>> before;
        for (Unit* tank : marchers) {
            before.emplace_back(tank->getColumn(), tank->getRow());
        }
        endTurn();
        endTurn();
        for (size_t i = 0; i < marchers.size(); ++i) {
            marched += before[i] != std::make_pair(marchers[i]->getColumn(), marchers[i]->getRow()) ? 1 : 0;
        }
        expectOneLeaderPerSquad(computer, {1, 2});
        expectIdsUnique();
    }
    EXPECT_GT(marched, kRounds / 2) << "the squads marched";
    EXPECT_EQ(built, kRounds);
    EXPECT_GT(transformed, 0);
    EXPECT_LT(transformed, kRounds);
    EXPECT_EQ(captured, kRounds);
}

} // namespace
