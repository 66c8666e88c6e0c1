/*
 * Decides what a replay shows of a recorded action and moves the camera to it. The visibility and
 * pan tests combine the record's stored fields with the units, tiles and map as they are at the
 * moment of the call, so they must run at the right point of the replay. Panning takes its target
 * from replayFocusNodeOf and does nothing without a map or a target.
 */
#include "src/players/ReplayVisibility.h"

#include "gannet/base/GNDirector.h"
#include "src/level/UnitTemplate.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/players/Player.h"
#include "src/players/RecordedActionTypes.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

// The tests run from the strongest to the weakest: the record's own hidden flag, the area of an
// area attack, rules fixed by type, the acting unit, the record's tile, the other unit and last
// the acting player. An earlier answer settles the matter.
bool isRecordVisibleTo(Player* viewer, const RecordedAction& action, Unit* unit) {
    if (!action.visible) {
        return false;
    }
    HexMap* map = HexMap::currentMap;
    HexTile* tile = map ? map->getTileAt(action.column, action.row) : nullptr;
    const UnitTemplate* kind = UnitTemplate::getById(action.templateId);
    const bool mineTemplate = kind && !kind->mines.empty();
    const int32_t viewerId = viewer ? viewer->getPlayerId() : -1;
    if (action.type == kAreaAttack && tile) {
        // One seen tile in range 1 of the target is enough to show an area attack; if none is
        // seen, the later tests still decide.
        for (HexTile* near : map->getTilesInRange(tile, 1, true)) {
            if (!near->isUnseen(nullptr)) {
                return true;
            }
        }
    }
    switch (action.type) {
    case kRemoval:
        // The removal of mines is shown to the player named in the record alone.
        return mineTemplate && action.playerId == viewerId;
    case kSurrender:
        return true;
    case kSonar:
        return Unit::getUnitById(action.otherId) != nullptr;
    case kCarrierResupply:
    case kMineRevealed:
        return false;
    default:
        break;
    }
    if (action.unitId != -1) {
        if (unit) {
            if (viewer && unit->getPlayer() == viewer) {
                return true;
            }
            if (HexTile* standing = unit->getTile()) {
                // A camouflage record is shown on a seen tile although the unit may be invisible
                // by now. A move step is shown whatever the tile's state. A unit without a tile
                // falls through to the tests below.
                const bool seen = !standing->isUnseen(unit);
                return (seen && !unit->isInvisible()) || (seen && action.type == kCamouflage) ||
                       action.type == kMoveStep;
            }
        } else if (action.templateId >= 0 && mineTemplate &&
                   (action.type == kAttack || action.type == kAreaAttack) && action.playerId != viewerId) {
            return true;
        }
    }
    const bool spawns = action.type == kSpawn || action.type == kSpawnWithCargo || action.type == kBuild;
    if (tile && !tile->isUnseen(nullptr)) {
        // Mines laid on a seen tile stay hidden, while any other placement there is shown.
        return !(spawns && mineTemplate);
    }
    if (spawns) {
        return false;
    }
    if (Unit* other = Unit::getUnitById(action.otherId)) {
        if (viewer && other->getPlayer() == viewer) {
            return true;
        }
        HexTile* standing = other->getTile();
        return standing && !standing->isUnseen(other) && !other->isInvisible();
    }
    // The test for -1 keeps a record without a player from matching a missing viewer, whose id is
    // -1 as well.
    return action.playerId != -1 && action.playerId == viewerId;
}

bool flipsReplayCameraPan(const RecordedAction& action, const Unit* unit, const Unit* other,
                          bool panPending) {
    HexMap* map = HexMap::currentMap;
    HexTile* tile = map ? map->getTileAt(action.column, action.row) : nullptr;
    const bool stepOnScreen = action.type == kMoveStep && tile && isTileOnScreen(tile);
    const bool placement = action.type == kSpawn || action.type == kSpawnWithCargo || action.type == kBuild ||
                           action.type == kMineRevealed;
    // Steps on screen and placements skip this shortcut and are judged by type below. A revealed
    // mine counts as a placement for that reason alone: it ends in the default case and flips
    // nothing.
    if (!stepOnScreen && !placement &&
        ((unit && !unit->isInvisible()) || (other && !other->isInvisible() && other->getTile()))) {
        return true;
    }
    const bool tileSeen = tile && !tile->isUnseen(nullptr);
    switch (action.type) {
    case kSpawn:
    case kSpawnWithCargo:
    case kBuild: {
        if (action.type == kSpawn && !action.visible) {
            return false;
        }
        const UnitTemplate* placed = UnitTemplate::getById(action.templateId);
        return tileSeen && !(placed && !placed->mines.empty());
    }
    case kAreaAttack:
        return (unit && !unit->isInvisible()) || tileSeen;
    case kMoveStep:
        // A step on screen needs no pan: one still pending is dropped.
        return panPending;
    default:
        return false;
    }
}

// The tile's position must keep a margin of one tile size from each window edge: a tile 60 wide in
// a window 480 wide passes from x 60 to 420, both included.
bool isTileOnScreen(HexTile* tile) {
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    const gannet::GNSize size = tile->getContentSize();
    HexMap* map = HexMap::currentMap;
    const gannet::GNPoint place = map ? map->convertToWorldSpace(tile->getPosition()) : tile->getPosition();
    return size.width <= place.x && place.x <= window.width - size.width && size.height <= place.y &&
           place.y <= window.height - size.height;
}

void panReplayCameraTo(const RecordedAction& action, float seconds) {
    HexMap* map = HexMap::currentMap;
    gannet::GNNode* focus = replayFocusNodeOf(action);
    if (!map || !focus) {
        return;
    }
    // Between the acting unit and what it acts on, so that both are in view.
    gannet::GNPoint point = focus->getPosition();
    // A focus at x 100 and a unit at x 300 give 200. When the focus is the unit itself, the middle
    // is its own position.
    if (const Unit* unit = Unit::getUnitById(action.unitId)) {
        point = gannet::GNPoint((point.x + unit->getPosition().x) * 0.5f,
                                (point.y + unit->getPosition().y) * 0.5f);
    }
    const gannet::GNPoint place = map->getMapPositionAt(point.x, point.y);
    // A middle point that falls on no tile leaves the camera where it is.
    if (HexTile* tile = map->getTileAt(static_cast<int32_t>(place.x), static_cast<int32_t>(place.y))) {
        map->runAction(map->createFocusAction(tile, seconds));
    }
}

gannet::GNNode* replayFocusNodeOf(const RecordedAction& action) {
    HexMap* map = HexMap::currentMap;
    if (HexTile* tile = map ? map->getTileAt(action.column, action.row) : nullptr) {
        return tile;
    }
    if (Unit* other = Unit::getUnitById(action.otherId)) {
        return other;
    }
    // Null when the unit is not found either; panReplayCameraTo then does not pan.
    return Unit::getUnitById(action.unitId);
}

} // namespace kestrelmoor
