// Buying units: what a dealer offers, where the bought unit may appear, the purchase and its refusals, in a
// headless battle of the dealer types below.
#include "src/units/DealerComponent.h"

#include "src/hud/GlobalHud.h"
#include "src/hud/InteractionButtonHandler.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/object/UnitSorageTaskData.h"
#include "src/units/TransportComponent.h"
#include "src/units/UnitCaptor.h"
#include "src/units/Unit.h"
#include "src/units/UnitSaveData.h"
#include "support/BattleFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kestrelmoor::DealerComponent;
using kestrelmoor::HexTile;
using kestrelmoor::MenuButtonToggleSprite;
using kestrelmoor::Unit;

// Tiles 0 grass, 1 water. 0 tank (300), 1 gun (ground, 200), 2 ship, 3 plane, 4 base (sells ground units
// but the gun), 5 harbour (ships), 6 carrier (aircraft and ground units, delivered by the lander; takes
// one plane), 7 lander (carries tanks over water), 8 soldier (captures), 9 raft carrier (as the carrier,
// without delivery type), 10 mine, 11 cruiser (three tiles), 12 airbase (sells aircraft, lands them on the
// airfields within two tiles). Tile 2 is an airfield.
constexpr const char* kDealerTypes = R"(
  "tiles": [{"key": "grass", "baseCost": 1}, {"key": "water", "baseCost": 1},
            {"key": "airfield", "baseCost": 1, "isAirfield": true}],
  "units": {
    "categories": ["UNIT_CAT_LAND", "UNIT_CAT_SHIP", "UNIT_CAT_AIR", "UNIT_CAT_INFANTRY"],
    "stacking": [[false, false, true, false], [false, false, true, false], [true, true, false, true],
                 [false, false, true, false]],
    "types": [
      {"key": "tank", "unitCategory": 0, "footprintSize": 1, "price": 300, "maxHealth": 80, "actionPoints": 3,
       "components": [{"kind": "movement", "costs": [["grass", 1], ["water", -1]]}]},
      {"key": "gun", "unitCategory": 0, "footprintSize": 1, "price": 200, "maxHealth": 80,
       "components": [{"kind": "movement", "costs": [["grass", 1], ["water", -1]]}]},
      {"key": "ship", "unitCategory": 1, "footprintSize": 1, "price": 400, "maxHealth": 90,
       "components": [{"kind": "movement", "costs": [["grass", -1], ["water", 1]]}]},
      {"key": "plane", "unitCategory": 2, "footprintSize": 1, "price": 500, "maxHealth": 50,
       "components": [{"kind": "movement", "costs": [["grass", 1], ["water", 1]]}, {"kind": "airplane"}]},
      {"key": "base", "unitCategory": 0, "footprintSize": 1, "price": 0, "maxHealth": 200, "isCapturable": true,
       "components": [{"kind": "dealer", "dealerFlag2": true, "dealerTemplateIds": ["gun"], "dealerValue": -1}]},
      {"key": "harbour", "unitCategory": 0, "footprintSize": 1, "price": 0, "maxHealth": 200,
       "components": [{"kind": "dealer", "dealerFlag3": true, "dealerValue": -1}]},
      {"key": "carrier", "unitCategory": 1, "footprintSize": 1, "price": 900, "maxHealth": 120,
       "components": [{"kind": "movement", "costs": [["grass", -1], ["water", 1]]},
                      {"kind": "transport", "capacity": 1, "isCarrier": true, "transportableTemplateIds": ["plane"]},
                      {"kind": "dealer", "dealerFlag1": true, "dealerFlag2": true, "dealerValue": 7}]},
      {"key": "lander", "unitCategory": 1, "footprintSize": 1, "price": 100, "maxHealth": 40,
       "components": [{"kind": "movement", "costs": [["grass", -1], ["water", 1]]},
                      {"kind": "transport", "capacity": 2, "transportableTemplateIds": ["tank"]}]},
      {"key": "soldier", "unitCategory": 3, "footprintSize": 1, "price": 100, "maxHealth": 10, "actionPoints": 3,
       "sightRange": 2,
       "canCapture": true, "components": [{"kind": "movement", "costs": [["grass", 1], ["water", -1]]}]},
      {"key": "raftCarrier", "unitCategory": 1, "footprintSize": 1, "price": 900, "maxHealth": 120,
       "components": [{"kind": "movement", "costs": [["grass", -1], ["water", 1]]},
                      {"kind": "transport", "capacity": 1, "isCarrier": true, "transportableTemplateIds": ["plane"]},
                      {"kind": "dealer", "dealerFlag2": true, "dealerValue": -1}]},
      {"key": "mine", "unitCategory": 0, "footprintSize": 1, "price": 50, "maxHealth": 1,
       "components": [{"kind": "mine"}]},
      {"key": "cruiser", "unitCategory": 1, "footprintSize": 3, "price": 700, "maxHealth": 100, "actionPoints": 9,
       "components": [{"kind": "movement", "costs": [["grass", -1], ["water", 1], ["airfield", -1]]}]},
      {"key": "airbase", "unitCategory": 0, "footprintSize": 1, "price": 0, "maxHealth": 200,
       "components": [{"kind": "supply", "isAirfield": true, "maxSupplyLoad": 10, "supplySteps": 1,
                       "supplyRange": 2, "repairs": true},
                      {"kind": "dealer", "dealerFlag1": true, "dealerValue": -1}]}
    ]
  })";
// Template ids are positions in the "types" list above, so inserting or reordering a type there
// shifts these constants and the "dealerValue" of 7 that points the carrier at its lander.
constexpr int32_t kTankType = 0;
constexpr int32_t kGun = 1;
constexpr int32_t kShipType = 2;
constexpr int32_t kPlaneType = 3;
constexpr int32_t kBase = 4;
constexpr int32_t kHarbour = 5;
constexpr int32_t kCarrierType = 6;
constexpr int32_t kLander = 7;
constexpr int32_t kSoldier = 8;
constexpr int32_t kRaftCarrier = 9;
constexpr int32_t kMineType = 10;
constexpr int32_t kCruiserType = 11;
constexpr int32_t kAirbase = 12;

class DealerComponentTest : public kmtest::BattleFixture {
protected:
    // An 8 x 6 map: the three top rows are grass, the three lower ones water (rows 0 to 2).
    void startBattle(int32_t gameMode = kestrelmoor::GameSetup::kSinglePlayer, int32_t startGold = 0,
                     std::vector<std::string> rows = {"0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0",
                                                      "1 1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1",
                                                      "1 1 1 1 1 1 1 1"}) {
        kmtest::BattleLevel level;
        level.rows = std::move(rows);
        // levelScript is pasted directly in front of the next field, so a non-empty value has to
        // end with a comma. The order of the purchasable list also matters: the offer buttons are
        // expected in that order, gun before tank.
        level.extra = levelScript + R"("purchasableTemplateIds": ["plane", "gun", "tank", "ship", "base", "cruiser"], )";
        std::string json = kmtest::battleLevelsDescription({level});
        // The battle's own types and factions in place of the shared ones.
        const size_t factions = json.find("\"factions\"");
        // Keeps only the tail of the shared description, from "campaigns" onwards, and puts the
        // types and factions of these tests in front of it. The search for "campaigns" starts at
        // "factions", so an earlier occurrence of the word is not picked up.
        json = std::string("{") + kDealerTypes + R"(,
          "factions": [{"id": 0, "name": "Neutral"}, {"id": 1, "name": "US", "templateIds": ["tank", "ship"]},
                       {"id": 2, "name": "JP", "templateIds": ["gun", "plane"]}], )" +
               json.substr(json.find("\"campaigns\"", factions));
        loadDescription(json);
        ASSERT_NE(newBattle(1, setupOf(gameMode, 1, startGold)), nullptr);
        runBattle();
        // The map is fetched again for each battle, because tests that loop over cases replace the
        // battle and a pointer from the previous case must not be used.
        map = kestrelmoor::HexMap::currentMap;
        ASSERT_NE(map, nullptr);
    }

    // Takes a fresh id for each unit and defaults to player 0, the side that buys in these tests.
    // Player 1 is the opponent, and -1 makes a neutral unit.
    Unit* spawn(int32_t templateId, int32_t column, int32_t row, int32_t player = 0) {
        return kestrelmoor::UnitFactory::sharedInstance()->spawnUnit(Unit::nextUnitId(), templateId, player, column,
                                                                     row, 0, nullptr);
    }
    // getActiveSelectionButtons takes no dealer as an argument, so the dealer has to be put into
    // the context here before its offers are read. Passing nullptr clears the selection. The unit
    // is returned so that a spawn can be selected in one expression.
    Unit* select(Unit* unit) {
        kestrelmoor::getGameContext()->setObject("active.selection", unit);
        return unit;
    }
    // Tags are kept in the order of the buttons, so comparing them checks the arrangement of the
    // bar as well as its contents.
    static std::vector<int32_t> tagsOf(const std::vector<MenuButtonToggleSprite*>& buttons) {
        std::vector<int32_t> tags;
        for (const MenuButtonToggleSprite* button : buttons) {
            tags.push_back(button->getTag());
        }
        return tags;
    }
    static std::vector<int32_t> tagsOf(const std::vector<gannet::GNRetained<MenuButtonToggleSprite>>& buttons) {
        std::vector<int32_t> tags;
        for (const auto& button : buttons) {
            tags.push_back(button->getTag());
        }
        return tags;
    }
    // The offer button of the selected dealer, turned on as a tap does.
    MenuButtonToggleSprite* chooseOffer(int32_t templateId) {
        // An offer's tag is the base plus the template id, which the expectations write as 1000 +
        // id: the tank is 1000, the plane 1003, the cruiser 1011. The function returns right after
        // activating, so a list changed by the activation is not walked any further. The button
        // may already be off again if the offer was refused, which callers check with isToggled.
        for (MenuButtonToggleSprite* button : DealerComponent::getActiveSelectionButtons()) {
            if (button->getTag() == DealerComponent::kOfferTagBase + templateId) {
                button->activate();
                return button;
            }
        }
        // ADD_FAILURE does not stop the test, so callers that go on to use the button check for
        // nullptr themselves.
        ADD_FAILURE() << "no offer of " << templateId;
        return nullptr;
    }
    static void tapTile(Unit* dealer, int32_t column, int32_t row) {
        // Clears the mark first, so that one left by an earlier tap cannot affect how this tap is
        // handled.
        dealer->getContext()->setObject("selection.handled", nullptr);
        kestrelmoor::TaskData tap(kestrelmoor::kTileTappedTask, column, row);
        dealer->sendTask(&tap);
    }
    std::vector<std::pair<int32_t, int32_t>> spawnPlaces(DealerComponent* dealer) const {
        std::vector<std::pair<int32_t, int32_t>> places;
        for (HexTile* tile : dealer->getSpawnTiles()) {
            places.emplace_back(tile->getMapPositionX(), tile->getMapPositionY());
        }
        // Sorting by column and then row makes the expectations independent of the order in which
        // the dealer found the tiles.
        std::sort(places.begin(), places.end());
        return places;
    }
    kestrelmoor::Player* player(int32_t index) const {
        return kestrelmoor::Unit::getPlayerAtIndex(index);
    }

    kestrelmoor::HexMap* map = nullptr;
    // The level's script field, none when empty.
    std::string levelScript;
};

TEST_F(DealerComponentTest, TheFactoryGivesDealersAndCaptorsTheirComponents) {
    startBattle();
    struct Case {
        int32_t templateId;
        const char* name;
        bool named;
    };
    const Case cases[] = {
        {kBase, "dealer", true},          {kCarrierType, "dealer", true}, {kTankType, "dealer", false},
        {kSoldier, "capture_captor", true}, {kTankType, "capture_captor", false},
    };
    int32_t column = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The carrier goes to row 1, which is water, and the other types to row 4, which is grass;
        // the running column keeps the units on separate tiles.
        Unit* unit = spawn(c.templateId, column++, c.templateId == kCarrierType ? 1 : 4);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->getComponentByName(c.name) != nullptr, c.named) << c.templateId;
        // A dealer is reachable in two ways, by component name and through its own getter, and
        // both have to agree. The captor is checked by name only.
        if (std::string(c.name) == "dealer") {
            EXPECT_EQ(unit->getDealerComponent() != nullptr, c.named);
        }
    }
}

TEST_F(DealerComponentTest, OnlySoldCategoriesWithoutTheExcludedTypesGetButtons) {
    startBattle();
    struct Case {
        const char* name;
        int32_t templateId;
        int32_t row;
        std::vector<int32_t> shown;
    };
    // These battles are single-player, where the level's purchasable list decides: the harbour is
    // expected to offer the cruiser, which neither faction lists. The gun is missing at the base
    // because the base type excludes it, while the carrier, which has no such exclusion, offers it
    // further down.
    const Case cases[] = {
        {"a base sells ground units but the gun", kBase, 4, {1000 + kTankType}},
        {"a harbour sells ships", kHarbour, 3, {1000 + kShipType, 1000 + kCruiserType}},
        {"a carrier shows its tabs, aircraft first", kCarrierType, 1, {124, 123}},
    };
    int32_t column = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unit* dealer = select(spawn(c.templateId, column++, c.row));
        EXPECT_EQ(tagsOf(DealerComponent::getActiveSelectionButtons()), c.shown);
    }
    // The base stands in the purchasable list but has no category that is sold, so it gets no
    // button.
    EXPECT_EQ(DealerComponent::getCategory(kBase), DealerComponent::kNotForSale);

    // A carrier's tab opens its offers: ground offers in front, aircraft behind; again closes it.
    Unit* carrier = select(spawn(kCarrierType, 5, 1));
    DealerComponent* dealer = carrier->getDealerComponent();
    ASSERT_EQ(dealer->getMainButtons().size(), 2u);
    // Index 0 is the aircraft tab and index 1 the ground tab, the order of the tags 124 and 123
    // above.
    dealer->getMainButtons()[1]->activate();
    EXPECT_EQ(dealer->getSelectedCategory(), DealerComponent::kGround);
    EXPECT_EQ(tagsOf(DealerComponent::getActiveSelectionButtons()),
              (std::vector<int32_t>{1000 + kGun, 1000 + kTankType, 124, 123}));
    // Opening the other tab replaces the ground offers directly, without closing them first. Only
    // a second press on the tab that is already open takes the selected category back to -1.
    dealer->getMainButtons()[0]->activate();
    EXPECT_EQ(tagsOf(DealerComponent::getActiveSelectionButtons()), (std::vector<int32_t>{124, 123, 1000 + kPlaneType}));
    dealer->getMainButtons()[0]->activate();
    EXPECT_EQ(dealer->getSelectedCategory(), -1);
}

TEST_F(DealerComponentTest, GroundUnitsAppearOnFreeNeighboursWithoutAnOwnMine) {
    startBattle();
    Unit* base = spawn(kBase, 3, 4);
    spawn(kTankType, 4, 4, 1);
    spawn(kMineType, 2, 5, 0);
    spawn(kMineType, 3, 5, 1);
    DealerComponent* dealer = base->getDealerComponent();
    // Asks for the tiles directly, without selecting the base or choosing an offer, so neither
    // gold nor buttons play a part in the result.
    ASSERT_TRUE(dealer->prepareSpawnTiles(kTankType, false));
    // Neighbours of (3, 4): (2, 4), (4, 4) taken, (2, 5) an own mine, (3, 5) an enemy's, (2, 3), (3, 3).
    EXPECT_EQ(spawnPlaces(dealer), (std::vector<std::pair<int32_t, int32_t>>{{2, 3}, {2, 4}, {3, 3}, {3, 5}}));
}

TEST_F(DealerComponentTest, AHarbourFarFromTheSeaSearchesOutwardToTheFirstRingWithWater) {
    // Water only in the three lowest rows; the harbour stands three rows above them.
    startBattle(kestrelmoor::GameSetup::kSinglePlayer, 0,
                {"0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0",
                 "1 1 1 1 1 1 1 1"});
    Unit* harbour = spawn(kHarbour, 3, 3);
    // The enemy ship takes one tile of the nearest water ring. The ring must still count as found,
    // with only this tile left out of it.
    Unit* blocker = spawn(kShipType, 3, 0, 1);
    ASSERT_NE(blocker, nullptr);
    DealerComponent* dealer = harbour->getDealerComponent();
    ASSERT_TRUE(dealer->prepareSpawnTiles(kShipType, false));
    const auto places = spawnPlaces(dealer);
    ASSERT_FALSE(places.empty());
    // From (3, 3) the tiles of row 0 at distance 3 are columns 2 to 5, and column 3 is taken. A
    // tile such as (7, 0) is water too but five steps away, so it would show that the search went
    // on past the first ring that had a match.
    for (const auto& [column, row] : places) {
        EXPECT_EQ(kestrelmoor::getHexDistance(3, 3, column, row), 3) << column << "," << row;
        EXPECT_EQ(row, 0);
    }
    EXPECT_EQ(std::count(places.begin(), places.end(), std::make_pair(3, 0)), 0) << "a ship stands there";
}

TEST_F(DealerComponentTest, GoldEqualToThePriceBuysAndTheUnitIsReadyAfterATenthOfASecond) {
    struct Case {
        int32_t gold;
        bool bought;
    };
    // The tank costs 300, so the two cases lie directly on either side of the limit: 300 leaves 0
    // gold, and 299 is refused and stays 299.
    for (const Case& c : {Case{300, true}, Case{299, false}}) {
        SCOPED_TRACE(c.gold);
        nextBattle();
        startBattle();
        player(0)->setGold(c.gold);
        player(0)->setMatchGold(0);
        Unit* base = select(spawn(kBase, 3, 4));
        // The log has to exist before the purchase, or the event would be missed.
        kmtest::MessageLog dealt({kestrelmoor::kUnitDealtEvent});
        MenuButtonToggleSprite* offer = chooseOffer(kTankType);
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->isToggled(), c.bought) << "refused offers turn off";
        EXPECT_EQ(base->getDealerComponent()->isWaitingForTile(), c.bought);
        // The tap is sent in the refused case as well, where it must neither create a unit nor
        // touch the gold.
        tapTile(base, 2, 4);
        // Gives the delay named in the test's title time to pass before the event is checked.
        runFrames(12);
        Unit* made = map->getTileAt(2, 4)->getUnit();
        EXPECT_EQ(made != nullptr, c.bought);
        EXPECT_EQ(player(0)->getGold(), c.bought ? 0 : c.gold);
        if (c.bought) {
            EXPECT_EQ(made->getTemplateId(), kTankType);
            EXPECT_EQ(dealt.entries, (std::vector<std::array<int32_t, 3>>{{17, 300, 0}}));
            // For the price of 300 the pot has to hold 0.5625 * 300 = 168.75; the tolerance covers
            // float rounding.
            EXPECT_NEAR(battle->getGoldPot(), 0.5625f * 300.0f, 0.01f);
        } else {
            EXPECT_EQ(battle->getGlobalHud()->getShopOffers(),
                      std::vector<std::string>{"T_POPUP_OUT_OF_GOLD_PURCHASEZERO"});
            EXPECT_TRUE(dealt.entries.empty());
        }
    }
}

TEST_F(DealerComponentTest, AChosenOfferHoldsTheScenesInteractionFlagUntilItIsPlacedOrTurnedOff) {
    struct Case {
        const char* name;
        int32_t gold;
        bool chosen;
        bool tapSpawnTile;
    };
    const Case cases[] = {
        {"placed on a tap", 1000, true, true},
        {"turned off again", 1000, true, false},
        {"refused for its price", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nextBattle();
        startBattle();
        player(0)->setGold(c.gold);
        Unit* base = select(spawn(kBase, 3, 4));
        // Switched off beforehand, so that finding it on afterwards can only come from choosing
        // the offer.
        battle->setInputDelegateActive(false);
        MenuButtonToggleSprite* offer = chooseOffer(kTankType);
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(battle->isInteractionModeActive(), c.chosen);
        EXPECT_EQ(battle->isInputDelegateActive(), c.chosen) << "the scene takes the taps on the map";
        // A refused offer leaves nothing to place or turn off, so the case ends here.
        if (!c.chosen) {
            continue;
        }
        if (c.tapSpawnTile) {
            tapTile(base, 2, 4);
            ASSERT_NE(map->getTileAt(2, 4)->getUnit(), nullptr);
        } else {
            // A second activation of the same button turns the offer off, which also resets the
            // interaction mode in the context to -1. Both ways out of the choice have to release
            // the scene's flag.
            offer->activate();
            EXPECT_EQ(base->getContext()->getInt("unit.interactionmode"), -1);
        }
        EXPECT_FALSE(battle->isInteractionModeActive());
    }
}

TEST_F(DealerComponentTest, OffersARunningScriptForbidsStayOffTheBar) {
    struct Case {
        const char* name;
        bool script;
        std::vector<int32_t> forbidden;
        std::vector<int32_t> shown;
    };
    // The second and fourth case forbid the same tank and differ only in the script: the unit's
    // exclusion list counts only while a script runs.
    const Case cases[] = {
        {"nothing forbidden", true, {}, {1000 + kTankType}},
        {"the tank forbidden", true, {kTankType}, {}},
        {"another type forbidden", true, {kShipType}, {1000 + kTankType}},
        {"no script runs", false, {kTankType}, {1000 + kTankType}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nextBattle();
        // Has to be set before startBattle, which writes it into the level's description.
        levelScript = c.script ? R"("scriptName": "mission1", )" : "";
        startBattle();
        ASSERT_EQ(kestrelmoor::ScriptManager::sharedInstance() != nullptr, c.script);
        Unit* base = select(spawn(kBase, 3, 4));
        for (int32_t templateId : c.forbidden) {
            base->addExcludedReinforcement(templateId);
        }
        kestrelmoor::GlobalHud* hud = battle->getGlobalHud();
        // The bar is built after the exclusions have been added, since they are applied when it is
        // filled.
        hud->refreshActionBar(base, false);
        std::vector<int32_t> shown;
        for (kestrelmoor::MenuButton* button : hud->getActionBarButtons()) {
            shown.push_back(button->getTag());
        }
        EXPECT_EQ(shown, c.shown);
        hud->hideActionBar(false);
    }
}

TEST_F(DealerComponentTest, ATapBesideTheSpawnTilesKeepsTheOfferChosen) {
    startBattle();
    player(0)->setGold(1000);
    Unit* base = select(spawn(kBase, 3, 4));
    ASSERT_NE(chooseOffer(kTankType), nullptr);
    // Tile (7, 5) is free grass that a tank could enter, so the only reason to refuse it is that
    // it is not among the base's spawn tiles.
    tapTile(base, 7, 5);
    EXPECT_EQ(map->getTileAt(7, 5)->getUnit(), nullptr);
    EXPECT_EQ(player(0)->getGold(), 1000);
    EXPECT_TRUE(base->getDealerComponent()->isWaitingForTile());
}

TEST_F(DealerComponentTest, TheFiftiethMobileUnitIsRefusedInMultiplayerOnly) {
    struct Case {
        int32_t gameMode;
        bool refused;
    };
    for (const Case& c : {Case{kestrelmoor::GameSetup::kLocalMultiplayer, true},
                          Case{kestrelmoor::GameSetup::kSinglePlayer, false}}) {
        SCOPED_TRACE(c.gameMode);
        nextBattle();
        startBattle(c.gameMode);
        // Enough gold for many tanks, so a refusal cannot come from the price.
        player(0)->setGold(5000);
        // 17 landers with two tanks each on the water: 51 mobile units.
        for (int32_t i = 0; i < 17; ++i) {
            // Sixteen landers fill rows 0 and 1, and the last one goes to (0, 2), still on water.
            // The tanks get the position -1, -1 and the lander's id, so they are created inside
            // its hold, which takes exactly two.
            const int32_t lander = spawn(kLander, i % 8, i / 8)->getId();
            for (int32_t k = 0; k < 2; ++k) {
                kestrelmoor::UnitFactory::sharedInstance()->spawnUnitOrLoad(Unit::nextUnitId(), kTankType, 0, -1, -1,
                                                                            0, lander, -1);
            }
        }
        select(spawn(kBase, 3, 4));
        MenuButtonToggleSprite* offer = nullptr;
        // The base offers just the tank, so the last button of the loop is the only one.
        for (MenuButtonToggleSprite* button : DealerComponent::getActiveSelectionButtons()) {
            offer = button;
        }
        ASSERT_NE(offer, nullptr);
        offer->activate();
        EXPECT_EQ(offer->isToggled(), !c.refused);
        const std::vector<std::string>& subtitles = kestrelmoor::InteractionButtonHandler::sharedInstance()->getShownSubtitles();
        // The handler is a shared instance and the multiplayer case runs first, so the count of 0
        // in the single-player case also depends on the subtitle from the case before being gone.
        EXPECT_EQ(std::count(subtitles.begin(), subtitles.end(), "T_MULTIPLAYER_LIMIT_REACHED"), c.refused ? 1 : 0);
    }
}

TEST_F(DealerComponentTest, ACarriersGroundUnitArrivesInsideANewDeliveryTransport) {
    startBattle();
    player(0)->setGold(1000);
    Unit* carrier = select(spawn(kCarrierType, 3, 1));
    DealerComponent* dealer = carrier->getDealerComponent();
    // A dealer with tabs shows its offers only while a tab is open, so the ground tab has to be
    // pressed before the tank can be chosen.
    dealer->getMainButtons()[1]->activate();
    ASSERT_NE(chooseOffer(kTankType), nullptr);
    const auto places = spawnPlaces(dealer);
    ASSERT_FALSE(places.empty()) << "water tiles the lander can enter";
    tapTile(carrier, 2, 1);
    Unit* transport = map->getTileAt(2, 1)->getUnit();
    ASSERT_NE(transport, nullptr);
    EXPECT_EQ(transport->getTemplateId(), kLander);
    ASSERT_EQ(transport->getTransportComponent()->getLoadedUnits().size(), 1u);
    EXPECT_EQ(transport->getTransportComponent()->getLoadedUnits()[0]->getTemplateId(), kTankType);
    // Only the tank's 300 is taken from the 1000; the lander, which has a price of 100 of its own,
    // comes without charge.
    EXPECT_EQ(player(0)->getGold(), 700);
}

TEST_F(DealerComponentTest, ACarrierWithoutDeliveryTypeOffersOnlyTilesTheUnitItselfEnters) {
    startBattle();
    player(0)->setGold(1000);
    // Next to the coast: (3, 2) is water, the row above grass.
    Unit* raft = spawn(kRaftCarrier, 3, 2);
    DealerComponent* dealer = raft->getDealerComponent();
    EXPECT_EQ(dealer->getDeliveryTemplateId(), -1);
    // The raft carrier stands on water in row 2 and the tank cannot enter water, so what remains
    // are its neighbours in row 3.
    ASSERT_TRUE(dealer->prepareSpawnTiles(kTankType, true));
    for (const auto& [column, row] : spawnPlaces(dealer)) {
        EXPECT_EQ(row, 3) << "grass only: " << column;
    }
    select(raft);
    // This type sells ground units only, so its ground tab is the first button, unlike on the
    // carrier, where aircraft come first.
    dealer->getMainButtons()[0]->activate();
    ASSERT_NE(chooseOffer(kTankType), nullptr);
    const auto places = spawnPlaces(dealer);
    ASSERT_FALSE(places.empty());
    tapTile(raft, places.front().first, places.front().second);
    Unit* made = map->getTileAt(places.front().first, places.front().second)->getUnit();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getTemplateId(), kTankType) << "no transport of template -1";
}

TEST_F(DealerComponentTest, ACarrierTakesABoughtAircraftAboardUntilItIsFull) {
    startBattle();
    player(0)->setGold(2000);
    Unit* carrier = select(spawn(kCarrierType, 3, 1));
    carrier->getDealerComponent()->getMainButtons()[0]->activate();
    MenuButtonToggleSprite* offer = chooseOffer(kPlaneType);
    ASSERT_NE(offer, nullptr);
    // An aircraft needs no tap on a tile: choosing the offer loads it into the hold at once, so
    // the button does not stay on waiting for a place.
    EXPECT_FALSE(offer->isToggled()) << "one-shot";
    ASSERT_EQ(carrier->getTransportComponent()->getLoadedUnits().size(), 1u);
    EXPECT_EQ(player(0)->getGold(), 1500);
    // The remaining 1500 would pay for another plane at 500, so what stops the purchase is the
    // hold's capacity of 1.
    chooseOffer(kPlaneType);
    EXPECT_EQ(carrier->getTransportComponent()->getLoadedUnits().size(), 1u);
    EXPECT_EQ(player(0)->getGold(), 1500) << "a full carrier takes nothing";
}

TEST_F(DealerComponentTest, ACapturedDealerOffersTheNewOwnersFactionList) {
    startBattle(kestrelmoor::GameSetup::kLocalMultiplayer);
    Unit* base = select(spawn(kBase, 3, 4, 0));
    EXPECT_EQ(tagsOf(DealerComponent::getActiveSelectionButtons()), std::vector<int32_t>{1000 + kTankType});
    Unit* soldier = spawn(kSoldier, 2, 4, 1);
    // The owner is changed before the task is sent, so that the dealer already belongs to the new
    // side when it reacts to its capture.
    base->setPlayer(soldier->getPlayer());
    kestrelmoor::UnitInteractionTaskData captured(kestrelmoor::kCapturedTask, soldier, base);
    base->sendTask(&captured);
    // JP sells the gun (excluded here) and the plane (not sold by a base): nothing.
    EXPECT_TRUE(DealerComponent::getActiveSelectionButtons().empty());
}

TEST_F(DealerComponentTest, AShipOfSeveralTilesSailsFromTheReinforcementPointAndIsReadyThere) {
    startBattle();
    player(0)->setGold(1000);
    Unit* harbour = select(spawn(kHarbour, 3, 4));
    DealerComponent* dealer = harbour->getDealerComponent();
    MenuButtonToggleSprite* offer = chooseOffer(kCruiserType);
    ASSERT_NE(offer, nullptr);
    EXPECT_FALSE(offer->isToggled()) << "no reinforcement point yet";
    EXPECT_EQ(player(0)->getGold(), 1000);

    // The ship starts at (1, 1) and sails to (5, 1), along a row of water. With both ends known,
    // choosing the offer buys it straight away, without a tap on a tile.
    dealer->setReinforcementPoint(1, 1, 5, 1);
    // Created after the refused attempt, so the log covers only the purchase that goes through.
    kmtest::MessageLog dealt({kestrelmoor::kUnitDealtEvent});
    offer = chooseOffer(kCruiserType);
    Unit* cruiser = dealer->getMovingUnit();
    ASSERT_NE(cruiser, nullptr);
    EXPECT_EQ(cruiser->getTemplateId(), kCruiserType);
    EXPECT_EQ(player(0)->getGold(), 300);
    // The loop ends as soon as the dealer lets go of the ship. The limit of 600 frames turns a
    // ship that never arrives into a failed check below instead of an endless test.
    for (int frame = 0; frame < 600 && dealer->getMovingUnit(); ++frame) {
        runFrames(1);
    }
    EXPECT_EQ(dealer->getMovingUnit(), nullptr);
    EXPECT_EQ(cruiser->getColumn(), 5);
    EXPECT_EQ(cruiser->getRow(), 1);
    EXPECT_EQ(cruiser->getActionPoints(), cruiser->getMaxActionPoints()) << "ready to act on arrival";
    // One entry carrying the price of 700 is expected for the whole voyage, so the event must not
    // be repeated on arrival.
    EXPECT_EQ(dealt.entries, (std::vector<std::array<int32_t, 3>>{{17, 700, 0}}));
}

TEST_F(DealerComponentTest, ADealerWithoutAHoldChargesNothingForAUnitOnItsOwnTile) {
    // The third row from the top is row 3, with airfields in columns 2 to 4. The airbase stands on
    // the middle one, and its neighbours lie within its supply range of 2.
    startBattle(kestrelmoor::GameSetup::kSinglePlayer, 0,
                {"0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0", "0 0 2 2 2 0 0 0", "1 1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1",
                 "1 1 1 1 1 1 1 1"});
    player(0)->setGold(1000);
    Unit* airbase = select(spawn(kAirbase, 3, 3));
    ASSERT_NE(chooseOffer(kPlaneType), nullptr);
    DealerComponent* dealer = airbase->getDealerComponent();
    ASSERT_TRUE(dealer->isSpawnTile(map->getTileAt(3, 3))) << "its own airfield lies among the landing tiles";
    // The airbase has no transport component that could take the plane, so a tap on its own tile
    // must neither place a unit nor charge for one. The offer stays chosen, which is why the next
    // tap can buy without choosing it again.
    tapTile(airbase, 3, 3);
    EXPECT_EQ(player(0)->getGold(), 1000);
    ASSERT_TRUE(dealer->isSpawnTile(map->getTileAt(2, 3)));
    tapTile(airbase, 2, 3);
    ASSERT_NE(map->getTileAt(2, 3)->getUnit(), nullptr);
    EXPECT_EQ(map->getTileAt(2, 3)->getUnit()->getTemplateId(), kPlaneType);
    EXPECT_EQ(player(0)->getGold(), 500);
}

TEST_F(DealerComponentTest, TheReinforcementPointGoesIntoTheSaveRecordAndComesBack) {
    startBattle();
    Unit* harbour = spawn(kHarbour, 3, 3);
    DealerComponent* dealer = harbour->getDealerComponent();
    dealer->setReinforcementPoint(1, 0, 6, 2);
    kestrelmoor::UnitSaveData record = harbour->getSaveData();
    EXPECT_EQ(record.reinforcementStartColumn, 1);
    EXPECT_EQ(record.reinforcementStartRow, 0);
    EXPECT_EQ(record.reinforcementTargetColumn, 6);
    EXPECT_EQ(record.reinforcementTargetRow, 2);
    // Coordinates off the map clear the point. Without this step the tiles compared at the end
    // could simply be the ones set at the beginning.
    dealer->setReinforcementPoint(-1, -1, 99, 99);
    EXPECT_EQ(dealer->getReinforcementStart(), nullptr);
    // The task gets a pointer to the local record, which has to stay alive until sendTask returns.
    kestrelmoor::UnitSorageTaskData restore(kestrelmoor::kApplySaveDataTask, &record);
    harbour->sendTask(&restore);
    EXPECT_EQ(dealer->getReinforcementStart(), map->getTileAt(1, 0));
    EXPECT_EQ(dealer->getReinforcementTarget(), map->getTileAt(6, 2));
}

} // namespace

namespace {

// Uses the fixture unchanged; the separate name gives the long test a suite of its own that can be
// filtered.
class DealerSoakTest : public DealerComponentTest {};

// Turns of a side that buys at its base and captures the neutral bases around its soldier, the other side
// ending its turns at once: every purchase that is refused leaves the gold as it was, every one made takes
// the price, ids stay unique and a captured base sells for its new owner.
TEST_F(DealerSoakTest, TurnsOfBuyingAndCapturingKeepGoldAndIdsStraight) {
    startBattle();
    Unit* base = spawn(kBase, 3, 4);
    Unit* soldier = spawn(kSoldier, 1, 4);
    // The three neutral bases stand on neighbours of the soldier's tile (1, 4), so it can reach
    // them without moving. The one at (2, 4) also takes a spawn tile away from the buying base at
    // (3, 4).
    std::vector<Unit*> neutral = {spawn(kBase, 0, 4, -1), spawn(kBase, 2, 4, -1), spawn(kBase, 1, 5, -1)};
    int32_t bought = 0;
    for (int32_t round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(activePlayer(), player(0));
        // Gives amounts on both sides of the price: rounds 0 to 5 start with 0, 173, 346, 519, 692
        // and 165. Setting the gold anew also removes what earlier turns left or added.
        const int32_t gold = (round * 173) % 700;
        player(0)->setGold(gold);
        player(0)->setMatchGold(0);
        select(base);
        const size_t unitsBefore = Unit::getUnitRegistry().size();
        MenuButtonToggleSprite* offer = chooseOffer(kTankType);
        ASSERT_NE(offer, nullptr);
        const std::vector<HexTile*> tiles = base->getDealerComponent()->getSpawnTiles();
        // The bought tanks are not moved away, so the free tiles next to the base become fewer
        // over the rounds; the check for an empty list keeps front() from being called on nothing.
        if (offer->isToggled() && !tiles.empty()) {
            tapTile(base, tiles.front()->getMapPositionX(), tiles.front()->getMapPositionY());
        }
        // Whether a unit was made is read from the registry rather than predicted from the gold,
        // so the next check ties the two together: 346 has to become 46 if a tank appeared and
        // stay 346 if none did.
        const bool made = Unit::getUnitRegistry().size() > unitsBefore;
        EXPECT_EQ(player(0)->getGold(), made ? gold - 300 : gold);
        bought += made ? 1 : 0;
        select(nullptr);

        kestrelmoor::TaskData selected(kestrelmoor::kSelectedTask, 0, 0);
        soldier->sendTask(&selected);
        kestrelmoor::UnitCaptor* captor = dynamic_cast<kestrelmoor::UnitCaptor*>(soldier->getComponentByName("capture_captor"));
        ASSERT_NE(captor, nullptr);
        // Read after the soldier has been told of its selection, and copied, so that the capture
        // below cannot change the list while its first entry is still needed.
        const std::vector<Unit*> targets = captor->getTargets();
        // One base is captured per round, so the targets run out once the three neutral bases have
        // changed hands, and later rounds skip this part.
        if (!targets.empty()) {
            kestrelmoor::UnitInteractionTaskData start(kestrelmoor::kCaptureTask, soldier, targets.front());
            soldier->sendTask(&start);
            // Completes the capture at once, so the new owner can be checked in the same round.
            kestrelmoor::TaskData finish(kestrelmoor::kFinishNowTask, 0, 0);
            soldier->sendTask(&finish);
            EXPECT_EQ(targets.front()->getPlayer(), player(0));
        }
        // Entries without a unit are skipped. For the others the key must match the unit's own id,
        // which would not hold if a unit were filed under another one's number.
        for (const auto& [id, unit] : Unit::getUnitRegistry()) {
            if (unit) {
                EXPECT_EQ(unit->getId(), id);
            }
        }
        // The first call ends the buyer's turn and the second the opponent's, so the next round
        // starts with player 0 active again, as the check at the top of the loop demands.
        endTurn();
        endTurn();
    }
    // Ensures that the gold check was not met by refusals alone.
    EXPECT_GT(bought, 0);
    for (Unit* captured : neutral) {
        EXPECT_EQ(captured->getPlayer(), player(0));
    }
    // A formerly neutral base now has to offer the same single tank as the base that player 0
    // owned from the start.
    select(neutral.front());
    EXPECT_EQ(tagsOf(DealerComponent::getActiveSelectionButtons()), std::vector<int32_t>{1000 + kTankType});
}

} // namespace
