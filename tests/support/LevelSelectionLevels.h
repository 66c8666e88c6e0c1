/*
 * Holds one level description in the level writer's JSON, with campaigns that differ in the points
 * a selection has to tell apart: listed or not, open from the start or not, multiplayer or not,
 * and with or without levels and players. It is plain text until LevelSelectionFixture passes it
 * to loadDescription before each test.
 */
#pragma once

// Campaigns for the level selection tests: a tutorial, three US and one JP campaign (one unlisted), two
// multiplayer campaigns (one unlisted), a listed campaign without levels and one whose level has no
// players. Game tests only.

namespace kmtest {

// A level's id is its campaign's id times 100 plus its place, so 304 is the fourth level of
// campaign 3. The order of players matters: 401 puts faction 2 first, and 601 has factions 3, 2,
// 3, 1 at indexes 0 to 3, so no index there equals its faction's id. Its default gold of 2300 lies
// 1300 into a range of 4000, away from both ends and the middle.
constexpr const char* kSelectionLevels = R"({
  "factions": [{"id": 1, "name": "US"}, {"id": 2, "name": "JP"}, {"id": 3, "name": "Neutral"}],
  "campaigns": [
    {"id": 1, "listed": true, "openFromStart": true, "levels": [
      {"id": 101, "width": 1, "height": 1, "tags": [0], "players": [{"factionId": 1}, {"factionId": 2}]}]},
    {"id": 2, "listed": true, "openFromStart": true, "levels": [
      {"id": 201, "width": 1, "height": 1, "players": [{"factionId": 1}, {"factionId": 2}]},
      {"id": 202, "width": 1, "height": 1, "players": [{"factionId": 1}, {"factionId": 2}]}]},
    {"id": 3, "listed": true, "openFromStart": false, "levels": [
      {"id": 301, "width": 1, "height": 1, "players": [{"factionId": 1}, {"factionId": 2}]},
      {"id": 302, "width": 1, "height": 1, "players": [{"factionId": 1}]},
      {"id": 303, "width": 1, "height": 1, "players": [{"factionId": 1}]},
      {"id": 304, "width": 1, "height": 1, "players": [{"factionId": 1}]},
      {"id": 305, "width": 1, "height": 1, "players": [{"factionId": 1}]},
      {"id": 306, "width": 1, "height": 1, "players": [{"factionId": 1}]},
      {"id": 307, "width": 1, "height": 1, "players": [{"factionId": 1}]}]},
    {"id": 4, "listed": true, "openFromStart": false, "levels": [
      {"id": 401, "width": 1, "height": 1, "players": [{"factionId": 2}, {"factionId": 1}]}]},
    {"id": 5, "listed": false, "levels": [{"id": 501, "width": 1, "height": 1, "players": [{"factionId": 1}]}]},
    {"id": 6, "listed": true, "multiplayer": true, "levels": [
      {"id": 601, "width": 1, "height": 1, "startGoldMin": 1000, "startGoldMax": 5000, "startGoldDefault": 2300,
       "players": [{"factionId": 3}, {"factionId": 2}, {"factionId": 3}, {"factionId": 1}]}]},
    {"id": 7, "listed": false, "multiplayer": true, "levels": [{"id": 701, "width": 1, "height": 1, "players": [{"factionId": 1}]}]},
    {"id": 8, "listed": true, "levels": []},
    {"id": 9, "listed": true, "levels": [{"id": 901, "width": 1, "height": 1}]},
    {"id": 10, "listed": true, "multiplayer": true, "levels": [
      {"id": 1001, "width": 1, "height": 1, "players": [{"factionId": 3}, {"factionId": 1}]}]}]})";

} // namespace kmtest
