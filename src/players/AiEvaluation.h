#pragma once

// The computer opponent's judgement of the map: where each unit of a squad should go for a move order, the
// tile scores behind it, and the small tests the orders share. Pure evaluation: it reads units, tiles and
// the computer's memory and moves nothing. Main thread only.

#include <cstdint>
#include <map>
#include <vector>

namespace kestrelmoor {

class AiData;
class HexTile;
class Order;
class Path;
class Unit;

// Below every score a tile must beat to be chosen.
constexpr int32_t kNoTileScore = -200;

// Score modes of bestTile.
constexpr int32_t kScoreSimple = 0;
constexpr int32_t kScoreWithThreats = 1;

// Unit id to the tile the unit should reach.
using MovePlan = std::map<int32_t, HexTile*>;

// The destinations of the order's units around target within radius; unit is the squad unit the order
// found. The order's placement picks the algorithm; an unknown one gives an empty plan.
MovePlan planMove(HexTile* target, int32_t radius, Unit* unit, Order* order);

// The squad of the unit: its leader, then the members in member order; the unit alone outside a squad.
std::vector<Unit*> squadUnitsOf(Unit* unit);
// The same with the leader last, as the orders walk a squad.
std::vector<Unit*> membersThenLeader(Unit* unit);
// The squad component's pursuit switch (true outside a squad), and clearing it for good.
bool hasPursuit(const Unit* unit);
void clearPursuit(Unit* unit);
// The map's tile at the unit's column and row (also for a unit that stands on none); null off the map.
HexTile* tileUnder(const Unit* unit);
// The order the unit runs on its own, beside the squad's.
void giveOwnOrder(Unit* unit, Order* order);
// The computer's memory in the unit's context; null for a unit of another player.
AiData* aiDataOf(const Unit* unit);

// The best-scored tile of the list the unit can stand on, or the unit's own tile when it is listed and
// not excluded; null when none beats kNoTileScore.
HexTile* bestTile(const std::vector<HexTile*>& tiles, Unit* unit, const AiData* data, int32_t scoreMode,
                  bool excludeCurrentTile);
// The terrain score less 100 when the known enemies' fire there adds up to the unit's health.
int32_t scoreTile(const HexTile* tile, const Unit* unit, const AiData* data);
int32_t scoreTileSimple(const HexTile* tile, const Unit* unit);

bool canStandOn(const HexTile* tile, const Unit* unit, const AiData* data);
// Another unit on the tile shares the unit's layer; an own mine never blocks.
bool isTileBlockedFor(const Unit* unit, const HexTile* tile);
bool isPathEndBlocked(const Path* path, const Unit* unit);
// An empty transporter, or a tile next to tile that takes its first cargo.
bool canUnloadNear(const Unit* transporter, const HexTile* tile);
// A capturable target with no unit of unit's side next to it.
bool isCaptureUnattended(const Unit* target, const Unit* unit);
// The healthiest unit of unit's side next to a capturable target.
Unit* strongestCapturer(const Unit* target, const Unit* unit);
bool canDetect(const Unit* attacker, const Unit* target);

} // namespace kestrelmoor
