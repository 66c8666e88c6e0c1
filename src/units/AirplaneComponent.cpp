/*
 * Runs an aircraft's life between bases: it tracks whether the unit is landed, counts down its
 * plane turns and looks for a free landing tile. Tasks sent to the unit drive it through
 * handleTask(), which also sends landing and take-off back to the unit as tasks of their own. The
 * searches share mLandingDistance, which each one resets and overwrites, so its value is that of
 * the last search. isLandingCritical() also needs mLandingTile, which findLandingTile() must have
 * set before. The landed flag is kept both here and in the unit's state, and storeLanded() writes
 * the two together.
 */
#include "src/units/AirplaneComponent.h"

#include "src/level/UnitTemplate.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/UnitInteractionTaskData.h"
#include "src/object/UnitSorageTaskData.h"
#include "src/players/ActionRecorder.h"
#include "src/players/Player.h"
#include "src/rules/HexGrid.h"
#include "src/sprite/AirplaneAnimation.h"
#include "src/units/SupplyComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitSaveData.h"

namespace kestrelmoor {

namespace {

// Stands for "nothing found" and is also the search limit: a tile must be nearer than this to be
// taken, so one at 500 or beyond is passed over.
constexpr int32_t kNoLandingDistance = 500;
constexpr int32_t kLandingMarker = 38;

const int32_t kSubscribedTasks[] = {kSelectedTask,      kMoveStartedTask, kEnteredTileTask,  kMoveEndedTask,
                                    kUnitPlacedTask,    kAircraftChangedTask, kTakeOffTask,     kUnitRemovedTask,
                                    kCargoUnloadEndedTask, kWriteSaveDataTask, kApplySaveDataTask};

void sendTo(GameObject* object, int32_t id) {
    // The task lives on the stack and is gone when this returns, so a receiver must not keep the
    // pointer.
    TaskData task(id, 0, 0);
    object->sendTask(&task);
}

// A multi-tile carrier lies along a line of tiles; other bases give their listed landing tiles.
std::vector<HexTile*> landingTilesOf(Unit* base, HexMap* map) {
    if (base->isCarrier()) {
        HexTile* tile = base->getTile();
        return tile && map ? map->getLineTiles(tile, base->getFootprintRadius(), base->getFacing(), true)
                           : std::vector<HexTile*>();
    }
    // findLandingTile() fetches this list a second time and picks by index, so the order has to be
    // the same on each call.
    return base->getSupplyComponent() ? base->getSupplyComponent()->getLandingTiles() : std::vector<HexTile*>();
}

} // namespace

AirplaneComponent::~AirplaneComponent() = default;

bool AirplaneComponent::init(GameObject* owner, int32_t priority, const char* name, int32_t /*id*/) {
    if (!UnitAbilityComponent::init(owner, priority, name, 0)) {
        return false;
    }
    keepTasks(kSubscribedTasks);
    const UnitTemplate* unitTemplate = UnitTemplate::getById(mUnit->getTemplateId());
    // The first movement entry gives the most plane turns, or 0 without one. mPlaneTurns is not
    // set here and keeps its starting 1 until a refill, a setter or a saved state changes it.
    mMaxPlaneTurns = unitTemplate && !unitTemplate->movements.empty() ? unitTemplate->movements.front().maxFuel : 0;
    if (unitTemplate && !unitTemplate->airplanes.empty()) {
        mLandedUnitCategory = unitTemplate->airplanes.front().landedUnitCategory;
    }
    mUnit->getState()->landedUnitCategory = mLandedUnitCategory;
    // setLanded() may have been called before there was a unit, when just the member could be set;
    // this brings the unit's state in line with it.
    storeLanded(mLanded);
    return true;
}

void AirplaneComponent::setLanded(bool landed) {
    storeLanded(landed);
}

void AirplaneComponent::storeLanded(bool landed) {
    mLanded = landed;
    if (mUnit) {
        mUnit->getState()->landed = landed;
    }
}

void AirplaneComponent::land() {
    storeLanded(true);
    if (mUnit) {
        mUnit->setLayer(kLowAirLayer);
    }
}

void AirplaneComponent::takeOff() {
    storeLanded(false);
    if (mUnit) {
        mUnit->setLayer(kFlyingLayer);
    }
}

// Taking the unit off the pending list matters as much as the refill: spendPlaneTurns() may have
// put it there, and it would stay listed with full turns.
void AirplaneComponent::refillPlaneTurns() {
    mPlaneTurns = mMaxPlaneTurns;
    if (mUnit && mUnit->getPlayer()) {
        mUnit->getPlayer()->removePendingDestruction(mUnit);
    }
}

void AirplaneComponent::handleTask(TaskData* task) {
    if (!mUnit) {
        return;
    }
    const bool replaying = ActionRecorder::isReplaying();
    HexTile* tile = mUnit->getTile();
    switch (task->getId()) {
    case kUnitRemovedTask:
        // An aircraft that leaves play while over a carrier tells that carrier.
        if (Unit* carrier = getCarrierOnTile()) {
            UnitInteractionTaskData leaving(kAircraftLeavesCarrierTask, mUnit, carrier, mUnit->getColumn(),
                                            mUnit->getRow());
            carrier->sendTask(&leaving);
        }
        break;
    case kWriteSaveDataTask:
        if (auto* data = dynamic_cast<UnitSorageTaskData*>(task); data && data->getSaveData()) {
            data->getSaveData()->planeTurns = mPlaneTurns;
            data->getSaveData()->landed = mLanded ? 1 : 0;
        }
        break;
    case kApplySaveDataTask:
        if (auto* data = dynamic_cast<UnitSorageTaskData*>(task); data && data->getSaveData()) {
            restoreState(*data->getSaveData());
        }
        break;
    case kUnitPlacedTask:
        // A landed or carried aircraft gets no warning when placed, as it isn't using up plane
        // turns.
        if (!replaying && !mLanded && !mUnit->isHiddenByTransport()) {
            updateWarning();
        }
        break;
    case kSelectedTask:
    case kCargoUnloadEndedTask:
        // Called for what it stores, not for its result: the landing tile found is what
        // isLandingCritical() later needs.
        findLandingTile(nullptr);
        break;
    case kMoveStartedTask:
        if (tile && tile->isAirfield() && mLanded) {
            // Sent through the unit instead of calling takeOff(), so that it comes back as
            // kTakeOffTask like any other take-off.
            sendTo(mUnit, kTakeOffTask);
        }
        break;
    case kEnteredTileTask:
        if (!replaying) {
            updateWarning();
        }
        break;
    case kMoveEndedTask:
        findLandingTile(nullptr);
        // Fewer than two units leaves room for the aircraft itself and nobody else. A tile under a
        // unit's footprint, such as a carrier's, is refused here even if it could be landed on.
        if (tile && tile->canLandHere(mUnit) && !mLanded && tile->getUnits().size() < 2 &&
            tile->getFootprintUnits().empty()) {
            sendTo(mUnit, kAircraftChangedTask);
        } else if (!replaying) {
            updateWarning();
        }
        break;
    case kAircraftChangedTask:
        // Comes before land() and settles the warning anew, as it may still be wanted for
        // supplies.
        clearMustLand();
        if (tile) {
            tile->removeMarker(kLandingMarker);
        }
        land();
        break;
    case kTakeOffTask:
        takeOff();
        break;
    default:
        break;
    }
}

void AirplaneComponent::updateWarning() {
    if (isLandingCritical()) {
        // The warning is shared with the supply check: it goes up for a critical landing but is
        // hidden just when supplies don't need it either.
        sendTo(mUnit, kShowWarningTask);
    } else if (!mUnit->needsSupplyWarning()) {
        sendTo(mUnit, kHideWarningTask);
    }
}

std::vector<AirplaneComponent::LandingSpot> AirplaneComponent::collectLandingSpots(bool strict) {
    std::vector<LandingSpot> spots;
    for (const auto& entry : Unit::getUnitRegistry()) {
        Unit* base = entry.second;
        if (!base || base->getPlayer() != mUnit->getPlayer()) {
            continue;
        }
        const bool isBase = base->isStationarySupplier() ||
                            (base->isCarrier() && base->getTransportComponent() &&
                             base->getTransportComponent()->hasFreeSpace());
        if (!isBase) {
            continue;
        }
        const std::vector<HexTile*> tiles = landingTilesOf(base, mMap.get());
        if (!tiles.empty() && !strict) {
            // Strict searches aren't counted, so measuring the distance leaves the count of bases
            // as it was.
            ++mLandingBaseCount;
        }
        for (size_t i = 0; i < tiles.size(); ++i) {
            HexTile* candidate = tiles[i];
            if (!candidate) {
                continue;
            }
            // The low layer is looked at first. If another unit sits there, the tile is taken even
            // when this aircraft flies above it.
            Unit* inAir = candidate->getUnitOnLayer(kLowAirLayer);
            if (!inAir) {
                inAir = candidate->getUnitOnLayer(kFlyingLayer);
            }
            const bool empty = !inAir && !candidate->getUnitOnLayer(kGroundLayer);
            // The aircraft's own tile is free to itself unless strict is set. The index kept is
            // the one in the base's full list: with three tiles and the first taken, the spots
            // have indices 1 and 2.
            if (strict ? empty : empty || inAir == mUnit) {
                spots.push_back(LandingSpot{base, i, candidate});
            }
        }
    }
    return spots;
}

void AirplaneComponent::searchLandingBases(int32_t column, int32_t row, bool strict, Unit** bestBase,
                                           size_t* bestIndex) {
    // Starts from the current mLandingDistance, so the caller must reset it first. Among equally
    // near tiles the first one met wins. bestIndex must be given whenever bestBase is.
    for (const LandingSpot& spot : collectLandingSpots(strict)) {
        const int32_t distance =
            getHexDistance(column, row, spot.tile->getMapPositionX(), spot.tile->getMapPositionY());
        if (distance < mLandingDistance) {
            mLandingDistance = distance;
            if (bestBase) {
                *bestBase = spot.base;
                *bestIndex = spot.index;
            }
        }
    }
}

std::vector<HexTile*> AirplaneComponent::getFreeLandingTiles() {
    std::vector<HexTile*> tiles;
    if (mUnit) {
        for (const LandingSpot& spot : collectLandingSpots(false)) {
            tiles.push_back(spot.tile);
        }
    }
    return tiles;
}

HexTile* AirplaneComponent::nearestLandingTile(const std::vector<HexTile*>& tiles, const HexTile* from) {
    HexTile* nearest = nullptr;
    // The same limit and the same strict comparison as in searchLandingBases(), so that ties and
    // far tiles come out alike. Neither the start tile nor a listed tile may be null.
    int32_t best = kNoLandingDistance;
    for (HexTile* tile : tiles) {
        const int32_t distance = getHexDistance(from->getMapPositionX(), from->getMapPositionY(),
                                                tile->getMapPositionX(), tile->getMapPositionY());
        if (distance < best) {
            best = distance;
            nearest = tile;
        }
    }
    return nearest;
}

HexTile* AirplaneComponent::findLandingTile(HexTile* from) {
    if (!mUnit) {
        return nullptr;
    }
    const int32_t column = from ? from->getMapPositionX() : mUnit->getColumn();
    const int32_t row = from ? from->getMapPositionY() : mUnit->getRow();
    mLandingDistance = kNoLandingDistance;
    Unit* best = nullptr;
    size_t index = 0;
    searchLandingBases(column, row, false, &best, &index);
    if (!best) {
        return nullptr;
    }
    mCarrierLanding = best->isStationarySupplier() ? 0 : 1;
    // The spot kept its index, not its tile, so the base's list is built again here; no unit may
    // move in between.
    mLandingTile = landingTilesOf(best, mMap.get())[index];
    return mLandingTile;
}

void AirplaneComponent::updateLandingDistance() {
    mLandingDistance = kNoLandingDistance;
    if (mUnit) {
        searchLandingBases(mUnit->getColumn(), mUnit->getRow(), true, nullptr, nullptr);
    }
    // Stored one higher than measured: a tile 4 away gives 5, and no tile at all gives 501. Both
    // range checks below allow for it.
    mLandingDistance += 1;
}

bool AirplaneComponent::isLandingCritical() {
    if (!mLandingTile) {
        return false;
    }
    updateLandingDistance();
    // With the nearest tile at distance d this compares d - 1 with the reach of the turns left, so
    // it is true once d exceeds that reach. For 1 turn of 6 points, distance 6 gives 5 >= 6,
    // false, and distance 7 gives 6 >= 6, true.
    return mLandingDistance - 2 >= mPlaneTurns * mUnit->getMaxActionPoints();
}

bool AirplaneComponent::isLandingOutOfRange() {
    updateLandingDistance();
    // Counts this turn's remaining points on top of the turns left. With 1 turn of 6 points and 6
    // points remaining, distance 10 gives 11 >= 12, false, and distance 11 gives true.
    return mLandingDistance >= mPlaneTurns * mUnit->getMaxActionPoints() + mUnit->getActionPoints();
}

void AirplaneComponent::spendPlaneTurns(int32_t turns) {
    if (!mUnit) {
        return;
    }
    Player* player = mUnit->getPlayer();
    if (player && player->isComputer()) {
        // A computer's aircraft is refilled each time, so it never runs out.
        refillPlaneTurns();
        return;
    }
    if (!mLanded && !mUnit->getTransporter()) {
        mPlaneTurns -= turns;
    }
    // Zero is still alive: an aircraft with 1 turn left drops to 0 and must land, and the next
    // turn in the air takes it to -1 and onto the list for destruction.
    if (mPlaneTurns < 0) {
        if (player) {
            player->addPendingDestruction(mUnit);
        }
        return;
    }
    // A landed aircraft needs no warning. In the air, either no turns left or no free base within
    // range is enough to demand a landing.
    if (mLanded || (!isLandingOutOfRange() && mPlaneTurns != 0)) {
        return;
    }
    setMustLand();
}

void AirplaneComponent::setMustLand() {
    sendTo(mUnit, kShowWarningTask);
    mMustLand = true;
}

void AirplaneComponent::clearMustLand() {
    mMustLand = false;
    if (mUnit) {
        sendTo(mUnit, mUnit->needsSupplyWarning() ? kShowWarningTask : kHideWarningTask);
    }
}

Unit* AirplaneComponent::getCarrierOnTile() const {
    HexTile* tile = mUnit ? mUnit->getTile() : nullptr;
    if (!tile) {
        return nullptr;
    }
    for (Unit* unit : tile->getFootprintUnits()) {
        // A stationary supplier may cover the tile as well, but it is not a carrier that needs to
        // be told.
        if (unit && !unit->isStationarySupplier() && unit->getCarrierComponent()) {
            return unit;
        }
    }
    return nullptr;
}

void AirplaneComponent::restoreState(const UnitSaveData& record) {
    mPlaneTurns = record.planeTurns;
    // Just the flag is restored, not the unit's layer, and any saved value other than 1 means
    // flying.
    storeLanded(record.landed == 1);
    if (mUnit) {
        if (auto* animation =
                dynamic_cast<AirplaneAnimation*>(mUnit->getComponentByName("airplane_animation"))) {
            // Puts the picture in the restored state at once, without playing a landing or
            // take-off.
            animation->setLandedImmediately(mLanded);
        }
    }
}

} // namespace kestrelmoor
