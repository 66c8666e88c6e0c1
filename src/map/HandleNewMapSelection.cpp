/*
 * Answers the tasks a unit receives while the player taps hexes, and remembers between taps the
 * last tile, the pending turn steps and what is shown. A tap is compared with that memory:
 * repeating it carries out what was shown, while another tile can start over or, in rotation,
 * confirm the same turn. The results leave as tasks to the unit and messages through
 * GameEventDispatcher, and the path itself lies in the unit's context under "unit.path". The
 * dropped-tile message is built from the last tile, so dispatchReleasedTile() has to run before
 * reset().
 */
#include "src/map/HandleNewMapSelection.h"

#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/map/Path.h"
#include "src/object/ActionTaskData.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/ITapOffer.h"
#include "src/object/Integer.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/players/Player.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

namespace {

// Each id here has a case in handleTask(). A new case needs its id in this list too, because
// init() subscribes to nothing else.
const int32_t kSubscribedTasks[] = {kTileTappedTask, kMoveStartedTask,    kUnselectedTask, kSelectedTask,
                                    kCancelInteractionTask, kMovementRangeTask, kButtonOffTask,  kSelectedTouchBeganTask};

// The tile-selection marker on "game.last.tile".
constexpr int32_t kLastTileMarker = 42;
// The unit's own tile while its path is shown.
constexpr int32_t kPathMarker = 2;
constexpr int32_t kRotationModeEnded = 4;

// Rows: the direction of the tile from the unit; columns: the unit's facing.
constexpr int32_t kRotationSteps[6][6] = {
    {-2, 0, 2, 1, 0, -1}, {0, 2, 1, 0, -1, -2}, {2, 1, 0, -1, -2, 0},
    {1, 0, -1, -2, 0, 2}, {0, -1, -2, 0, 2, 1}, {-1, -2, 0, 2, 1, 0},
};

// An area attack with attacks left whose ring holds the tile.
bool areaAttackReaches(const Unit* unit, const HexTile* tile) {
    const AbstractAttack* attack = unit->getAttackFor(nullptr);
    const AttackHandlerComponent* handler = unit->getAttackHandler();
    return attack && attack->isAreaAttack() && handler && handler->getAttacksLeft() >= 1 &&
           attack->isTileInRange(tile);
}

// Whether one of the owner's components takes a unit of the template aboard.
bool takesAboard(const Unit* owner, int32_t templateId) {
    for (Component* component : owner->getComponents()) {
        if (const auto* offer = dynamic_cast<const ITapOffer*>(component);
            offer && offer->takesAboard(templateId)) {
            return true;
        }
    }
    return false;
}

// True only while the unit has an attack and its handler is in attack mode; tapped() then lets no
// path be shown.
bool isAttackSelecting(const Unit* unit) {
    const AttackHandlerComponent* handler = unit->getAttackHandler();
    return unit->getAttackFor(nullptr) && handler && handler->isAttackMode();
}

} // namespace

HandleNewMapSelection::~HandleNewMapSelection() = default;

HandleNewMapSelection* HandleNewMapSelection::create(GameObject* owner, int32_t priority) {
    return gannet::gnCreateAutoreleased<HandleNewMapSelection>(
        [&](HandleNewMapSelection* handler) { return handler->init(owner, priority, nullptr, 0); });
}

bool HandleNewMapSelection::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!Component::init(owner, priority, name, id)) {
        return false;
    }
    mMap = HexMap::currentMap;
    mUnit = dynamic_cast<Unit*>(owner);
    if (!mUnit) {
        return false;
    }
    // Comes after the cast, so an owner that is not a Unit is never left with a subscription to a
    // handler whose init() failed.
    for (const int32_t taskId : kSubscribedTasks) {
        owner->subscribeTask(taskId, this);
    }
    return true;
}

void HandleNewMapSelection::cleanup() {
    // The map holds units as child nodes, so this counted reference back to it is given up here
    // instead of waiting for the destructor. The methods below test mMap for null for that reason
    // too.
    mMap.reset();
    Component::cleanup();
}

void HandleNewMapSelection::reset() {
    // No tile has the coordinates -1, so the next tap on the map counts as a first one. Markers
    // and the stored path are left alone; callers that want them gone deal with them first.
    mLastColumn = -1;
    mLastRow = -1;
    mPendingSteps = 0;
    mState = kNothingShown;
}

void HandleNewMapSelection::handleTask(TaskData* task) {
    Component::handleTask(task);
    if (!task || !mUnit) {
        return;
    }
    switch (task->getId()) {
    case kMovementRangeTask:
        if (task->getParam1() <= 0) {
            clearSelection();
        }
        break;
    case kSelectedTask:
        reset();
        // Selecting the unit makes its own tile the last one, so a marker on the tile of an
        // earlier tap goes away.
        updateLastTile(mUnit->getColumn(), mUnit->getRow());
        break;
    case kUnselectedTask:
        if (mMap) {
            mMap->clearAllTileMarkers(false, true, false);
        }
        dispatchReleasedTile();
        reset();
        break;
    case kSelectedTouchBeganTask:
    case kCancelInteractionTask:
        clearSelection();
        break;
    case kTileTappedTask:
        tapped(task->getParam1(), task->getParam2());
        break;
    case kMoveStartedTask:
        // Only the markers are hidden. The Path stays under "unit.path", whereas clearSelection()
        // empties the key as well.
        if (auto* path = dynamic_cast<Path*>(mUnit->getContext()->getObject("unit.path"))) {
            path->hideMarkers();
        }
        dispatchReleasedTile();
        reset();
        break;
    case kButtonOffTask:
        if (task->getParam1() == kRotationModeEnded) {
            reset();
        }
        break;
    default:
        break;
    }
}

void HandleNewMapSelection::updateLastTile(int32_t column, int32_t row) {
    Player* player = mUnit->getPlayer();
    Context* context = player ? player->getContext() : nullptr;
    if (!context) {
        return;
    }
    if (auto* last = dynamic_cast<HexTile*>(context->getObject("game.last.tile"))) {
        last->removeMarker(kLastTileMarker);
    }
    if (column == 0 && row == 0) {
        return;
    }
    // No marker is put on the new tile here. Without a map, or outside it, the key becomes null
    // and the next call finds nothing to unmark.
    context->setObject("game.last.tile", mMap ? mMap->getTileAt(column, row) : nullptr);
}

int32_t HandleNewMapSelection::rotationStepsTo(const HexTile* tile) const {
    const HexTile* own = mUnit->getTile();
    const int32_t direction = own ? own->getDirectionToTwoSteps(tile) : -1;
    const int32_t facing = mUnit->getFacing();
    if (direction < 0 || direction > 5 || facing < 0 || facing > 5) {
        return 0;
    }
    // Example: direction 3 with facing 0 gives 1, and facing 5 gives 2. Adding the steps to the
    // facing, modulo 6, leads to facing 1 both times, where row 3 holds 0. A new table entry has
    // to keep this property.
    return kRotationSteps[direction][facing];
}

void HandleNewMapSelection::showPathTo(int32_t column, int32_t row) {
    if (!mMap) {
        return;
    }
    // The old markers go first, so that clearing cannot take away those of the new path. Units
    // with a footprint above 1 keep their rotation arrows.
    mMap->clearAllTileMarkers(false, true, mUnit->getFootprintSize() > 1);
    Path* path = Path::create(mUnit, column, row, true, true, false, 1, false);
    if (path) {
        path->showMarkers();
    }
    // Stored even when no path was found: the null then replaces the previous path.
    mUnit->getContext()->setObject("unit.path", path);
    if (HexTile* own = mUnit->getTile()) {
        own->addMarker(kPathMarker);
    }
    sendToUnit(kMoveTargetChosenTask, column, row);
}

void HandleNewMapSelection::clearSelection() {
    if (auto* path = dynamic_cast<Path*>(mUnit->getContext()->getObject("unit.path"))) {
        path->hideMarkers();
        mUnit->getContext()->setObject("unit.path", nullptr);
        dispatchReleasedTile();
        // The active selection need not be this unit, so the task is sent to it directly and not
        // through sendToUnit().
        if (auto* selection = dynamic_cast<Unit*>(mUnit->getContext()->getObject("active.selection"))) {
            TaskData cleared(kPlanClearedTask, 0, 0);
            selection->sendTask(&cleared);
        }
    }
    reset();
}

bool HandleNewMapSelection::passesTapToOffer() {
    for (Component* component : mUnit->getComponents()) {
        if (auto* offer = dynamic_cast<ITapOffer*>(component); offer && offer->letsTapGoBy()) {
            // The first component that lets the tap go by ends the search, so later ones are not
            // asked and keep their answer for another tap.
            reset();
            return true;
        }
    }
    return false;
}

void HandleNewMapSelection::tapped(int32_t column, int32_t row) {
    // Tasks sent below run code of other components, and the last statement still uses mUnit, so
    // the unit is kept alive until the end.
    const gannet::GNRetained<Unit> keep(mUnit);
    if (mUnit->getPlayer() != getGameContext()->getObject("active.player")) {
        sendToUnit(kDeselectTask);
        return;
    }
    updateLastTile(column, row);
    // The flag is tested first: a tap already handled does not use up an offer's permission to let
    // one go by.
    if (mUnit->getContext()->getObject("selection.handled") || passesTapToOffer()) {
        return;
    }
    HexTile* tile = mMap ? mMap->getTileAt(column, row) : nullptr;
    if (column == mLastColumn && row == mLastRow) {
        if (mState == kRotationPreviewed) {
            if (mPendingSteps != 0) {
                dispatchTileMessage(kTileChosenEvent, column, row);
                sendToUnit(kTurnTask, mPendingSteps);
            }
            reset();
        } else if (mState == kPathShown) {
            // The state stays kPathShown here; kMoveStartedTask resets it once the walk begins.
            ActionTaskData::send(mUnit, kMoveTask, 0, 0, false);
        }
    } else if (mState == kRotationPreviewed && tile && tile->hasRotationArrows() &&
               rotationStepsTo(tile) == rotationStepsTo(mMap->getTileAt(mLastColumn, mLastRow))) {
        // Another tile confirms the preview when it asks for the same turn. With facing 0, the
        // tiles one and two steps away in direction 3 both give 1.
        dispatchTileMessage(kTileChosenEvent, column, row);
        sendToUnit(kTurnTask, mPendingSteps);
        reset();
    } else if (tile) {
        Unit* boardable = tile->getFootprintUnitOnLayer(kGroundLayer);
        if (!boardable) {
            boardable = tile->getUnitOnLayer(kGroundLayer);
        }
        if (tile->hasRotationArrows()) {
            if (!areaAttackReaches(mUnit, tile)) {
                sendToUnit(kCancelInteractionTask);
            }
            // Has to follow the cancel task: this component is subscribed to it, and its
            // clearSelection() would wipe the values set here.
            mState = kRotationPreviewed;
            mLastColumn = column;
            mLastRow = row;
            mPendingSteps = rotationStepsTo(tile);
            if (mPendingSteps != 0) {
                sendToUnit(kRotationPreviewTask, mPendingSteps);
            }
        } else if (boardable && takesAboard(boardable, mUnit->getTemplateId()) &&
                   boardable->getPlayer() == mUnit->getPlayer() && !boardable->isInvisible()) {
            // Stored before the task goes out, so code that runs during sendTask() already finds
            // the tile.
            mUnit->getContext()->setObject("game.clicked.tile", tile);
            TaskData select(kDeselectTask, 0, 0);
            boardable->sendTask(&select);
        } else if (!tile->isInSelectionArea() || isAttackSelecting(mUnit)) {
            // In attack mode a tile within reach of an area attack is left to the attack, so
            // neither the interaction nor the selection ends.
            if (!(areaAttackReaches(mUnit, tile) && isAttackSelecting(mUnit))) {
                sendToUnit(kCancelInteractionTask);
                if (mUnit->isSelected()) {
                    sendToUnit(kDeselectTask);
                }
            }
        } else {
            if (!areaAttackReaches(mUnit, tile)) {
                sendToUnit(kCancelInteractionTask);
            }
            mState = kPathShown;
            mLastColumn = column;
            mLastRow = row;
            showPathTo(column, row);
            dispatchTileMessage(kTileChosenEvent, column, row);
        }
    }
    // Also reached when the tap hit no tile. The early returns above leave the flag unset.
    mUnit->getContext()->setObject("selection.handled", Integer::create(1));
}

void HandleNewMapSelection::dispatchTileMessage(int32_t messageId, int32_t column, int32_t row) {
    Message message(messageId, column, row);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
}

void HandleNewMapSelection::dispatchReleasedTile() {
    // After reset() both are -1 and no message goes out, so a tile is not reported as dropped
    // twice.
    if (mLastColumn >= 0 && mLastRow >= 0) {
        dispatchTileMessage(kTileDroppedEvent, mLastColumn, mLastRow);
    }
}

void HandleNewMapSelection::sendToUnit(int32_t taskId, int32_t param1, int32_t param2) {
    TaskData task(taskId, param1, param2);
    mUnit->sendTask(&task);
}

} // namespace kestrelmoor
