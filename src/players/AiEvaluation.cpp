#include "src/players/AiEvaluation.h"

#include "src/combat/CombatRules.h"
#include "src/map/HexGrid.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/MapLayers.h"
#include "src/level/UnitTemplate.h"
#include "src/map/Path.h"
#include "src/players/AiData.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"

#include <algorithm>
#include <cmath>

namespace kestrelmoor {

namespace {

constexpr int32_t kLayerGround = 8;
constexpr int32_t kLayerSurface = 2;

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

} // namespace

bool canStandOn(const HexTile* tile, const Unit* unit, const AiData* data) {
    if (!tile || !unit) {
        return false;
    }
    if (isOwnTile(tile, unit)) {
        return true;
    }
    if (unit->getFootprintSize() < 2) {
        if (!tile->isPassableFor(unit, -1, false, false, nullptr, false, false)) {
            return false;
        }
        // What the fog hides counts as the computer last saw it.
        const Unit* known = data ? data->getKnownUnit(tile->getMapPositionX(), tile->getMapPositionY()) : nullptr;
        return !known || known == unit || known->isDead() || !isSameLayer(known->getLayer(), unit->getLayer());
    }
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
    const int32_t penalty = maxHealth == 0 ? 0 : std::min((expected / maxHealth) * 100, 100);
    return scoreTileSimple(tile, unit) + 5 * tile->getTerrainValue() - penalty;
}

HexTile* bestTile(const std::vector<HexTile*>& tiles, Unit* unit, const AiData* data, int32_t scoreMode,
                  bool excludeCurrentTile) {
    HexTile* best = nullptr;
    int32_t bestScore = kNoTileScore;
    if (!unit) {
        return nullptr;
    }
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
    if (mine && mine->getPlayer() == unit->getPlayer()) {
        return false;
    }
    std::vector<Unit*> others = tile->getUnits();
    const std::vector<Unit*> footprints = tile->getFootprintUnits();
    others.insert(others.end(), footprints.begin(), footprints.end());
    const bool aircraft = unit->getAirplaneComponent() != nullptr;
    return std::any_of(others.begin(), others.end(), [unit, aircraft](const Unit* other) {
        if (other == unit) {
            return false;
        }
        const int32_t a = unit->getLayer();
        const int32_t b = other->getLayer();
        return isSameLayer(a, b) || (aircraft && other->getAirplaneComponent()) ||
               (a == kLayerGround && b == kLayerSurface) || (a == kLayerSurface && b == kLayerGround);
    });
}

bool isPathEndBlocked(const Path* path, const Unit* unit) {
    return path && path->getRemainingLength() > 0 && path->isDestinationOccupied() &&
           isTileBlockedFor(unit, path->getDestination());
}

bool canUnloadNear(const Unit* transporter, const HexTile* tile) {
    const TransportComponent* transport = transporter ? transporter->getTransportComponent() : nullptr;
    if (!transport || transport->getLoadedUnits().empty()) {
        return true;
    }
    const Unit* cargo = transport->getLoadedUnits().front();
    for (int32_t direction = 0; tile && direction < 6; ++direction) {
        const HexTile* next = tile->getNeighbor(direction);
        if (next && next->isPassableFor(cargo, cargo->getFacing(), false, false, nullptr, false, false)) {
            return true;
        }
    }
    return false;
}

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
    if (!hasMovementRecord(attacker)) {
        return !target->isInvisible();
    }
    return !(target->isHiddenByCamouflage() || target->isHiddenByScript() || target->isHiddenByTransport() ||
             target->isHiddenAsMine());
}

} // namespace kestrelmoor
