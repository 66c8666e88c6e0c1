/*
 * Turns touch input on the map into selections, orders, scrolling and zooming. Tasks sent to the
 * owning HexMap arrive in handleTask, which passes tile coordinates on directly and converts
 * screen points to a tile first. A tap is then settled in a fixed order: the selection wheel, a
 * single unit, a stack of units, and finally the selected object, which receives the tapped tile.
 * The selection itself is read from the context as "active.selection", and units are picked by
 * sending them a task, not by changing that entry here. Enabled tiles, when any are listed,
 * restrict what input can reach.
 */
#include "src/map/MapControlComponent.h"

#include "gannet/actions/GNEaseSineOut.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/base/GNDirector.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/rules/MapLayers.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/ZoomTaskData.h"
#include "src/rules/HexGeometry.h"
#include "src/units/CarrierComponent.h"
#include "src/units/DisarmMineComponent.h"
#include "src/units/GameQueries.h"
#include "src/units/SupplyComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitCaptor.h"
#include "src/units/UnitTransport.h"
#include "src/util/IBattleHud.h"
#include "src/util/InsertionSort.h"

#include <algorithm>
#include <cmath>

namespace kestrelmoor {

namespace {

// The glide after a scroll; the next scroll stops it.
constexpr int kGlideActionTag = 2;

bool selectionWheelOpen() {
    const IBattleHud* hud = IBattleHud::current();
    return hud && hud->hasSelectionWheelOpen();
}
constexpr float kGlideSeconds = 0.3f;
constexpr float kGlideSteps = 10.0f;
// The map never gets narrower than the window less this.
constexpr float kZoomMargin = 100.0f;
constexpr float kLargestScale = 1.5f;

// The task lives on the stack for the length of the call, so a receiver that needs its values
// later has to copy them. The message in dispatch is bound by the same rule.
void sendTo(GameObject* object, int32_t taskId, int32_t param1 = 0, int32_t param2 = 0) {
    TaskData task(taskId, param1, param2);
    object->sendTask(&task);
}

void dispatch(int32_t messageId, int32_t param1, int32_t param2) {
    Message message(messageId, param1, param2);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
}

// The mode is stored in the unit's own context; without a selected unit it reads as 0.
int32_t interactionModeOf(const Unit* unit) {
    return unit ? unit->getContext()->getInt("unit.interactionmode") : 0;
}

// The tap's layer test counts any aircraft as flying.
int32_t tapLayerOf(const Unit* unit) {
    return unit->getAirplaneComponent() ? kFlyingLayer : unit->getLayer();
}

// Both the cargo's type and the free space count, so a full transporter no longer qualifies and
// drops out of every choice based on this.
bool canCarry(const Unit* transporter, const Unit* cargo) {
    const TransportComponent* transport = transporter->getTransportComponent();
    return transport && transport->canTransport(cargo->getTemplateId()) && transport->hasFreeSpace();
}

// Asks about the unit's type alone, whereas lacksSupplyFrom asks about this particular unit.
// Callers that need a unit to be supplied right now combine the two.
bool suppliesTemplateOf(const Unit* supplier, const Unit* unit) {
    const SupplyComponent* supply = supplier->getSupplyComponent();
    return supply && supply->servesTemplateAnyRecord(unit->getTemplateId());
}

bool lacksSupplyFrom(const Unit* supplier, const Unit* unit) {
    const SupplyComponent* supply = supplier->getSupplyComponent();
    return supply && supply->canSupply(unit);
}

bool isMarkedTargetOf(const AbstractAttack* attack, const Unit* unit) {
    return attack && attack->isMarkedTarget(unit);
}

AbstractAttack* attackChosenAgainst(const Unit* attacker, const Unit* target) {
    const AttackHandlerComponent* handler = attacker->getAttackHandler();
    return handler ? handler->getAttackForTarget(target, -1) : nullptr;
}

// The units of the tile followed by those whose footprint covers it.
std::vector<Unit*> unitsAndFootprintOf(const HexTile* tile) {
    std::vector<Unit*> units = tile->getUnits();
    const std::vector<Unit*> footprint = tile->getFootprintUnits();
    units.insert(units.end(), footprint.begin(), footprint.end());
    return units;
}

bool holdsUnit(const HexTile* tile, const Unit* unit) {
    return tile->containsUnit(unit) || tile->hasFootprintUnit(unit);
}

bool loadTargetIs(const Unit* selected, const Unit* unit) {
    const auto* transportable = dynamic_cast<const UnitTransport*>(selected->getComponentByName("transportable"));
    // The target is tested for null before the comparison, because tap may pass a null unit, and
    // two nulls would otherwise count as a match.
    return transportable && transportable->getSelectedTarget() && transportable->getSelectedTarget() == unit;
}

// A carrier whose transporter waits for the unit to unload.
bool isChoosingUnload(const Unit* unit) {
    const CarrierComponent* carrier = unit->isCarrier() ? unit->getCarrierComponent() : nullptr;
    const int32_t mode = interactionModeOf(unit);
    // Both ends of the unload range belong to it, so these modes have to stay numbered without a
    // gap.
    return carrier && carrier->isPlacing() && mode >= kFirstUnloadMode && mode <= kLastUnloadMode;
}

bool listsAsCaptureTarget(const Unit* captor, const Unit* unit) {
    const auto* capture = dynamic_cast<const UnitCaptor*>(captor->getComponentByName("capture_captor"));
    return capture && capture->isTarget(unit);
}

} // namespace

MapControlComponent* MapControlComponent::create(GameObject* owner, int32_t priority, const char* name,
                                                 int32_t id) {
    return gannet::gnCreateAutoreleased<MapControlComponent>(
        [&](MapControlComponent* component) { return component->init(owner, priority, name, id); });
}

bool MapControlComponent::init(GameObject* owner, int32_t priority, const char* name, int32_t id) {
    if (!Component::init(owner, priority, name, id)) {
        mMap = nullptr;
        return false;
    }
    // An owner that is not a HexMap leaves mMap null. Initialisation still succeeds, and
    // handleTask then ignores whatever arrives.
    mMap = dynamic_cast<HexMap*>(owner);
    for (const int32_t taskId : {kDeselectTask, kSelectTileTask, kLongPressTask, kLongPressOnTileTask,
                                 kLongPressReleasedTask, kLongPressReleasedOnTileTask, kScrollTask, kScrollEndedTask,
                                 kZoomTask, kEnableAllTilesTask, kEnableTileTask}) {
        owner->subscribeTask(taskId, this);
    }
    return true;
}

bool MapControlComponent::isTileEnabled(const HexTile* tile) const {
    // An empty list means that every tile is enabled, so enabling a first tile shuts out all the
    // others. A null tile also passes while the list is empty, and callers have to test for it
    // themselves.
    return mEnabledTiles.empty() || std::find(mEnabledTiles.begin(), mEnabledTiles.end(), tile) != mEnabledTiles.end();
}

void MapControlComponent::handleTask(TaskData* task) {
    Component::handleTask(task);
    if (!task || !mMap) {
        return;
    }
    const int32_t id = task->getId();
    switch (id) {
    case kSelectTileTask:
        selectTile(task->getParam1(), task->getParam2());
        return;
    case kLongPressOnTileTask:
    case kLongPressReleasedOnTileTask:
        longPressOnTile(id, task->getParam1(), task->getParam2());
        return;
    case kEnableTileTask:
        mEnabledTiles.push_back(mMap->getTileAt(task->getParam1(), task->getParam2()));
        return;
    case kEnableAllTilesTask:
        mEnabledTiles.clear();
        return;
    case kZoomTask:
        // A zoom task needs the ZoomTaskData type, which carries the factor; the two parameters
        // hold the centre as floats packed into integers. A task of another type is ignored.
        if (auto* zoomTask = dynamic_cast<ZoomTaskData*>(task)) {
            zoom(zoomTask->getValue(), floatFromTaskParam(task->getParam1()), floatFromTaskParam(task->getParam2()));
        }
        return;
    case kScrollTask:
        scroll(floatFromTaskParam(task->getParam1()), floatFromTaskParam(task->getParam2()));
        return;
    case kScrollEndedTask:
        glide();
        return;
    default:
        break;
    }
    // Only taps and long presses, pressed or released, get this far. Their parameters are a point
    // that is brought into the map's own space and then to tile coordinates, with the fraction
    // dropped: 3.7 and 5.2 become column 3, row 5.
    const gannet::GNPoint local =
        mMap->convertToNodeSpace(gannet::GNPoint(floatFromTaskParam(task->getParam1()), floatFromTaskParam(task->getParam2())));
    const gannet::GNPoint place = mMap->getMapPositionAt(local.x, local.y);
    const int32_t column = truncateTowardZero(place.x);
    const int32_t row = truncateTowardZero(place.y);
    HexTile* tile = mMap->getTileAt(column, row);
    // Despite its name this id is a plain tap. The same id is sent on to a unit when the tap picks
    // it.
    if (id == kDeselectTask) {
        tap(column, row, tile);
    } else {
        longPress(task, column, row, tile);
    }
}

void MapControlComponent::deselectOnEnabledTile(GameObject* selection) {
    // What counts is the tile the selection stands on, not the one that was touched. A selection
    // on a disabled tile is left alone.
    if (selection && isTileEnabled(mMap->getTileAt(selection->getColumn(), selection->getRow()))) {
        sendTo(selection, kDeselectTask);
    }
}

void MapControlComponent::tap(int32_t column, int32_t row, HexTile* tile) {
    // The events and tasks sent below can change the selection, so it is held for the whole tap.
    gannet::GNRetained<GameObject> selection(dynamic_cast<GameObject*>(mOwner->getContext()->getObject("active.selection")));
    Unit* selected = dynamic_cast<Unit*>(selection.get());
    const int32_t mode = interactionModeOf(selected);
    const bool enabled = isTileEnabled(tile);
    // Off the map the tile is null, yet the event still goes out as long as no enabled tiles are
    // listed.
    if (enabled) {
        dispatch(kTileTappedEvent, column, row);
    }
    if (!tile || !enabled) {
        deselectOnEnabledTile(selection.get());
        return;
    }
    Unit* footprint = tile->getFootprintUnit();
    // The tile's own occupant comes before a unit whose footprint merely covers it. With neither,
    // picked is null, and the tests below allow for that.
    Unit* picked = tile->isOccupied() ? tile->getUnit() : footprint;
    const bool inArea = selected && selected->getTile() != tile && tile->isInSelectionArea();

    // While the selected unit is targeting a mine, a mine on the tile takes the tap before any
    // unit does. Without one, the tap goes on as usual.
    if (DisarmMineComponent* disarmer = selected ? selected->getDisarmMineComponent() : nullptr;
        disarmer && disarmer->isTargeting()) {
        // Mines stand in the tile's own slot, apart from its unit list.
        if (Unit* mine = tile->getMine()) {
            disarmer->selectTarget(mine->getColumn(), mine->getRow());
            return;
        }
    }

    const bool visible = picked && isUnitVisible(picked);
    const bool selfOnTile = selected && selected == picked;
    bool supplyTarget = false;
    bool areaAttack = false;
    bool sameLayer = false;
    bool loadTarget = false;
    if (selected) {
        supplyTarget = picked && picked->isTargetMarked() && suppliesTemplateOf(selected, picked);
        const AbstractAttack* attack = mode == kAttackMode ? selected->getAttackFor(picked) : nullptr;
        areaAttack = attack && attack->isAreaAttack();
        sameLayer = picked && picked != selected && isSameLayer(tapLayerOf(selected), tapLayerOf(picked));
        loadTarget = loadTargetIs(selected, footprint);
    }

    // The wheel is considered before any unit is picked, but not for a tile in the selection area,
    // where the tap may be an order for the selected unit.
    if (!inArea && needsSelectionWheel(tile, selected, mode == kAttackMode, mode == kRotateMode) &&
        mode != kLayMinesMode) {
        dispatch(kSelectionWheelWantedEvent, column, row);
        return;
    }

    const size_t count = tile->getUnits().size() + tile->getFootprintUnits().size();
    if (!areaAttack) {
        // A single visible unit is required, so stacks are left to pickFromStack. The comparison
        // with kDisarmMineMode relies on the numbering of the modes: every mode numbered above it
        // rules out picking a unit.
        const bool neverSelect = count > 1 || !visible || (selfOnTile && !tile->isOccupied()) ||
                                 mode == kLayMinesMode || mode == kRotateMode || mode > kDisarmMineMode;
        bool select = false;
        if (!neverSelect) {
            // Without a selection, on the selected unit itself or outside the area, the unit is
            // picked. Inside the area another unit must share the layer, be a marked target in
            // attack mode, or be due for supply; otherwise the tap goes on to the selection as an
            // order.
            select = !(selected && selected != picked && inArea) || sameLayer ||
                     (picked && mode == kAttackMode && isMarkedTargetOf(selected->getAttackFor(picked), picked)) ||
                     supplyTarget;
        }
        if (select) {
            // The clicked tile is stored before the task is sent, so it is in place while the unit
            // handles it.
            if (selected) {
                selected->getContext()->setObject("game.clicked.tile", tile);
            }
            sendTo(picked, kDeselectTask);
            return;
        }
    }

    const bool stackBlocked =
        (selected && inArea) || mode == kRotateMode || areaAttack || mode > kDisarmMineMode || mode == kLayMinesMode;
    if (!stackBlocked && count >= 2) {
        pickFromStack(tile, selected, mode, loadTarget);
        return;
    }

    Unit* mine = tile->getMine();
    // A mine of the active player swallows the tap unless an aircraft is selected or the tile
    // shows rotation arrows.
    const bool ownMineUnderGroundUnit =
        mine && mine->isOwnedByActivePlayer() && !(selected && selected->getAirplaneComponent());
    if (ownMineUnderGroundUnit && !tile->hasRotationArrows()) {
        return;
    }
    // Whatever was not settled above is left to the selected object, which is told the tile's map
    // position.
    if (selection) {
        sendTo(selection.get(), kMapTileTappedTask, tile->getMapPositionX(), tile->getMapPositionY());
    }
}

void MapControlComponent::pickFromStack(HexTile* tile, Unit* selected, int32_t mode, bool loadTarget) {
    // This is a separate list, so taking out the invisible units does not touch the tile.
    std::vector<Unit*> candidates = unitsAndFootprintOf(tile);
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(), [](const Unit* unit) { return unit->isInvisible(); }),
                     candidates.end());
    // The order matters because the first candidate that meets one of the conditions below gets
    // the task and ends the walk.
    insertionSort(candidates.begin(), candidates.end(), &MapControlComponent::isCandidateBefore);
    // Selecting may change the tile's lists; the candidates stay alive for the walk.
    std::vector<gannet::GNRetained<Unit>> kept(candidates.begin(), candidates.end());
    const bool outsideArea = !tile->isInSelectionArea() && !(selected && holdsUnit(tile, selected));
    for (size_t i = 0; i < candidates.size(); ++i) {
        Unit* candidate = candidates[i];
        if (!isUnitVisible(candidate)) {
            continue;
        }
        const AbstractAttack* attack = nullptr;
        if (selected) {
            selected->getContext()->setObject("game.clicked.tile", tile);
            // Asked without a target, this tells whether the selected unit has an attack at all;
            // if not, attack stays null and no candidate counts as marked.
            if (selected->getAttackFor(nullptr)) {
                attack = attackChosenAgainst(selected, candidate);
            }
        }
        const bool own = candidate->isOwnedByActivePlayer();
        const bool last = i + 1 == candidates.size();
        // The last condition ensures a choice among foreign units: with three visible ones outside
        // the area and no attack mode, the first two are passed over and the third is picked for
        // being last. One of the player's own units is taken as soon as the walk reaches it.
        const bool pick = candidate == selected || (selected && canCarry(candidate, selected)) ||
                          (loadTarget && candidate->isCarrier()) ||
                          (selected && selected->canCapture() && listsAsCaptureTarget(selected, candidate)) ||
                          isMarkedTargetOf(attack, candidate) ||
                          (mode != kAttackMode && outsideArea && (own || last));
        if (pick) {
            sendTo(candidate, kDeselectTask);
            return;
        }
    }
}

// Tells whether a goes before b, with foreign units ahead of the player's own. It is no strict
// ordering: without a selection, two foreign units each come before the other. std::sort requires
// a strict ordering, so this must not be given to it.
bool MapControlComponent::isCandidateBefore(Unit* a, Unit* b) {
    if (a->isOwnedByActivePlayer() && !b->isOwnedByActivePlayer()) {
        return false;
    }
    const auto* selection = dynamic_cast<Unit*>(getGameContext()->getObject("active.selection"));
    if (!selection) {
        return true;
    }
    const bool sameSide = selection->isOwnedByActivePlayer() && a->getPlayer() == b->getPlayer() &&
                          a->getPlayer() == selection->getPlayer();
    if (sameSide && selection->getSupplyComponent()) {
        // a is looked at first, so when both units need supply a stays ahead. If only b does, the
        // result is false and b moves forward. The two transport checks below work the same way.
        for (const Unit* unit : {a, b}) {
            if (suppliesTemplateOf(selection, unit) && lacksSupplyFrom(selection, unit) && unit->isTargetMarked()) {
                return unit == a;
            }
        }
    }
    if (sameSide && selection->getTransportComponent()) {
        for (const Unit* unit : {a, b}) {
            if (canCarry(selection, unit)) {
                return unit == a;
            }
        }
    }
    if (sameSide) {
        for (const Unit* unit : {a, b}) {
            if (canCarry(unit, selection)) {
                return unit == a;
            }
        }
    }
    if (!selection->getAttackFor(nullptr)) {
        return true;
    }
    if (a->getLayer() == kSubmergedLayer) {
        return false;
    }
    const AbstractAttack* attackA = attackChosenAgainst(selection, a);
    const AbstractAttack* attackB = attackChosenAgainst(selection, b);
    // isMarkedTargetOf is false for a null attack, so the area test after it is reached only with
    // a valid one. b goes first only when it is a plain target and a is not; every other pairing
    // leaves a ahead.
    const bool bIsPlainTarget =
        !b->isOwnedByActivePlayer() && isMarkedTargetOf(attackB, b) && !attackB->isAreaAttack();
    const bool aIsNoPlainTarget =
        a->isOwnedByActivePlayer() || !isMarkedTargetOf(attackA, a) || attackA->isAreaAttack();
    return !(bIsPlainTarget && aIsNoPlainTarget);
}

// Decides whether a tile holds too many possible choices for a tap to settle by itself. It counts
// the player's own units and the marked targets, then weighs the two numbers.
bool MapControlComponent::needsSelectionWheel(HexTile* tile, Unit* selected, bool attackMode, bool rotationMode) const {
    if (!tile || (selected && isChoosingUnload(selected))) {
        return false;
    }
    const bool groundUnitOnTile = tile->getUnitOnLayer(kGroundLayer) || tile->hasFootprintUnitOnLayer(kGroundLayer);
    int32_t own = 0;
    int32_t targets = 0;
    for (Unit* unit : unitsAndFootprintOf(tile)) {
        // One unit on the tile that the selected unit can supply or carry, or that can carry it,
        // makes the purpose of the tap clear, so no wheel is needed whatever else stands there.
        if (selected && unit != selected) {
            if ((suppliesTemplateOf(selected, unit) && lacksSupplyFrom(selected, unit)) || canCarry(selected, unit) ||
                canCarry(unit, selected)) {
                return false;
            }
        }
        // A foreign camouflaged unit is left out, as a wheel opening for it would give its
        // presence away. Mines do not count as choices either.
        if ((unit->isCamouflaged() && !unit->isOwnedByActivePlayer()) || unit->getMineComponent()) {
            continue;
        }
        if (unit->isOwnedByActivePlayer()) {
            // Targets count in attack mode alone, and a submerged one is left out while a ground
            // unit is on the tile.
            ++own;
        } else if (attackMode && selected && isMarkedTargetOf(selected->getAttackFor(unit), unit) &&
                   (unit->getLayer() != kSubmergedLayer || !groundUnitOnTile)) {
            ++targets;
        }
    }
    // With exactly one target among two or more own units, an attack tap can mean only that
    // target.
    if ((selected && rotationMode && tile->hasRotationArrows()) || (targets == 1 && own >= 2 && attackMode)) {
        return false;
    }
    // With two own units and no targets, the wheel opens if nothing is selected or the selected
    // unit stands elsewhere, but not if it stands on this tile. With fewer than two own units it
    // takes at least two targets.
    if (own >= 2) {
        return !selected || targets > 1 || selected->getTile() != tile;
    }
    return targets > 1;
}

void MapControlComponent::selectTile(int32_t column, int32_t row) {
    HexTile* tile = mMap->getTileAt(column, row);
    if (!tile) {
        return;
    }
    // Unlike in tap, the event goes out before the enabled test, so a disabled tile reports it
    // too.
    dispatch(kTileTappedEvent, tile->getMapPositionX(), tile->getMapPositionY());
    gannet::GNRetained<GameObject> selection(dynamic_cast<GameObject*>(mOwner->getContext()->getObject("active.selection")));
    Unit* selected = dynamic_cast<Unit*>(selection.get());
    if (!isTileEnabled(tile)) {
        deselectOnEnabledTile(selection.get());
        return;
    }
    if (needsSelectionWheel(tile, selected, false, false)) {
        dispatch(kSelectionWheelWantedEvent, tile->getMapPositionX(), tile->getMapPositionY());
        return;
    }
    Unit* footprint = tile->getFootprintUnit();
    // A visible occupant is picked even while something else is selected, whereas a footprint unit
    // is picked only without a selected unit. Otherwise the selection receives the tile.
    if (tile->isOccupied() && isUnitVisible(tile->getUnit())) {
        sendTo(tile->getUnit(), kDeselectTask);
    } else if (!selected && footprint && isUnitVisible(footprint)) {
        sendTo(footprint, kDeselectTask);
    } else if (selection) {
        sendTo(selection.get(), kMapTileTappedTask, tile->getMapPositionX(), tile->getMapPositionY());
    }
}

void MapControlComponent::longPressOnTile(int32_t taskId, int32_t column, int32_t row) {
    HexTile* tile = mMap->getTileAt(column, row);
    if (tile && tile->isOccupied() && isTileEnabled(tile)) {
        // The unit gets the plain long press id in place of the tile version, and both parameters
        // are left at 0.
        sendTo(tile->getUnit(), taskId == kLongPressOnTileTask ? kLongPressTask : kLongPressReleasedTask);
    }
}

void MapControlComponent::longPress(TaskData* task, int32_t column, int32_t row, HexTile* tile) {
    auto* selected = dynamic_cast<Unit*>(mOwner->getContext()->getObject("active.selection"));
    if (needsSelectionWheel(tile, selected, false, false)) {
        dispatch(kSelectionWheelWantedEvent, column, row);
        return;
    }
    // An open wheel keeps the press from reaching units beneath it.
    if (selectionWheelOpen() || !tile || (tile->getUnits().empty() && tile->getFootprintUnits().empty()) ||
        !isTileEnabled(tile)) {
        return;
    }
    // The selected unit comes first if it stands on the tile or covers it, then the tile's
    // occupant, then a footprint unit. The original task is passed on, so its id still tells a
    // press from a release and its parameters still hold the touched point.
    Unit* receiver = selected && holdsUnit(tile, selected) ? selected : tile->getUnit();
    if (!receiver) {
        receiver = tile->getFootprintUnit();
    }
    if (receiver) {
        receiver->sendTask(task);
    }
}

void MapControlComponent::zoom(float factor, float centreX, float centreY) {
    // A gesture of undefined numbers would leave the map nowhere.
    if (!std::isfinite(factor) || !std::isfinite(centreX) || !std::isfinite(centreY)) {
        return;
    }
    // Three quarters of the gesture take effect: a factor of 1.2 becomes 1.15, which is then
    // applied to the current scale.
    float scale = ((factor - 1.0f) * 0.75f + 1.0f) * mMap->getScaleX();
    const float room = gannet::GNDirector::sharedDirector()->getWinSize().width - kZoomMargin;
    const float mapWidth = static_cast<float>(mMap->getWidth()) * mMap->getColumnWidth();
    // With 1000 points of room and a map 2000 wide, a scale of 0.4 would give 800, so it is raised
    // to 0.5. This lower limit outranks kLargestScale: a map 500 wide is brought to 2.0.
    if (room / (scale * mapWidth) > 1.0f) {
        scale = room / mapWidth;
    } else {
        scale = std::min(scale, kLargestScale);
    }
    mMap->setZoom(scale, centreX, centreY);
}

void MapControlComponent::scroll(float dx, float dy) {
    dispatch(kMapDraggedEvent, 0, 0);
    // A glide still running would keep moving the map against the finger, so it is stopped before
    // the new position is set.
    mMap->stopActionByTag(kGlideActionTag);
    const gannet::GNPoint& position = mMap->getPosition();
    if (!std::isfinite(position.x + dx) || !std::isfinite(position.y + dy)) {
        return;
    }
    // Stored for glide, which extends this last movement once the scroll ends. A movement that is
    // not finite returns above and leaves the earlier value in place.
    mLastDragDelta = gannet::GNPoint(dx, dy);
    mMap->setPosition(position.x + dx, position.y + dy);
}

void MapControlComponent::glide() {
    const gannet::GNPoint& position = mMap->getPosition();
    gannet::GNPoint target(position.x + kGlideSteps * mLastDragDelta.x, position.y + kGlideSteps * mLastDragDelta.y);
    if (!std::isfinite(target.x) || !std::isfinite(target.y)) {
        return;
    }
    // The target is clamped before the action is created, so the glide ends within the map's
    // limits. A last movement of 6 points aims 60 points further, covered in 0.3 seconds and
    // slowing towards the end.
    mMap->clampMapPosition(target, mMap->getScaleX());
    gannet::GNAction* glide = gannet::GNEaseSineOut::create(gannet::GNMoveTo::create(kGlideSeconds, target));
    // scroll finds the running glide by this tag; without it a new drag could not stop the
    // movement.
    glide->setTag(kGlideActionTag);
    mMap->runAction(glide);
}

} // namespace kestrelmoor
