// Laying, springing, clearing and detecting mines, and a sonar's ping, on a battle state built here from
// unit records: no node, no GL, no played battle.
#include "src/rules/BattleState.h"
#include "src/rules/ClearMine.h"
#include "src/rules/DetectMines.h"
#include "src/rules/HexGeometry.h"
#include "src/rules/HexGrid.h"
#include "src/rules/LayMine.h"
#include "src/rules/MapState.h"
#include "src/rules/SonarPing.h"
#include "src/rules/SpringMine.h"
#include "support/MapTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using kestrelmoor::BattleState;
using kestrelmoor::MapState;
using kestrelmoor::TilePlace;
using kestrelmoor::TileState;
using kestrelmoor::UnitState;

namespace {

// Owners are compared as plain numbers. 0 stands for no side, and the tests expect two records
// that both carry it not to be enemies of one another.
constexpr uintptr_t kOurs = 1;
constexpr uintptr_t kTheirs = 2;
constexpr uintptr_t kNobody = 0;
constexpr int32_t kMineType = 7;
constexpr int32_t kOtherMineType = 8;
constexpr int32_t kMineLayer = 5;

// Holds one battle state and hands out records in it. The rules under test take unit ids and look
// the records up themselves, so a test fills the state, calls the rule with ids and then reads the
// outcome or the changed record.
class MineAndSonarRulesTest : public testing::Test, public kmtest::MapTables {
public:
    void SetUp() override {
        resetGame();
        loadLevels({{1, {"0"}}}, "", "", kRulesTypes);
        makeMap(7, 7);
    }
    void TearDown() override { resetGame(); }

    // Starts over with an empty battle and ids from 1 again, so references and ids from before the
    // call must not be used after it. The ASSERT leaves only this function: a test goes on running
    // after a failure here, but then without the new map.
    void makeMap(int32_t width, int32_t height) {
        kestrelmoor::HexMetrics metrics;
        ASSERT_TRUE(kestrelmoor::computeHexMetrics(64, 64, &metrics));
        battle = BattleState();
        battle.setMap(std::make_shared<MapState>(width, height, metrics));
        lastId = 0;
    }

    MapState& map() { return *battle.getMap(); }

    // Returns the record inside the battle, not a copy. Tests change it after placing (health,
    // owner, ammo) and go on reading it after placing more units, so a record has to stay where it
    // is while others are added. Ids rise by one per call, and this is shared with placeMine.
    UnitState& place(int32_t templateId, uintptr_t owner, int32_t column, int32_t row, int32_t layer = kGroundLayer,
                     int32_t facing = 0) {
        return placeRecord(battle, ++lastId, templateId, owner, column, row, layer, facing);
    }

    UnitState& placeMine(uintptr_t owner, int32_t column, int32_t row, int32_t templateId = kMineType) {
        UnitState& mine = placeRecord(battle, ++lastId, templateId, owner, column, row, kMineLayer, 0, true);
        // From our side's view, our own mines lie open, while those of the other side and of
        // nobody start out hidden. Tests that need a seen or a found mine change the flags
        // afterwards.
        mine.hiddenAsMine = owner != kOurs;
        return mine;
    }

    // The neighbour of (column, row) in the direction.
    static TilePlace neighbour(int32_t column, int32_t row, int32_t direction) {
        // The place comes back through the two out-parameters and is not checked against the map,
        // so callers near an edge could get a place that is not on it.
        TilePlace next;
        kestrelmoor::getHexNeighborPosition(column, row, direction, &next.first, &next.second);
        return next;
    }

    BattleState battle;
    int32_t lastId = 0;
};

TEST_F(MineAndSonarRulesTest, AMineMayGoOnANeighbourOfItsTypeThatNothingTheLayersSideSeesHolds) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. They reach the
        // current battle through the fixture passed in, which matters since makeMap replaces that
        // battle before a case is filled.
        void (*fill)(MineAndSonarRulesTest&, const TilePlace&);
        bool site;
    };
    const Case cases[] = {
        {"bare grass", [](MineAndSonarRulesTest&, const TilePlace&) {}, true},
        {"water the mine may not lie on",
         [](MineAndSonarRulesTest& t, const TilePlace& p) { t.map().getTile(p.first, p.second)->type = kWater; }, false},
        {"a living tank", [](MineAndSonarRulesTest& t, const TilePlace& p) { t.place(kTank, kTheirs, p.first, p.second); },
         false},
        {"a wreck",
         [](MineAndSonarRulesTest& t, const TilePlace& p) { t.place(kTank, kTheirs, p.first, p.second).health = 0; }, true},
        {"a landed plane",
         [](MineAndSonarRulesTest& t, const TilePlace& p) { t.place(kPlane, kOurs, p.first, p.second, kLowAirLayer); },
         false},
        {"the layer's own mine", [](MineAndSonarRulesTest& t, const TilePlace& p) { t.placeMine(kOurs, p.first, p.second); },
         false},
        {"a hidden enemy mine, which a lay then finds",
         [](MineAndSonarRulesTest& t, const TilePlace& p) { t.placeMine(kTheirs, p.first, p.second); }, true},
        {"a revealed enemy mine",
         [](MineAndSonarRulesTest& t, const TilePlace& p) { t.placeMine(kTheirs, p.first, p.second).mineRevealed = true; },
         false},
        {"an invisible enemy submarine",
         [](MineAndSonarRulesTest& t, const TilePlace& p) {
             // The flag is set after placing and is all that sets this case apart from the seen
             // submarine below: what the layer's side cannot see must not give itself away by
             // blocking the site.
             t.place(kTank, kTheirs, p.first, p.second, kSubmergedLayer).hiddenByCamouflage = true;
         },
         true},
        {"a seen enemy submarine",
         [](MineAndSonarRulesTest& t, const TilePlace& p) { t.place(kTank, kTheirs, p.first, p.second, kSubmergedLayer); },
         false},
        {"an invisible own submarine",
         [](MineAndSonarRulesTest& t, const TilePlace& p) {
             // Camouflage hides nothing from its own side, so the same flag that opened the site
             // above leaves it blocked here.
             t.place(kTank, kOurs, p.first, p.second, kSubmergedLayer).hiddenByCamouflage = true;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new map per case keeps the occupants of earlier cases off the target tile, which would
        // otherwise change both the listing and the count.
        makeMap(7, 7);
        const UnitState& layer = place(kTank, kOurs, 3, 3);
        const TilePlace target = neighbour(3, 3, 0);
        c.fill(*this, target);
        // The last argument lists the tile types this mine may lie on. With grass alone in it,
        // turning the target to water is enough to rule it out.
        const std::vector<TilePlace> sites = kestrelmoor::findMineSites(battle, layer.id, {kGrass});
        const bool listed = std::find(sites.begin(), sites.end(), target) != sites.end();
        EXPECT_EQ(listed, c.site);
        // The tank in the middle of a 7 by 7 map has six neighbours. A blocked target leaves 5, so
        // a rule that wrongly dropped or added another tile fails here even when the target itself
        // is judged rightly.
        EXPECT_EQ(sites.size(), c.site ? 6u : 5u) << "the other neighbours stay sites";
    }
}

TEST_F(MineAndSonarRulesTest, OnlyNeighboursOnTheMapAreSitesAndALayerOffItHasNone) {
    const UnitState& corner = place(kTank, kOurs, 0, 0);
    const std::vector<TilePlace> sites = kestrelmoor::findMineSites(battle, corner.id, {kGrass});
    // Comparing vectors checks the order too, so the sites must come in the order in which the map
    // lists a range. Passing false leaves the centre out, as the layer's own tile is not a site.
    EXPECT_EQ(sites, map().getPlacesInRange(0, 0, 1, false));
    EXPECT_LT(sites.size(), 6u);
    // A record at (-1, -1) exists but stands on no tile, as for a unit carried aboard another, so
    // it has no neighbours to offer.
    const UnitState& aboard = place(kTank, kOurs, -1, -1);
    EXPECT_TRUE(kestrelmoor::findMineSites(battle, aboard.id, {kGrass}).empty());
    // No record was given the id 99. An unknown layer yields an empty list rather than an error.
    EXPECT_TRUE(kestrelmoor::findMineSites(battle, 99, {kGrass}).empty());
}

TEST_F(MineAndSonarRulesTest, ALayFindsTheHiddenMineOfItsPlace) {
    UnitState& hidden = placeMine(kTheirs, 2, 2);
    // The call does two things: it returns the id of the hidden mine and sets mineRevealed on its
    // record. An empty tile and a place off the map both answer kNoUnit, so callers need not check
    // the place first.
    EXPECT_EQ(kestrelmoor::revealMineAt(battle, 2, 2), hidden.id);
    EXPECT_TRUE(hidden.mineRevealed);
    EXPECT_EQ(kestrelmoor::revealMineAt(battle, 3, 2), TileState::kNoUnit);
    EXPECT_EQ(kestrelmoor::revealMineAt(battle, -1, 2), TileState::kNoUnit);
}

// Ammunition is tried before the load: the first row carries a load as well, yet only its magazine
// shrinks, from 5 by the price of 2 to 3. With 1 round left the result stops at 0 instead of going
// to -1. A computer's magazine is set to its maximum of 6. Without ammunition the load pays, 5 - 2
// = 3.
TEST_F(MineAndSonarRulesTest, AMineIsPaidWithAmmunitionOrTheSupplyLoad) {
    struct Case {
        const char* name;
        bool paysWithAmmo;
        bool computer;
        bool carriesLoad;
        int32_t ammo;
        int32_t ammoAfter;
        bool paidWithLoad;
        // The load reported after paying. It is 0 whenever the load did not pay, even though 5 was
        // passed in, so callers may read it only when paidWithLoad is set.
        int32_t loadAfter;
    };
    // A price of 2, a magazine of 6, a load of 5.
    const Case cases[] = {
        {"ammunition", true, false, true, 5, 3, false, 0},
        {"the last rounds", true, false, false, 1, 0, false, 0},
        {"a computer's magazine stays full", true, true, false, 1, 6, false, 0},
        {"the supply load", false, false, true, 5, 5, true, 3},
        {"nothing to pay with", false, false, false, 5, 5, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The map is not rebuilt here, so the layers of the five cases pile up on (3, 3). That
        // does no harm because the payment names its layer by id and not by place.
        UnitState& layer = place(kTank, kOurs, 3, 3);
        layer.ammo = c.ammo;
        kestrelmoor::MinePayment payment;
        payment.layerId = layer.id;
        payment.price = 2;
        payment.paysWithAmmo = c.paysWithAmmo;
        payment.maxAmmo = 6;
        payment.computerOwner = c.computer;
        payment.carriesLoad = c.carriesLoad;
        payment.supplyLoad = 5;
        const kestrelmoor::MinePaymentOutcome paid = kestrelmoor::payForMine(battle, payment);
        EXPECT_EQ(layer.ammo, c.ammoAfter);
        // Paying with ammunition is reported even when the magazine held less than the price or
        // was refilled for a computer.
        EXPECT_EQ(paid.paidWithAmmo, c.paysWithAmmo);
        EXPECT_EQ(paid.paidWithLoad, c.paidWithLoad);
        EXPECT_EQ(paid.supplyLoad, c.loadAfter);
    }
}

// Springing takes an enemy owner, a unit whose tiles include the mine's, and the ability to harm
// it. Camouflage does not stop the mine: that case expects both springs and waitsForReveal, so the
// wait comes on top of the springing and not instead of it.
TEST_F(MineAndSonarRulesTest, AMineSpringsOnAnEnemyItCanHarmThatStandsOnIt) {
    struct Case {
        const char* name;
        int32_t templateId;
        uintptr_t owner;
        int32_t column;
        int32_t row;
        int32_t facing;
        bool canDamage;
        bool camouflaged;
        bool springs;
        bool waits;
    };
    // The mine lies on the neighbour of (3, 3) in direction 1: a ship on (3, 3) facing 0 covers it with
    // its footprint, facing 1 it does not.
    const TilePlace minePlace = neighbour(3, 3, 1);
    const Case cases[] = {
        {"an enemy tank on it", kTank, kOurs, minePlace.first, minePlace.second, 0, true, false, true, false},
        {"a camouflaged one waits", kTank, kOurs, minePlace.first, minePlace.second, 0, true, true, true, true},
        {"one it cannot harm", kTank, kOurs, minePlace.first, minePlace.second, 0, false, false, false, false},
        {"a tank of the mine's side", kTank, kTheirs, minePlace.first, minePlace.second, 0, true, false, false,
         false},
        {"a tank next to it", kTank, kOurs, 3, 3, 0, true, false, false, false},
        {"a ship covering it", kShip, kOurs, 3, 3, 0, true, false, true, false},
        {"a ship turned away from it", kShip, kOurs, 3, 3, 1, true, false, false, false},
        {"a unit off the map", kTank, kOurs, -1, -1, 0, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeMap(7, 7);
        const UnitState& mine = placeMine(kTheirs, minePlace.first, minePlace.second);
        // The facing matters only to the ship, whose tiles turn with it. The two ship rows stand
        // on the same place and differ in nothing but facing 0 and 1.
        const UnitState& unit = place(c.templateId, c.owner, c.column, c.row, kGroundLayer, c.facing);
        kestrelmoor::MineSpring spring;
        spring.mineId = mine.id;
        spring.unitId = unit.id;
        // Whether the mine can harm the unit and whether the unit is camouflaged are handed in as
        // facts. The rule itself works out the sides and the tiles covered.
        spring.canDamage = c.canDamage;
        spring.unitCamouflaged = c.camouflaged;
        const kestrelmoor::MineSpringOutcome outcome = kestrelmoor::springMine(battle, spring);
        EXPECT_EQ(outcome.springs, c.springs);
        EXPECT_EQ(outcome.waitsForReveal, c.waits);
    }
}

TEST_F(MineAndSonarRulesTest, NeitherAUnitWithoutSideNorTheMineItselfSetsOffAMineWithoutSide) {
    const UnitState& mine = placeMine(kNobody, 2, 2);
    const UnitState& neutral = place(kTank, kNobody, 2, 2);
    // Three ids that must not set it off: a unit with the same owner 0 on the mine's tile, the
    // mine itself, which also stands there, and 99, which names no record.
    for (int32_t unitId : {neutral.id, mine.id, 99}) {
        kestrelmoor::MineSpring spring;
        spring.mineId = mine.id;
        spring.unitId = unitId;
        // Harm is allowed so that it cannot be the reason for the refusal, which leaves ownership,
        // identity and the missing record.
        spring.canDamage = true;
        EXPECT_FALSE(kestrelmoor::springMine(battle, spring).springs) << unitId;
    }
}

TEST_F(MineAndSonarRulesTest, AClearerPicksTheEnemyMinesItSeesAndClearsThoseNextToIt) {
    const UnitState& clearer = place(kTank, kOurs, 3, 3);
    UnitState& seen = placeMine(kTheirs, 1, 1);
    // An enemy mine that our side can see. The next one, on (2, 1), keeps its hidden flag and must
    // not be offered, since the offer would betray it.
    seen.hiddenAsMine = false;
    placeMine(kTheirs, 2, 1);
    placeMine(kOurs, 3, 1);
    // In order: an empty tile, the seen enemy mine, the hidden enemy mine, our own mine and a
    // place off the map. Only the second counts. It is two columns from the clearer, so picking
    // looks at the places given and not at the distance, while clearing below does need a
    // neighbour.
    const std::vector<TilePlace> places = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {-1, 0}};
    EXPECT_EQ(kestrelmoor::findClearableMines(battle, clearer.id, places), std::vector<int32_t>{seen.id});

    struct Case {
        const char* name;
        uintptr_t mineOwner;
        uintptr_t clearerOwner;
        TilePlace place;
        // A clearing from a recording still removes the mine but pays no gold.
        bool replayed;
        int32_t price;
        bool cleared;
        // Gold is paid only when the mine is cleared, the clearer has a side and nothing is being
        // replayed. In the rows that meet this it equals the price: 4 gives 4 and 0 gives 0.
        int32_t gold;
    };
    const TilePlace next = neighbour(3, 3, 2);
    const Case cases[] = {
        {"next to it", kTheirs, kOurs, next, false, 4, true, 4},
        {"free of charge", kTheirs, kOurs, next, false, 0, true, 0},
        {"played again from a recording", kTheirs, kOurs, next, true, 4, true, 0},
        {"a clearer without side", kTheirs, kNobody, next, false, 4, true, 0},
        {"two tiles away", kTheirs, kOurs, {3, 1}, false, 4, false, 0},
        {"its own side's", kOurs, kOurs, next, false, 4, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeMap(7, 7);
        const UnitState& unit = place(kTank, c.clearerOwner, 3, 3);
        const UnitState& mine = placeMine(c.mineOwner, c.place.first, c.place.second);
        kestrelmoor::MineClearing clearing;
        clearing.clearerId = unit.id;
        clearing.mineId = mine.id;
        clearing.price = c.price;
        clearing.replayed = c.replayed;
        const kestrelmoor::MineClearingOutcome outcome = kestrelmoor::clearMine(battle, clearing);
        EXPECT_EQ(outcome.cleared, c.cleared);
        EXPECT_EQ(outcome.goldPaid, c.gold);
    }
    kestrelmoor::MineClearing notAMine;
    // The last turn of the loop placed the clearer as id 1 and a mine as id 2, so lastId - 1 is
    // the clearer. This must be read before the next line places the tank, which raises lastId.
    notAMine.clearerId = lastId - 1;
    // The tank is an enemy on a neighbouring tile, so being no mine is what should refuse it. Our
    // own mine from the last case lies on the same tile, and the id has to tell the two apart.
    notAMine.mineId = place(kTank, kTheirs, next.first, next.second).id;
    EXPECT_FALSE(kestrelmoor::clearMine(battle, notAMine).cleared);
}

TEST_F(MineAndSonarRulesTest, ADetectorRevealsTheEnemyMinesOfItsKindsWithinItsRadiusOnce) {
    const UnitState& detector = place(kShip, kOurs, 3, 3);
    const UnitState& near = placeMine(kTheirs, neighbour(3, 3, 0).first, neighbour(3, 3, 0).second);
    // Two steps in direction 3 lead from (3, 3) to (5, 3), exactly on the edge of the radius of 2,
    // which shows that the radius counts as inside.
    const TilePlace two = neighbour(neighbour(3, 3, 3).first, neighbour(3, 3, 3).second, 3);
    const UnitState& far = placeMine(kTheirs, two.first, two.second);
    UnitState& known = placeMine(kTheirs, neighbour(3, 3, 1).first, neighbour(3, 3, 1).second);
    // Found before the search. It lies next to the detector and is of the right kind, so only this
    // flag keeps it out of the result.
    known.mineRevealed = true;
    const UnitState& own = placeMine(kOurs, neighbour(3, 3, 2).first, neighbour(3, 3, 2).second);
    const UnitState& other =
        placeMine(kTheirs, neighbour(3, 3, 4).first, neighbour(3, 3, 4).second, kOtherMineType);
    // Row 6 is three rows from row 3 and a step changes the row by at most one, so this mine is
    // out of reach of the radius of 2.
    const UnitState& outside = placeMine(kTheirs, 6, 6);

    kestrelmoor::MineSearch search;
    search.detectorId = detector.id;
    search.radius = 2;
    search.detectableTemplateIds = {kMineType};
    // Besides returning the ids, the search marks the records as revealed, which is why the same
    // search comes back empty a few lines below. The ids are expected nearest first, which here is
    // also the order of placing.
    EXPECT_EQ(kestrelmoor::detectMines(battle, search), (std::vector<int32_t>{near.id, far.id}));
    EXPECT_TRUE(near.mineRevealed);
    EXPECT_TRUE(far.mineRevealed);
    EXPECT_FALSE(own.mineRevealed);
    EXPECT_FALSE(other.mineRevealed);
    EXPECT_FALSE(outside.mineRevealed);
    EXPECT_TRUE(kestrelmoor::detectMines(battle, search).empty()) << "known mines are not found again";

    search.radius = 0;
    EXPECT_TRUE(kestrelmoor::detectMines(battle, search).empty());
}

TEST_F(MineAndSonarRulesTest, APingRevealsCamouflagedShipsInSightAndMarksThoseInTheFog) {
    // What the case changes of an enemy ship on a fogged neighbour of the sonar.
    enum : uint32_t {
        kSeen = 1,
        kNoShip = 2,
        kOursToo = 4,
        kCamouflage = 8,
        kKindOne = 16,
        kSilentRun = 32,
        kInSight = 64,
        kActiveOwns = 128,
        kReplayed = 256,
        kMarkedBefore = 512,
    };
    // Being found is the weakest result: a finding may carry no report, no detection and no mark,
    // as for a ship on a seen tile. The reveal report belongs to camouflage lifted in sight, the
    // unseen report to a ship in the fog.
    struct Case {
        const char* name;
        uint32_t facts;
        bool found;
        bool revealed;
        bool discovered;
        bool revealReport;
        bool unseenReport;
        int32_t detections;
        bool marks;
    };
    const Case cases[] = {
        {"a ship in the fog", 0, true, false, false, false, true, 1, true},
        {"a ship on a seen tile", kSeen, true, false, false, false, false, 0, false},
        {"no ship", kNoShip, false, false, false, false, false, 0, false},
        {"the sonar's own side's", kOursToo, false, false, false, false, false, 0, false},
        {"paid silent running", kCamouflage | kSilentRun, false, false, false, false, false, 0, false},
        {"camouflage of kind 1 in sight", kSeen | kCamouflage | kKindOne | kInSight, true, true, true, true, false, 1,
         true},
        {"camouflage of kind 2 in sight", kSeen | kCamouflage | kInSight, true, true, false, true, false, 0, true},
        {"camouflage out of sight", kSeen | kCamouflage, true, false, false, false, false, 0, false},
        {"the active player's camouflaged ship", kSeen | kCamouflage | kInSight | kActiveOwns, true, false, false,
         false, false, 0, false},
        {"the same played again", kSeen | kCamouflage | kInSight | kActiveOwns | kReplayed, true, true, false, false,
         false, 0, false},
        {"a camouflaged ship in the fog played again", kCamouflage | kReplayed, true, false, false, false, false, 0,
         false},
        {"a place marked before", kMarkedBefore, true, false, false, false, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeMap(7, 7);
        const UnitState& sonar = place(kShip, kOurs, 3, 3);
        const TilePlace at = neighbour(3, 3, 0);
        // The record is a kTank. What makes it a ship for the ping is the fact target.ship set
        // below and not its template.
        UnitState& ship = place(kTank, kTheirs, at.first, at.second);
        // The number of viewers decides the fog: one makes the tile seen, none leaves it fogged.
        map().getTile(at.first, at.second)->viewerCount = (c.facts & kSeen) ? 1 : 0;
        if (c.facts & kOursToo) {
            ship.owner = kOurs;
        }
        kestrelmoor::SonarPing ping;
        ping.sonarId = sonar.id;
        ping.places = map().getPlacesInRange(3, 3, 2, true);
        ping.replayed = (c.facts & kReplayed) != 0;
        if (c.facts & kMarkedBefore) {
            ping.contactPlaces.push_back(at);
        }
        // The index operator creates the entry for this id. The sonar gets none, although it
        // stands in the middle of the swept range.
        kestrelmoor::SonarTarget& target = ping.targets[ship.id];
        target.ship = !(c.facts & kNoShip);
        target.hasCamouflage = (c.facts & kCamouflage) != 0;
        target.camouflageType = (c.facts & kKindOne) ? 1 : 2;
        target.silentRunPaid = (c.facts & kSilentRun) != 0;
        target.inOpponentSight = (c.facts & kInSight) != 0;
        target.ownedByActivePlayer = (c.facts & kActiveOwns) != 0;
        const kestrelmoor::SonarPingOutcome outcome = kestrelmoor::pingSonar(battle, ping);
        // Fatal on purpose: front() below would be undefined on an empty list.
        ASSERT_EQ(outcome.findings.size(), c.found ? 1u : 0u);
        if (!c.found) {
            continue;
        }
        const kestrelmoor::SonarFinding& finding = outcome.findings.front();
        EXPECT_EQ(finding.unitId, ship.id);
        EXPECT_EQ(finding.revealed, c.revealed);
        EXPECT_EQ(finding.discovered, c.discovered);
        EXPECT_EQ(finding.revealReport.made, c.revealReport);
        EXPECT_EQ(finding.unseenReport.made, c.unseenReport);
        EXPECT_EQ(finding.detections, c.detections);
        const bool marks = finding.revealReport.marksPlace || finding.unseenReport.marksPlace;
        EXPECT_EQ(marks, c.marks);
        const bool listed = c.marks || !ping.contactPlaces.empty();
        // The count must be exactly 1 for a listed place. In the case marked before, the place
        // comes in with the ping and has to be carried over without being added a second time.
        EXPECT_EQ(std::count(outcome.contactPlaces.begin(), outcome.contactPlaces.end(), at), listed ? 1 : 0);
    }
}

TEST_F(MineAndSonarRulesTest, AShipCoveringSeveralSweptPlacesIsMetUntilAContactMarksItsPlace) {
    const UnitState& sonar = place(kTank, kOurs, 0, 0);
    // A ship of footprint 3 on (3, 3) facing 0 covers the neighbours in directions 1 and 4.
    const UnitState& ship = place(kShip, kTheirs, 3, 3);
    kestrelmoor::SonarPing ping;
    ping.sonarId = sonar.id;
    // The order of the sweep decides the outcome. The ship is met first on the place already
    // marked, which adds no mark, then on (3, 3), which gets one. That contact ends the matter, so
    // the third covered place brings no finding and two remain.
    ping.places = {neighbour(3, 3, 1), {3, 3}, neighbour(3, 3, 4)};
    ping.targets[ship.id].ship = true;
    // Marked beforehand, so that the first meeting yields a report without a new mark. If it were
    // unmarked, the first place would take the contact.
    ping.contactPlaces = {neighbour(3, 3, 1)};
    const kestrelmoor::SonarPingOutcome outcome = kestrelmoor::pingSonar(battle, ping);
    ASSERT_EQ(outcome.findings.size(), 2u) << "met on the marked place, then marked on its own";
    EXPECT_FALSE(outcome.findings[0].unseenReport.marksPlace);
    EXPECT_TRUE(outcome.findings[1].unseenReport.marksPlace);
    EXPECT_EQ(outcome.contactPlaces, (std::vector<TilePlace>{neighbour(3, 3, 1), {3, 3}}));
    EXPECT_TRUE(kestrelmoor::pingSonar(battle, kestrelmoor::SonarPing()).findings.empty()) << "no sonar record";
}

} // namespace
