/*
 * Checks free functions that answer questions about the game without changing it: small
 * arithmetic, who the local player is, which tiles surround a tile or unit, whether a unit can be
 * seen, and which level or faction a table gives. The map tests share a fixture with two sides and
 * set up context, tiles or units before asking. The table test loads its own JSON and needs no
 * map, but it resets the shared tables before and after. Many checks are about the answer when
 * there is nothing to find: null, an empty list, -1 or "Neutral".
 */
#include "src/units/GameQueries.h"

#include "gannet/base/GNString.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "src/level/LevelData.h"
#include "src/rules/MapLayers.h"
#include "src/object/Integer.h"
#include "support/LogCapture.h"
#include "support/RulesFixture.h"
#include "support/OnlineMatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using kestrelmoor::HexTile;
using kmtest::TestPlayer;
using kmtest::TestUnit;

namespace {

TEST(GameQueriesTest, SmallSums) {
    struct Case {
        int32_t a, b, modulo;
    };
    // The result is never negative, whatever the signs: -1 mod 6 is 5 and -7 mod -3 is 2. A
    // divisor of 0 gives the first number back. The INT32_MIN cases matter because INT32_MIN % -1
    // overflows in C++ and the absolute value of INT32_MIN doesn't fit in 32 bits; -1 modulo
    // 2147483648 is 2147483647, which is INT32_MAX.
    for (const Case& c : {Case{-1, 6, 5}, Case{7, -3, 1}, Case{7, 3, 1}, Case{-7, -3, 2}, Case{5, 0, 5},
                          Case{INT32_MIN, -1, 0}, Case{-6, 6, 0}, Case{INT32_MIN, INT32_MIN, 0},
                          Case{-1, INT32_MIN, INT32_MAX}}) {
        EXPECT_EQ(kestrelmoor::positiveModulo(c.a, c.b), c.modulo) << c.a << " mod " << c.b;
    }
    // Layers 8 and 10 count as one, in either order, while 12 stays apart from 8.
    EXPECT_TRUE(kestrelmoor::isSameLayer(8, 10));
    EXPECT_TRUE(kestrelmoor::isSameLayer(10, 8));
    EXPECT_TRUE(kestrelmoor::isSameLayer(6, 6));
    EXPECT_FALSE(kestrelmoor::isSameLayer(8, 12));
    // The two names differ in their ending alone, so that is what decides.
    EXPECT_TRUE(kestrelmoor::isJsonFileName("tank_attack.json"));
    EXPECT_FALSE(kestrelmoor::isJsonFileName("tank_attack.plist"));
}

class GameQueriesMapTest : public kmtest::RulesFixture {
protected:
    void TearDown() override {
        RulesFixture::TearDown();
    }
};

TEST_F(GameQueriesMapTest, TheLocalPlayerDependsOnTheGameMode) {
    makeRulesMap(uniformRows(3, 3));
    kestrelmoor::Context* context = kestrelmoor::getGameContext();
    context->setInt("game.mode", 0);
    EXPECT_EQ(kestrelmoor::getLocalPlayer(), me);
    setPlayers({});
    EXPECT_EQ(kestrelmoor::getLocalPlayer(), nullptr);
    setPlayers({me, enemy});
    {
        // The capture lives in its own block, so it takes in the message of this one lookup and no
        // other.
        kmtest::LogCapture log;
        context->setInt("game.mode", 1);
        EXPECT_EQ(kestrelmoor::getLocalPlayer(), nullptr);
        EXPECT_NE(log.take().find("Unknown/Invalid GameMode!"), std::string::npos);
    }
    // Online: the side whose participant is the signed-in player.
    context->setInt("game.mode", 2);
    context->setObject("game.tbmp.match.id", gannet::GNString::create("match-1"));
    me->setParticipantId("p1");
    enemy->setParticipantId("p2");
    // The lookup goes from the signed-in name to a participant of the match and from there to a
    // side. Bob is p2 and p2 is the enemy's id, so signing in as bob makes the enemy side local;
    // carol is no participant, so there is no local side.
    kmtest::MultiplayerRecorder::addParticipant("match-1", "p1", "alice", "Alice");
    kmtest::MultiplayerRecorder::addParticipant("match-1", "p2", "bob", "Bob");
    kmtest::TestProfile::signIn("bob");
    EXPECT_EQ(kestrelmoor::getLocalPlayer(), enemy);
    kmtest::TestProfile::signIn("carol");
    EXPECT_EQ(kestrelmoor::getLocalPlayer(), nullptr);
    {
        kmtest::LogCapture log;
        kmtest::TestProfile::signIn("");
        EXPECT_EQ(kestrelmoor::getLocalPlayer(), nullptr);
        EXPECT_NE(log.take().find("Player not logged in!?"), std::string::npos);
    }
}

TEST_F(GameQueriesMapTest, NeighboursAndSurroundingTilesStayOnTheMap) {
    makeRulesMap(uniformRows(6, 5));
    // Of six possible neighbours, those off the map are left out. On an even row the neighbours in
    // the adjacent rows lie at the same column and one to the left, so (0, 0) keeps just (1, 0)
    // and (0, 1).
    EXPECT_EQ(kestrelmoor::getNeighbourTiles(tile(0, 0), map).size(), 2u);
    EXPECT_EQ(kestrelmoor::getNeighbourTiles(tile(5, 4), map).size(), 3u) << "a corner on an even row";
    EXPECT_EQ(kestrelmoor::getNeighbourTiles(tile(0, 1), map).size(), 5u);
    // The order is part of the check: first row 3, then the tile's own row, then row 1, each from
    // left to right.
    EXPECT_EQ(kestrelmoor::getNeighbourTiles(tile(2, 2), map),
              (std::vector<HexTile*>{tile(1, 3), tile(2, 3), tile(1, 2), tile(3, 2), tile(1, 1), tile(2, 1)}));
    EXPECT_TRUE(kestrelmoor::getNeighbourTiles(nullptr, map).empty());

    // A ship of three tiles along row 2, facing north-west: two ends and four sides per tile.
    TestUnit* ship = placeUnit(kShip, me, 2, 2, kGroundLayer, 1);
    // Directions 0 and 3 point opposite ways, so they give the two ends of the ship. A unit of one
    // tile has no ends and gets null.
    EXPECT_EQ(kestrelmoor::getFootprintEnd(ship, 0), tile(1, 2));
    EXPECT_EQ(kestrelmoor::getFootprintEnd(ship, 3), tile(3, 2));
    const std::vector<HexTile*> around = kestrelmoor::getSurroundingTiles(ship, map);
    // Two tiles beyond the ends plus 3 x 4 side tiles make 14 entries. Tiles beside two parts of
    // the ship are repeated, so just 10 of them are different, and a caller that counts or acts
    // once per tile has to allow for that.
    EXPECT_EQ(around.size(), 14u);
    EXPECT_EQ(around.front(), tile(0, 2));
    EXPECT_EQ(around.back(), tile(4, 2));
    EXPECT_EQ(std::count(around.begin(), around.end(), tile(2, 3)), 2) << "beside two footprint tiles";
    TestUnit* tank = placeUnit(kTank, me, 0, 0);
    EXPECT_EQ(kestrelmoor::getFootprintEnd(tank, 0), nullptr);
    // For a unit of one tile the answer is as long as its plain neighbour list, here the two tiles
    // next to the corner.
    EXPECT_EQ(kestrelmoor::getSurroundingTiles(tank, map).size(), 2u);
}

TEST_F(GameQueriesMapTest, AUnitIsVisibleOnSeenTilesUnlessItHidesFromOthers) {
    makeRulesMap(uniformRows(4, 4));
    TestUnit* enemyTank = placeUnit(kTank, enemy, 1, 1);
    TestUnit* ownTank = placeUnit(kTank, me, 2, 1);
    EXPECT_FALSE(kestrelmoor::isUnitVisible(enemyTank)) << "fogged";
    tile(1, 1)->changeViewers(false, false);
    tile(2, 1)->changeViewers(false, false);
    EXPECT_TRUE(kestrelmoor::isUnitVisible(enemyTank));
    // Both tanks get the same flag and both stand on seen tiles, so the owner is the sole
    // difference: camouflage hides a unit from the other side but not from its own.
    enemyTank->setHiddenByCamouflage(true);
    ownTank->setHiddenByCamouflage(true);
    EXPECT_FALSE(kestrelmoor::isUnitVisible(enemyTank));
    EXPECT_TRUE(kestrelmoor::isUnitVisible(ownTank));
    // The map is 4 by 4, so no tile exists at this position; the query has to answer false rather
    // than rely on finding one.
    ownTank->setMapPosition(9, 9);
    EXPECT_FALSE(kestrelmoor::isUnitVisible(ownTank)) << "off the map";
}

TEST(GameQueriesTest, FactionsAndLevelsComeFromTheTables) {
    kestrelmoor::LevelData::resetAllTablesForTesting();
    // The campaigns are deliberately out of id order (9, 1, 4, 5, 2, 3), so a search by id would
    // give different answers from one by table position.
    const std::string json = R"({
      "factions": [{"id": 3, "name": "Navy", "displayNameKey": "T_NAVY"}, {"id": 5, "name": "Army"}],
      "campaigns": [
        {"id": 9, "levels": [{"id": 90, "width": 1, "height": 1, "players": [{"factionId": 3}]}]},
        {"id": 1, "unlocksCampaignId": 3, "levels": [
          {"id": 10, "width": 1, "height": 1, "players": [{"factionId": 3}]},
          {"id": 11, "width": 1, "height": 1}]},
        {"id": 4, "multiplayer": true, "levels": [{"id": 40, "width": 1, "height": 1, "players": [{"factionId": 3}]}]},
        {"id": 5, "levels": [{"id": 50, "width": 1, "height": 1, "players": [{"factionId": 5}]}]},
        {"id": 2, "levels": [{"id": 20, "width": 1, "height": 1, "players": [{"factionId": 3}]}]},
        {"id": 3, "levels": [{"id": 30, "width": 1, "height": 1, "players": [{"factionId": 3}]}]}]})";
    kmtest::MapFixture::loadDescription(json);

    // After a campaign's last level comes the next campaign of its faction in table order (not the one it
    // unlocks): multiplayer and other factions are skipped, the first slot has no successor and the last
    // record is never one.
    struct Case {
        int32_t level, next;
    };
    // After 10 comes 11 in the same campaign. From 11 the search passes campaign 4 (multiplayer)
    // and 5 (another faction) and reaches 20, although campaign 1 unlocks 3. Level 20 gets -1
    // because only the last record is left, 90 because its campaign is in the first slot, and 99
    // because no such level exists.
    for (const Case& c : {Case{10, 11}, Case{11, 20}, Case{20, -1}, Case{30, -1}, Case{90, -1}, Case{99, -1}}) {
        EXPECT_EQ(kestrelmoor::getNextLevelId(c.level), c.next) << c.level;
    }
    EXPECT_EQ(kestrelmoor::getFactionName(5), "Army");
    EXPECT_EQ(kestrelmoor::getFactionName(-1), "Neutral");
    // Faction 4 isn't in the table, and an unknown id gets the same name as -1 or a missing
    // player.
    EXPECT_EQ(kestrelmoor::getFactionDisplayName(4), "Neutral");
    EXPECT_EQ(kestrelmoor::getFactionDisplayNameOfPlayer(nullptr), "Neutral");
    EXPECT_EQ(kestrelmoor::getFactionIdByName("Navy"), 3);
    EXPECT_EQ(kestrelmoor::getFactionIdByName("navy"), -1) << "names are case-sensitive";
    // The tables are shared by the whole process, so they're emptied for later tests; the lookup
    // after it confirms that the factions are gone.
    kestrelmoor::LevelData::resetAllTablesForTesting();
    EXPECT_EQ(kestrelmoor::getFactionIdByName("Navy"), -1);
}

} // namespace
