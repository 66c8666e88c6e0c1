// Whether a side can still fight, buy or be resupplied, and so whether it is stuck.
#include "src/players/Player.h"

#include "src/combat/AttackHandlerComponent.h"
#include "src/players/HumanPlayer.h"
#include "src/scenes/GameScene.h"
#include "src/units/SupplyComponent.h"
#include "src/units/Unit.h"
#include "support/BattleFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using kestrelmoor::GameSetup;
using kestrelmoor::Player;
using kestrelmoor::Unit;

namespace {

// Guns use fuel and carry 4 rounds for an attack at distance 1; the truck supplies and moves, the depot
// supplies and stands. The US list sorted by price starts with the truck (150); the level's offer starts
// with the gun (300).
constexpr const char* kStuckTypes = R"(
  "tiles": [{"key": "grass", "baseCost": 1}],
  "units": {
    "categories": ["UNIT_CAT_LAND"],
    "stacking": [[false]],
    "types": [
      {"key": "gun", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "price": 300, "maxHealth": 50,
       "components": [{"kind": "movement", "usesFuel": true, "maxFuel": 10, "fuelStep": 5, "costs": [["grass", 1]]},
                      {"kind": "attack", "baseDamage": 10, "maxRange": 1, "minRange": 1, "attackValue2": 4,
                       "attackValue3": 1, "damageFactors": {"UNIT_CAT_LAND": 1}}]},
      {"key": "truck", "unitCategory": 0, "footprintSize": 1, "sightRange": 2, "price": 150, "maxHealth": 40,
       "components": [{"kind": "movement", "usesFuel": true, "maxFuel": 10, "fuelStep": 5, "costs": [["grass", 1]]},
                      {"kind": "supply", "isAirfield": false, "maxSupplyLoad": 10, "supplySteps": 1,
                       "supplyRange": 1, "givesAmmo": true, "givesFuel": true, "repairs": true}]},
      {"key": "depot", "unitCategory": 0, "footprintSize": 1, "sightRange": 1, "price": 400, "maxHealth": 100,
       "components": [{"kind": "supply", "isAirfield": false, "maxSupplyLoad": 10, "supplySteps": 1,
                       "supplyRange": 1, "givesAmmo": true, "givesFuel": true, "repairs": true}]}
    ]
  })";

// Side 0: gun 1 next to side 1's gun 5, gun 2 far from every enemy, truck 3, depot 4.
std::string stuckDescription() {
    // The types are a fragment without its outer braces: the opening one is put in front here and
    // the text goes on after a comma. Neither half is valid JSON alone.
    return std::string("{") + kStuckTypes + R"(,
      "factions": [{"id": 0, "name": "Neutral"}, {"id": 1, "name": "US", "templateIds": ["gun", "truck"]},
                   {"id": 2, "name": "JP", "templateIds": ["gun"]}],
      "campaigns": [{"id": 1, "levels": [{"id": 1, "purchasableTemplateIds": ["gun", "truck"],
        "players": [{"factionId": "US", "playerValue1": 0, "playerValue2": 0},
                    {"factionId": "JP", "playerValue1": 7, "playerValue2": 5}],
        "layers": [{"name": "Tiles", "rows": ["0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0",
                                              "0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0"]},
                   {"name": "Units", "units": [
          {"column": 0, "row": 0, "templateId": "gun", "ownerIndex": 0, "unitId": 1, "placementValue": -1},
          {"column": 7, "row": 0, "templateId": "gun", "ownerIndex": 0, "unitId": 2, "placementValue": -1},
          {"column": 3, "row": 5, "templateId": "truck", "ownerIndex": 0, "unitId": 3, "placementValue": -1},
          {"column": 5, "row": 5, "templateId": "depot", "ownerIndex": 0, "unitId": 4, "placementValue": -1},
          {"column": 1, "row": 0, "templateId": "gun", "ownerIndex": 1, "unitId": 5, "placementValue": -1}]}]}]}]})";
}

// The state of side 0's units and gold for one case.
struct SideState {
    // The defaults describe a side that lacks nothing but gold. Cases fill the fields by position,
    // so their sequence must not change: {149, 0, 1, 1, true, false, 0, false} means 149 gold, no
    // fuel, one round in each gun, living guns, a dead and empty truck and a dead depot that keeps
    // the default load of 10.
    int32_t gold = 0;
    int32_t fuel = 10;
    int32_t nearGunAmmo = 4;
    int32_t farGunAmmo = 4;
    bool gunsAlive = true;
    bool truckAlive = true;
    int32_t truckLoad = 10;
    bool depotAlive = true;
    int32_t depotLoad = 10;
};

// Cases change side 0's units in place, and several of them may share one battle. sideAs()
// therefore has to write each value anew, so that nothing is left over from the case before.
class PlayerStuckTest : public kmtest::BattleFixture {
protected:
    void startBattle(int32_t gameMode = GameSetup::kLocalMultiplayer) {
        loadDescription(stuckDescription());
        ASSERT_NE(newBattle(1, setupOf(gameMode)), nullptr);
        runBattle();
        runFrames(2);
    }

    // The array holds plain objects and the cast is not checked; the level has two sides, so the
    // index is 0 or 1.
    Player* side(uint32_t index) const { return static_cast<Player*>(battle->getPlayers()->objectAtIndex(index)); }

    // Side 0 as the case describes it.
    Player* sideAs(const SideState& state) const {
        Player* player = side(0);
        player->setGoldValue(state.gold);
        // Match gold is set to zero, so that the gold of the case decides alone.
        player->setMatchGold(0);
        // The depot, unit 4, has no movement component and is left out.
        for (const int32_t id : {1, 2, 3}) {
            Unit::getUnitById(id)->setFuel(state.fuel);
        }
        Unit::getUnitById(1)->getAttackHandler()->setAmmo(state.nearGunAmmo);
        Unit::getUnitById(2)->getAttackHandler()->setAmmo(state.farGunAmmo);
        const auto living = [](int32_t id, bool alive) {
            // Health 0 is how a case makes a unit dead, and a later case revives it with
            // resetHealth(). This relies on the dead unit still being found by its id.
            alive ? Unit::getUnitById(id)->resetHealth() : Unit::getUnitById(id)->setHealth(0);
        };
        living(1, state.gunsAlive);
        living(2, state.gunsAlive);
        living(3, state.truckAlive);
        living(4, state.depotAlive);
        // A dead supplier gets its load as well, so that only its missing health can rule it out.
        Unit::getUnitById(3)->getSupplyComponent()->setSupplyLoad(state.truckLoad);
        Unit::getUnitById(4)->getSupplyComponent()->setSupplyLoad(state.depotLoad);
        return player;
    }
};

// The amounts asked for are inclusive: 4 rounds are enough for 4 but not for 5. Cases about death
// or the wrong kind of unit ask for 0, so a lack of rounds or load cannot be the reason for their
// false. With 1 round in the near gun and 0 in the far one, a single gun is enough.
TEST_F(PlayerStuckTest, AbilityTestsCountLivingUnitsWithEnoughInHand) {
    startBattle();
    const struct {
        const char* name;
        SideState state;
        // Each case brings its own question, so one loop can serve four different methods.
        std::function<bool(const Player&)> test;
        bool expected;
    } cases[] = {
        {"armed with 4 rounds asked for 4", {}, [](const Player& p) { return p.hasArmedUnit(4); }, true},
        {"armed with 4 rounds asked for 5", {}, [](const Player& p) { return p.hasArmedUnit(5); }, false},
        {"one round left counts for 1", {0, 10, 1, 0}, [](const Player& p) { return p.hasArmedUnit(1); }, true},
        {"dead guns are unarmed", {0, 10, 4, 4, false}, [](const Player& p) { return p.hasArmedUnit(0); }, false},
        {"truck load 3 asked for 3", {0, 10, 4, 4, true, true, 3},
         [](const Player& p) { return p.hasMobileSupplier(3); }, true},
        {"truck load 2 asked for 3", {0, 10, 4, 4, true, true, 2},
         [](const Player& p) { return p.hasMobileSupplier(3); }, false},
        {"a depot does not move", {0, 10, 4, 4, true, false},
         [](const Player& p) { return p.hasMobileSupplier(0); }, false},
        {"depot load 5 asked for 5", {0, 10, 4, 4, true, true, 10, true, 5},
         [](const Player& p) { return p.hasSupplyBuilding(5); }, true},
        {"depot load 4 asked for 5", {0, 10, 4, 4, true, true, 10, true, 4},
         [](const Player& p) { return p.hasSupplyBuilding(5); }, false},
        {"a truck is no building", {0, 10, 4, 4, true, true, 10, false},
         [](const Player& p) { return p.hasSupplyBuilding(0); }, false},
        {"movers with fuel can act", {}, [](const Player& p) { return p.noUnitCanAct(); }, false},
        {"out of fuel, only the depot is left", {0, 0}, [](const Player& p) { return p.noUnitCanAct(); }, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // In the last case noUnitCanAct() is true although gun 1 has 4 rounds and an enemy beside
        // it. It does not count a possible shot, so whether a target is in range has to be asked
        // separately.
        EXPECT_EQ(test.test(*sideAs(test.state)), test.expected);
    }
}

// The local battle goes by the faction's cheapest unit, the truck: 150 gold pays for it, 149 does
// not. The single player battle goes by the first offer, the gun at 300, so 299 is too little
// although the truck at 150 is on offer too. Without a living depot even 1000 gold buys nothing.
TEST_F(PlayerStuckTest, ASideAgainstAComputerPaysForTheLevelsFirstOfferElseForItsFactionsCheapest) {
    const struct {
        int32_t gameMode;
        int32_t gold;
        bool depotAlive;
        bool expected;
    } cases[] = {
        {GameSetup::kLocalMultiplayer, 150, true, true},
        {GameSetup::kLocalMultiplayer, 149, true, false},
        {GameSetup::kLocalMultiplayer, 1000, false, false},
        {GameSetup::kSinglePlayer, 299, true, false},
        {GameSetup::kSinglePlayer, 300, true, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(::testing::Message() << test.gameMode << " " << test.gold << " " << test.depotAlive);
        // The game mode goes into the setup of a battle, so the cases cannot share one as in the
        // other tests.
        nextBattle();
        startBattle(test.gameMode);
        SideState state;
        state.gold = test.gold;
        state.depotAlive = test.depotAlive;
        EXPECT_EQ(sideAs(state)->canAffordUnit(), test.expected);
    }
}

// Pairs of cases mark the gold at which a side stops being stuck: 150 with living guns that have
// no target, 100 with a mobile supplier, 90 with a supply building. With guns, truck and depot all
// dead, even 150 gold does not help.
TEST_F(PlayerStuckTest, ASideIsStuckOnlyWhenItCanNeitherFightNorBuyNorBeSupplied) {
    startBattle();
    // Side 0's cheapest unit costs 150: with a depot, gold enough to buy one is gold enough not to be stuck.
    const struct {
        const char* name;
        // Fuel is 0 in each case but the first. Nobody can move then, so targets, gold and
        // suppliers decide the answer.
        SideState state;
        bool expected;
    } cases[] = {
        {"units that can still act", {0, 10, 4, 4, true, false, 0, false}, false},
        {"out of fuel, an enemy in range", {0, 0, 4, 4, true, false, 0, false}, false},
        {"armed, no target, 150 gold", {150, 0, 1, 1, true, false, 0, false}, false},
        {"armed, no target, 149 gold", {149, 0, 1, 1, true, false, 0, false}, true},
        {"unarmed, 150 gold", {150, 0, 1, 1, false, false, 0, false}, true},
        {"a mobile supplier and 100 gold", {100, 0, 1, 1, false, true, 0, false}, false},
        {"a mobile supplier and 99 gold", {99, 0, 1, 1, false, true, 0, false}, true},
        {"a supply building and 149 gold", {149, 0, 1, 1, true, false, 0, true, 0}, false},
        {"a supply building and 90 gold", {90, 0, 1, 1, true, false, 0, true, 0}, false},
        {"a supply building and 89 gold", {89, 0, 1, 1, true, false, 0, true, 0}, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The enemy gun stands beside gun 1 in every case. With 4 rounds the side can still fight
        // and is not stuck even without gold; with 1 round in each gun the same position no longer
        // counts, and the side is stuck at 149 gold. "No target" in the case names thus comes from
        // the rounds, not from the distance.
        EXPECT_EQ(sideAs(test.state)->isStalled(), test.expected);
    }
}

TEST_F(PlayerStuckTest, AFactionMissingFromTheTableIsNamedNeutral) {
    startBattle();
    EXPECT_EQ(side(0)->getFactionName(), "US");
    EXPECT_EQ(side(1)->getFactionName(), "JP");
    // The table knows the factions 0, 1 and 2, so 7 is missing, and the name falls back to the one
    // that faction 0 has. This player belongs to no battle, so the test itself keeps it alive.
    gannet::GNRetained<kestrelmoor::HumanPlayer> stranger(kestrelmoor::HumanPlayer::create(7, 2, 0, 0, 0, false));
    ASSERT_NE(stranger.get(), nullptr);
    EXPECT_EQ(stranger->getFactionName(), "Neutral");
}

} // namespace
