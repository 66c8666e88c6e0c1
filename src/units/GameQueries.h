#pragma once

// Questions the whole game asks of the battle state: which side this device plays, whether a unit can be
// seen, faction names, the level after a level, the tiles around a unit, a few small sums, and the state
// of the game's random generator that saves and replays keep. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace kestrelmoor {

class HexMap;
class HexTile;
class Player;
class Unit;

// The side this device plays: the first of "player.list" in single player, the side whose match
// participant is the signed-in player in an online match; null otherwise (local multiplayer has no single
// local side and reports the mode).
Player* getLocalPlayer();
// False off the map, in the viewing side's fog, or hidden from everyone but the active player.
bool isUnitVisible(const Unit* unit);

// "Neutral" for a faction that is not in the table.
std::string getFactionName(int32_t factionId);
std::string getFactionDisplayName(int32_t factionId);
// A null player counts as faction -1.
std::string getFactionNameOfPlayer(const Player* player);
std::string getFactionDisplayNameOfPlayer(const Player* player);
// Empty for an unknown faction.
std::string getPlayerFactionTitle(const Player* player);
// The first faction, by id, whose name is exactly this; -1 when none.
int32_t getFactionIdByName(const std::string& name);
// The next level of the campaign, else the first of the next campaign of its faction; -1 when there is none.
int32_t getNextLevelId(int32_t levelId);

// The neighbours that exist, upper row first, then the own row, then the lower row.
std::vector<HexTile*> getNeighbourTiles(const HexTile* tile, const HexMap* map);
// The far tile of a multi-tile unit's footprint in the direction; null for single-tile units.
HexTile* getFootprintEnd(const Unit* unit, int32_t direction);
// The tiles around a unit's footprint; a tile beside two footprint tiles is listed twice.
std::vector<HexTile*> getSurroundingTiles(const Unit* unit, const HexMap* map);

// Animation files of this kind are skeletal animations.
bool isJsonFileName(const std::string& name);
// a mod b in 0 to |b| - 1; a for b = 0.
int32_t positiveModulo(int32_t a, int32_t b);

// The whole state of the game's random generator, as saves and the action recorder keep it.
uint64_t getRandomSeed();
void setRandomSeed(uint64_t seed);

} // namespace kestrelmoor
