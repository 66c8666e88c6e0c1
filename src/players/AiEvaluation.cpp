/*
 * Chooses tiles for the computer player's units: planMove turns an order's target and radius into
 * a destination per unit, and the smaller functions judge a single tile or target. Control passes
 * from planMove to one of five planners, picked by the order's placement. Candidates are the tiles
 * around the target, ranked by distance or by bestTile's score, or in planOccupation taken as they
 * come. The AiData in the unit's context adds remembered enemies and threats; without it the tests
 * rest on the map alone. A unit missing from the plan was given no destination.
 */
#include "src/players/AiEvaluation.h"

#include "src/combat/AbstractAttack.h"
#include "src/combat/CombatRules.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/rules/MapLayers.h"
#include "src/map/Path.h"
#include "src/object/Context.h"
#include "src/players/AiData.h"
#include "src/players/Order.h"
#include "src/players/SquadLeaderComponent.h"
#include "src/players/SquadMemberComponent.h"
#include "src/rules/HexGrid.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace kestrelmoor {

namespace {

// These two layers differ but still block each other in isTileBlockedFor.
constexpr int32_t kLayerGround = 8;
constexpr int32_t kLayerSurface = 2;

// Compares coordinates, not tile pointers, so it also holds for a unit that the tile does not
// list. The unit must not be null.
bool isOwnTile(const HexTile* tile, const Unit* unit) {
    return tile && tile->getMapPositionX() == unit->getColumn() && tile->getMapPositionY() == unit->getRow();
}

bool hasMovementRecord(const Unit* unit) {
    const UnitTemplate* type = unit->getTemplate();
    return type && !type->movements.empty();
}

// The units of the player on the tiles next to the target's.
std::vector<Unit*> sideUnitsNextTo(const Unit* target, const Player* player) {
    std::vector<Unit*> found;
    const HexTile* at = target->getTile();
    // A target that stands on no tile has no neighbours, and the list stays empty.
    for (int32_t direction = 0; at && direction < 6; ++direction) {
        if (const HexTile* next = at->getNeighbor(direction)) {
            for (Unit* unit : next->getUnits()) {
                if (unit->getPlayer() == player) {
                    found.push_back(unit);
                }
            }
        }
    }
    return found;
}

int32_t distanceTo(const Unit* unit, const HexTile* tile) {
    return getHexDistance(unit->getColumn(), unit->getRow(), tile->getMapPositionX(), tile->getMapPositionY());
}

// Keeps the order of the rest, which decides between equally good tiles later. A tile that is not
// in the list, such as the null of a failed choice, changes nothing, so callers pass their result
// unchecked.
void removeTile(std::vector<HexTile*>& tiles, const HexTile* tile) {
    const auto found = std::find(tiles.begin(), tiles.end(), tile);
    if (found != tiles.end()) {
        tiles.erase(found);
    }
}

// A null centre gives an empty list, which is why the planners can take a null target without
// testing it first.
std::vector<HexTile*> tilesAround(HexTile* centre, int32_t radius, bool includeCentre) {
    HexMap* map = centre ? centre->getMap() : nullptr;
    return map ? map->getTilesInRange(centre, radius, includeCentre) : std::vector<HexTile*>();
}

// The nearest tile of the list that passes the test, the first of equally near ones; null when none.
template <typename Accept> HexTile* nearestTile(const std::vector<HexTile*>& tiles, const Unit* unit, Accept&& accept) {
    HexTile* nearest = nullptr;
    // Also the limit of the search: a tile 999 or more steps away is not considered.
    int32_t best = 999;
    for (HexTile* tile : tiles) {
        const int32_t distance = distanceTo(unit, tile);
        // The distance comes first so that the costlier test runs just for tiles that would win.
        // The strict comparison keeps the earlier of two equally near tiles.
        if (distance < best && accept(tile, distance)) {
            nearest = tile;
            best = distance;
        }
    }
    return nearest;
}

// A unit without a squad, or a member whose leader is gone, counts as its own leader.
Unit* leaderOf(Unit* unit) {
    if (unit->getSquadLeaderComponent()) {
        return unit;
    }
    const SquadMemberComponent* member = unit->getSquadMemberComponent();
    return member && member->getLeader() ? member->getLeader() : unit;
}

// Where the squad gathers around its leader's planned tile: as far along the leader's path as the slowest
// unit gets.
HexTile* gatheringPoint(Unit* leader, const Unit* member, const MovePlan& plan, const Order* order,
                        const AiData* data, int32_t minPoints) {
    // Relies on planSpread handling the leader before its members. If the leader got no entry, the
    // squad gathers where the leader stands now.
    const auto planned = plan.find(leader->getId());
    HexTile* point = planned == plan.end() ? nullptr : planned->second;
    if (!point) {
        return leader->getTile();
    }
    Path* path = Path::createAvoidingThreats(leader, point->getMapPositionX(), point->getMapPositionY(),
                                             !point->isOccupied(), true, false, data, order->isFlagEnabled(3), 0,
                                             false, false);
    // Cuts the path back to what the slowest unit can pay: with minPoints 6, a path costing 9
    // loses tiles from its end until it costs 6 or less.
    while (path && path->isFound() && path->getCost() > minPoints && path->getRemainingLength() > 0) {
        path->removeLastTile();
    }
    // Then backs away from an end that the member could not enter. An end held by the leader's own
    // squad is accepted, so squad mates do not push the gathering point back.
    while (path && path->getRemainingLength() > 0 && isPathEndBlocked(path, member)) {
        const Unit* there = path->getDestination()->getUnit();
        if (there && there->getPlayer() == leader->getPlayer() && there->getSquadId() == leader->getSquadId()) {
            break;
        }
        path->removeLastTile();
    }
    // A path that was not made, or was cut down to nothing, leaves the leader's planned tile as
    // the centre.
    return path && path->getRemainingLength() > 0 ? path->getDestination() : point;
}

// Spreads the units around the target, each on a tile of its own list. With a squad order and flag
// 4 just the leader draws from the target's area; the others draw from the tiles around the
// gathering point, so that the squad arrives together.
void planSpread(MovePlan& plan, HexTile* target, int32_t radius, const std::vector<Unit*>& units,
                const Order* order, const AiData* data) {
    int32_t largestFootprint = 1;
    for (const Unit* unit : units) {
        largestFootprint = std::max(largestFootprint, unit->getFootprintSize());
    }
    // Footprints of 1 or 2 give a spacing of 1, those of 3 or 4 give 2, larger ones 3. The largest
    // unit sets it for all.
    const int32_t spacing = largestFootprint <= 2 ? 1 : largestFootprint <= 4 ? 2 : 3;
    int32_t formation = 0;
    // Adds rings until the units fit, ring n taking 4 * spacing * n of them. Seven units at
    // spacing 1: the first ring leaves 3, the second leaves -5, so formation is 2. At spacing 2
    // the first ring already takes 8, and formation is 2 as well.
    for (int32_t left = static_cast<int32_t>(units.size()), ring = 1; left > 0; ++ring) {
        formation += spacing;
        left -= 4 * spacing * ring;
    }
    std::vector<HexTile*> area = tilesAround(target, radius, true);
    const bool together = !order->isIndividual() && order->isFlagEnabled(4);
    // Units without a movement record are left out, as their points say nothing about the squad's
    // pace. If none has one, 999 stays and hardly shortens a path.
    int32_t minPoints = 999;
    for (const Unit* unit : units) {
        if (together && hasMovementRecord(unit)) {
            minPoints = std::min(minPoints, unit->getMaxActionPoints());
        }
    }
    std::vector<HexTile*> memberTiles;
    for (size_t i = 0; i < units.size(); ++i) {
        Unit* unit = units[i];
        const bool gathers = together && i > 0;
        // Built at the first member's turn and not before, because the gathering point needs the
        // leader's entry in the plan. The centre is left out of the list.
        if (gathers && memberTiles.empty()) {
            HexTile* point = gatheringPoint(units.front(), unit, plan, order, data, minPoints);
            memberTiles = tilesAround(point, formation, false);
        }
        std::vector<HexTile*>& tiles = gathers ? memberTiles : area;
        HexTile* chosen = nullptr;
        // Flag 2 chooses by terrain score, otherwise the nearest tile wins. A failure differs too:
        // by score the unit gets no entry, by distance it gets an entry for the tile it is on.
        if (order->isFlagEnabled(2)) {
            chosen = bestTile(tiles, unit, data, kScoreSimple, false);
            if (!chosen) {
                continue;
            }
        } else {
            chosen = nearestTile(tiles, unit, [&](HexTile* tile, int32_t) { return canStandOn(tile, unit, data); });
            if (!chosen) {
                plan[unit->getId()] = unit->getTile();
                continue;
            }
        }
        plan[unit->getId()] = chosen;
        // Struck off the list it came from, so that the next unit drawing on that list gets
        // another tile.
        removeTile(tiles, chosen);
    }
}

// Sees first to a unit beside a capturable target, then spreads the others over the best scored
// tiles. The units come by value because the one told off as guard is erased from the list.
void planGuard(MovePlan& plan, HexTile* target, int32_t radius, std::vector<Unit*> units, const AiData* data) {
    if (units.empty()) {
        return;
    }
    Unit* first = units.front();
    const Unit* object = target ? target->getUnit() : nullptr;
    HexTile* guardTile = nullptr;
    // Nobody of the player is beside the target, so the first unit is sent to a neighbouring tile.
    // If none will do, it stays in the list and is placed like the rest.
    if (isCaptureUnattended(object, first)) {
        guardTile = bestTile(tilesAround(target, 1, false), first, data, kScoreWithThreats, true);
        if (guardTile) {
            plan[first->getId()] = guardTile;
            units.erase(units.begin());
            clearPursuit(first);
        }
    } else if (Unit* guard = strongestCapturer(object, first)) {
        // A guard from this squad leaves the list without an entry in the plan and so keeps its
        // post. A guard from elsewhere changes nothing for these units.
        const auto found = std::find(units.begin(), units.end(), guard);
        if (found != units.end()) {
            units.erase(found);
            clearPursuit(guard);
        }
    }
    std::vector<HexTile*> area = tilesAround(target, radius, true);
    // The guard's tile lies in the area as well and must not be given out again.
    removeTile(area, guardTile);
    for (Unit* unit : units) {
        if (HexTile* chosen = bestTile(area, unit, data, kScoreWithThreats, false)) {
            plan[unit->getId()] = chosen;
            removeTile(area, chosen);
        }
    }
}

void planFiringPosition(MovePlan& plan, HexTile* target, int32_t radius, Unit* unit, const AiData* data) {
    const AbstractAttack* against = unit->getAttackFor(target ? target->getUnit() : nullptr);
    // Widens the search to one tile less than the attack's reach: with a range of 5, a radius of 2
    // becomes 4. A larger radius is kept.
    if (against && radius < against->getMaxRange() - 1) {
        radius = against->getMaxRange() - 1;
    }
    const std::vector<HexTile*> area = tilesAround(target, radius, true);
    const AbstractAttack* own = unit->getAttackFor(nullptr);
    const int32_t minRange = own ? own->getMinRange() : 0;
    HexTile* chosen = nearestTile(area, unit, [&](HexTile* tile, int32_t distance) {
        return minRange < distance && canStandOn(tile, unit, data);
    });
    // Without a fitting tile the target itself is planned, so the entry is null when the target
    // is.
    plan[unit->getId()] = chosen ? chosen : target;
}

void planLanding(MovePlan& plan, HexTile* target, int32_t radius, const std::vector<Unit*>& units,
                 const AiData* data) {
    std::vector<HexTile*> area;
    for (HexTile* tile : tilesAround(target, radius, true)) {
        if (tile->getTileType() == 5 || tile->getTileType() == 6) {
            area.push_back(tile);
        }
    }
    for (Unit* unit : units) {
        // Units that are not both transport and ship are passed over and get no entry.
        if (!unit->getTransportComponent() || !unit->getShipComponent()) {
            continue;
        }
        // The tile must let the cargo out beside it, let the ship stand there and hold no unit
        // that blocks it. The last test is needed apart because canStandOn accepts the ship's own
        // tile at once.
        HexTile* chosen = nearestTile(area, unit, [&](HexTile* tile, int32_t) {
            return canUnloadNear(unit, tile) && canStandOn(tile, unit, data) && !isTileBlockedFor(unit, tile);
        });
        plan[unit->getId()] = chosen ? chosen : target;
        removeTile(area, chosen);
    }
}

// Hands out tiles that are neither claimed in the order nor on or next to a unit of the squad or,
// within the area, of the same player. They are taken in the area's order, not by distance or
// score.
void planOccupation(MovePlan& plan, HexTile* target, int32_t radius, Unit* unit, const std::vector<Unit*>& units,
                    Order* order) {
    HexMap* map = target ? target->getMap() : nullptr;
    const std::vector<HexTile*> area = tilesAround(target, radius, true);
    std::set<const HexTile*> claimed;
    const std::vector<int32_t>& pairs = order->getClaimedTiles();
    // The claims are a flat list of column and row pairs; a pair off the map is skipped.
    for (size_t i = 0; map && i + 1 < pairs.size(); i += 2) {
        if (const HexTile* tile = map->getTileAt(pairs[i], pairs[i + 1])) {
            claimed.insert(tile);
        }
    }
    const auto claimAround = [&claimed](HexTile* centre) {
        for (const HexTile* tile : tilesAround(centre, 1, true)) {
            claimed.insert(tile);
        }
    };
    for (const Unit* member : units) {
        if (HexTile* at = member->getTile()) {
            claimAround(at);
        }
    }
    for (HexTile* tile : area) {
        const Unit* there = tile->getUnit();
        if (there && there->getPlayer() == unit->getPlayer()) {
            claimAround(tile);
        }
    }
    std::vector<HexTile*> free;
    for (HexTile* tile : area) {
        if (claimed.count(tile) == 0) {
            free.push_back(tile);
        }
    }
    for (size_t i = 0; i < units.size(); ++i) {
        // With two free tiles and three units, the third is planned to stay where it is.
        if (i < free.size()) {
            plan[units[i]->getId()] = free[i];
            // The claim goes into the order as well as the plan, since the order's claims are what
            // the first loop above leaves out.
            order->claimTile(free[i]->getMapPositionX(), free[i]->getMapPositionY());
        } else {
            plan[units[i]->getId()] = units[i]->getTile();
        }
    }
}

} // namespace

// The leader comes first, whichever unit of the squad is passed in; planSpread and
// membersThenLeader depend on that. A unit without a squad comes back alone.
std::vector<Unit*> squadUnitsOf(Unit* unit) {
    if (!unit) {
        return {};
    }
    Unit* leader = leaderOf(unit);
    std::vector<Unit*> units{leader};
    if (const SquadLeaderComponent* squad = leader->getSquadLeaderComponent()) {
        const std::vector<Unit*> members = squad->getMembers();
        units.insert(units.end(), members.begin(), members.end());
    }
    return units;
}

std::vector<Unit*> membersThenLeader(Unit* unit) {
    std::vector<Unit*> units = squadUnitsOf(unit);
    // Turns leader, A, B into A, B, leader. The check matters because begin() + 1 is invalid for
    // an empty list.
    if (!units.empty()) {
        std::rotate(units.begin(), units.begin() + 1, units.end());
    }
    return units;
}

// A unit in no squad counts as having a pursuit, and clearPursuit cannot change that, having no
// component to store it in.
bool hasPursuit(const Unit* unit) {
    if (const SquadLeaderComponent* leader = unit->getSquadLeaderComponent()) {
        return leader->isAvailable();
    }
    const SquadMemberComponent* member = unit->getSquadMemberComponent();
    return !member || member->isAvailable();
}

void clearPursuit(Unit* unit) {
    if (SquadLeaderComponent* leader = unit->getSquadLeaderComponent()) {
        leader->setAvailable(false);
    } else if (SquadMemberComponent* member = unit->getSquadMemberComponent()) {
        member->setAvailable(false);
    }
}

// A leader takes the order as its urgent one, a member as its private one. For a unit in no squad
// nothing happens.
void giveOwnOrder(Unit* unit, Order* order) {
    if (SquadLeaderComponent* leader = unit->getSquadLeaderComponent()) {
        leader->setUrgentOrder(order);
    } else if (SquadMemberComponent* member = unit->getSquadMemberComponent()) {
        member->setPrivateOrder(order);
    }
}

HexTile* tileUnder(const Unit* unit) {
    const HexMap* map = HexMap::currentMap;
    return unit && map ? map->getTileAt(unit->getColumn(), unit->getRow()) : nullptr;
}

// Null when the unit has no context or the entry is of another type. canStandOn and scoreTile
// accept that null and leave out what would be remembered.
AiData* aiDataOf(const Unit* unit) {
    const Context* context = unit ? unit->getContext() : nullptr;
    return context ? dynamic_cast<AiData*>(context->getObject("ai.data")) : nullptr;
}

MovePlan planMove(HexTile* target, int32_t radius, Unit* unit, Order* order) {
    MovePlan plan;
    if (!unit || !order) {
        return plan;
    }
    // An individual order plans for this unit alone; any other plans for the whole squad, even
    // when a mere member is passed in.
    const std::vector<Unit*> units = order->isIndividual() ? std::vector<Unit*>{unit} : squadUnitsOf(unit);
    const AiData* data = aiDataOf(unit);
    // Placement 2 works for individual orders; a squad order with it gets an empty plan, as does a
    // placement outside 0 to 4.
    switch (order->getPlacement()) {
    case 0:
        planSpread(plan, target, radius, units, order, data);
        break;
    case 1:
        planGuard(plan, target, radius, units, data);
        break;
    case 2:
        if (order->isIndividual()) {
            planFiringPosition(plan, target, radius, unit, data);
        }
        break;
    case 3:
        planLanding(plan, target, radius, units, data);
        break;
    case 4:
        planOccupation(plan, target, radius, unit, units, order);
        break;
    default:
        break;
    }
    return plan;
}

bool canStandOn(const HexTile* tile, const Unit* unit, const AiData* data) {
    if (!tile || !unit) {
        return false;
    }
    // The unit stands here already, so its own presence must not make the tile count as taken.
    if (isOwnTile(tile, unit)) {
        return true;
    }
    if (unit->getFootprintSize() < 2) {
        if (!tile->isPassableFor(unit, -1, false, false, nullptr, false, false)) {
            return false;
        }
        // What the fog hides counts as the computer last saw it.
        const Unit* known = data ? data->getKnownUnit(tile->getMapPositionX(), tile->getMapPositionY()) : nullptr;
        // A remembered unit bars the tile if it is another one, alive and in the same layer.
        return !known || known == unit || known->isDead() || !isSameLayer(known->getLayer(), unit->getLayer());
    }
    // A unit with a larger footprint covers different tiles depending on how it is turned; one
    // fitting rotation out of six is enough.
    for (int32_t rotation = 0; rotation < 6; ++rotation) {
        if (tile->isPassableFor(unit, rotation, false, false, nullptr, false, false)) {
            return true;
        }
    }
    return false;
}

int32_t scoreTileSimple(const HexTile* tile, const Unit* unit) {
    const float attack = tile->getAttackModifier();
    const float defence = tile->getDefenseModifier();
    const int32_t camouflage = unit->canCamouflage() && tile->canCamouflage() ? 15 : 0;
    const int32_t fortify = unit->canFortify() && tile->canFortify() ? 30 : 0;
    // Neutral modifiers of 1 give 0. Attack 1.5 and defence 0.75 give 5 + 5 = 10, and with
    // fortifying 40; a lower defence modifier thus scores higher. The fraction is cut towards
    // zero, so 2.5 becomes 2 and -2.5 becomes -2.
    const float terrain = (attack * 10.0f + (-10.0f)) + (20.0f - defence * 20.0f);
    return camouflage + fortify + static_cast<int32_t>(std::trunc(terrain));
}

int32_t scoreTile(const HexTile* tile, const Unit* unit, const AiData* data) {
    const bool hidden = unit->canCamouflage() && tile->canCamouflage();
    int32_t expected = 0;
    if (data) {
        for (const Unit* enemy : data->getThreats(tile->getMapPositionX(), tile->getMapPositionY())) {
            if (!hidden || getHexDistance(unit->getColumn(), unit->getRow(), enemy->getColumn(), enemy->getRow()) <= 1) {
                expected += calculateDamage(enemy, unit, false, false);
            }
        }
    }
    const int32_t maxHealth = unit->getMaxHealth();
    // Capped at 100, and zero for a unit without maximum health, which would otherwise divide by
    // zero.
    const int32_t penalty = maxHealth == 0 ? 0 : std::min((expected / maxHealth) * 100, 100);
    return scoreTileSimple(tile, unit) + 5 * tile->getTerrainValue() - penalty;
}

// Returns null for a null unit or when no tile qualifies. Null entries in the list do no harm,
// since both isOwnTile and canStandOn turn them down.
HexTile* bestTile(const std::vector<HexTile*>& tiles, Unit* unit, const AiData* data, int32_t scoreMode,
                  bool excludeCurrentTile) {
    HexTile* best = nullptr;
    int32_t bestScore = kNoTileScore;
    if (!unit) {
        return nullptr;
    }
    // The unit's own tile is the fallback. Ranked with threats it starts with its real score, so
    // another tile must be strictly better: at 25 against 25 the unit stays. With
    // excludeCurrentTile it loses this head start, but the loop scores it like the others.
    if (!excludeCurrentTile) {
        const auto own = std::find_if(tiles.begin(), tiles.end(), [unit](HexTile* t) { return isOwnTile(t, unit); });
        if (own != tiles.end()) {
            best = *own;
            bestScore = scoreMode == kScoreWithThreats ? scoreTile(best, unit, data) : kNoTileScore;
        }
    }
    for (HexTile* tile : tiles) {
        if (!canStandOn(tile, unit, data)) {
            continue;
        }
        const int32_t score = scoreMode == kScoreWithThreats ? scoreTile(tile, unit, data)
                              : scoreMode == kScoreSimple    ? scoreTileSimple(tile, unit)
                                                             : -1;
        // Equal scores leave the earlier tile in place, so the order of the list decides.
        if (score > bestScore) {
            best = tile;
            bestScore = score;
        }
    }
    return best;
}

bool isTileBlockedFor(const Unit* unit, const HexTile* tile) {
    if (!tile || !unit) {
        return false;
    }
    const Unit* mine = tile->getMine();
    // A mine of the unit's own player settles the matter: the tile counts as free, whoever else is
    // on it.
    if (mine && mine->getPlayer() == unit->getPlayer()) {
        return false;
    }
    // Units that reach onto the tile with their footprint block it like those listed as standing
    // there.
    std::vector<Unit*> others = tile->getUnits();
    const std::vector<Unit*> footprints = tile->getFootprintUnits();
    others.insert(others.end(), footprints.begin(), footprints.end());
    const bool aircraft = unit->getAirplaneComponent() != nullptr;
    return std::any_of(others.begin(), others.end(), [unit, aircraft](const Unit* other) {
        // A large unit may find its own footprint on the tile and must not block itself.
        if (other == unit) {
            return false;
        }
        const int32_t a = unit->getLayer();
        const int32_t b = other->getLayer();
        // Besides units of the same layer, two aircraft block each other at whatever layers they
        // are, and layers 8 and 2 block each other in both directions.
        return isSameLayer(a, b) || (aircraft && other->getAirplaneComponent()) ||
               (a == kLayerGround && b == kLayerSurface) || (a == kLayerSurface && b == kLayerGround);
    });
}

// A path with no length left ends where the unit is and is not blocked. The length is tested
// first, before the destination is asked for.
bool isPathEndBlocked(const Path* path, const Unit* unit) {
    return path && path->getRemainingLength() > 0 && path->isDestinationOccupied() &&
           isTileBlockedFor(unit, path->getDestination());
}

bool canUnloadNear(const Unit* transporter, const HexTile* tile) {
    const TransportComponent* transport = transporter ? transporter->getTransportComponent() : nullptr;
    const Unit* cargo = transport ? transport->getLoadedUnit(0) : nullptr;
    // With nothing to unload any tile will do, even a null one.
    if (!cargo) {
        return true;
    }
    for (int32_t direction = 0; tile && direction < 6; ++direction) {
        const HexTile* next = tile->getNeighbor(direction);
        // Tests the first loaded unit, in the direction it faces now; other cargo is not looked
        // at.
        if (next && next->isPassableFor(cargo, cargo->getFacing(), false, false, nullptr, false, false)) {
            return true;
        }
    }
    return false;
}

// False has two meanings: a unit of the player is beside the target, or there is nothing to
// capture. planGuard tells them apart by asking strongestCapturer next, which is null in the
// second case.
bool isCaptureUnattended(const Unit* target, const Unit* unit) {
    if (!target || !unit || !target->isCapturable()) {
        return false;
    }
    return sideUnitsNextTo(target, unit->getPlayer()).empty();
}

Unit* strongestCapturer(const Unit* target, const Unit* unit) {
    if (!target || !unit || !target->isCapturable()) {
        return nullptr;
    }
    Unit* strongest = nullptr;
    for (Unit* candidate : sideUnitsNextTo(target, unit->getPlayer())) {
        // Goes by maximum health, so damage does not change the choice. Of equals the first found
        // stays.
        if (!strongest || candidate->getMaxHealth() > strongest->getMaxHealth()) {
            strongest = candidate;
        }
    }
    return strongest;
}

bool canDetect(const Unit* attacker, const Unit* target) {
    if (!attacker || !target) {
        return false;
    }
    // An attacker without a movement record is held to isInvisible alone; for others, any one of
    // the four ways of hiding is enough to escape detection.
    if (!hasMovementRecord(attacker)) {
        return !target->isInvisible();
    }
    return !(target->isHiddenByCamouflage() || target->isHiddenByScript() || target->isHiddenByTransport() ||
             target->isHiddenAsMine());
}

} // namespace kestrelmoor
