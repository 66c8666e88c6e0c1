#include "src/map/HexTile.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNObject.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/level/TileTemplate.h"
#include "src/level/UnitCategories.h"
#include "src/level/UnitTemplate.h"
#include "src/map/FogOfWarTile.h"
#include "src/map/HexGeometry.h"
#include "src/map/HexGrid.h"
#include "src/map/HexMap.h"
#include "src/object/Context.h"
#include "src/players/Player.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/SupplyComponent.h"
#include "src/units/TransportComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitCamouflage.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

constexpr int32_t kSubmergedLayer = 6;
constexpr int32_t kGroundLayer = 8;
constexpr int32_t kLowAirLayer = 10;
constexpr int32_t kAircraftLayer = 12;
constexpr int32_t kCamouflageNeedsCover = 1;
constexpr float kFogFadeSeconds = 0.3f;

bool contains(const std::vector<Unit*>& units, const Unit* unit) {
    return std::find(units.begin(), units.end(), unit) != units.end();
}

bool canMove(const Unit* unit) {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(unit->getTemplateId());
    return unitTemplate && !unitTemplate->movements.empty();
}

bool isFlyingAircraft(const Unit* unit) {
    const AirplaneComponent* airplane = unit->getAirplaneComponent();
    return airplane && !airplane->isLanded();
}

// An aircraft's layer covers a ground unit's tile as well.
bool sharesLayer(const Unit* other, const Unit* unit) {
    return other->getLayer() == unit->getLayer() ||
           (other->getLayer() == kLowAirLayer && unit->getLayer() == kGroundLayer);
}

// A field of the tile type's record; zero when the type table is empty.
template <typename Value> Value terrainField(const TileTemplate* terrain, Value TileTemplate::*field) {
    return terrain ? terrain->*field : Value{};
}

// The index of the player in the battle's player list, or -1.
int32_t playerIndex(const Player* player) {
    if (!player) {
        return -1;
    }
    auto* players = dynamic_cast<gannet::GNArray*>(getGameContext()->getObject("player.list"));
    if (!players) {
        return -1;
    }
    for (uint32_t i = 0; i < players->count(); ++i) {
        if (players->objectAtIndex(i) == player) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

} // namespace

HexTile::~HexTile() = default;

HexTile* HexTile::create(int32_t tileType, int32_t column, int32_t row, int32_t columnWidth,
                         int32_t tileHeight) {
    return create(tileType, column, row, columnWidth, tileHeight, lookUpMarkerFrames());
}

HexTile* HexTile::create(int32_t tileType, int32_t column, int32_t row, int32_t columnWidth,
                         int32_t tileHeight, const MarkerFrames& markerFrames) {
    return gannet::gnCreateAutoreleased<HexTile>([&](HexTile* tile) {
        return tile->initTile(tileType, column, row, columnWidth, tileHeight, markerFrames);
    });
}

bool HexTile::initTile(int32_t tileType, int32_t column, int32_t row, int32_t columnWidth, int32_t tileHeight,
                       const MarkerFrames& markerFrames) {
    if (!init()) {
        return false;
    }
    setContentSize(gannet::GNSize(static_cast<float>(columnWidth), static_cast<float>(tileHeight)));
    mMap = HexMap::currentMap;
    mColumn = column;
    mRow = row;
    mTileType = tileType >= 0 && tileType < TileTemplate::getCount() ? tileType : 0;
    createMarkerSprites(markerFrames);
    return true;
}

const TileTemplate* HexTile::tileTemplate() const {
    return TileTemplate::getById(mTileType);
}

HexTile* HexTile::getNeighbor(int32_t direction) const {
    int32_t column = 0;
    int32_t row = 0;
    if (!mMap || !getHexNeighborPosition(mColumn, mRow, direction, &column, &row)) {
        return nullptr;
    }
    return mMap->getTileAt(column, row);
}

int32_t HexTile::getDirectionTo(const HexTile* other) const {
    if (!other) {
        return -1;
    }
    for (int32_t direction = 0; direction < 6; ++direction) {
        if (getNeighbor(direction) == other) {
            return direction;
        }
    }
    return -1;
}

int32_t HexTile::getDirectionToTwoSteps(const HexTile* other) const {
    if (!other) {
        return -1;
    }
    for (int32_t direction = 0; direction < 6; ++direction) {
        const HexTile* next = getNeighbor(direction);
        if (next && (next == other || next->getNeighbor(direction) == other)) {
            return direction;
        }
    }
    return -1;
}

bool HexTile::isAdjacentTo(const HexTile* other) const {
    if (!other) {
        return false;
    }
    return getHexDirectionTo(mColumn, mRow, other->mColumn, other->mRow) >= 0;
}

int32_t HexTile::getStepCost(const Unit* unit) const {
    if (unit) {
        return unit->getMovementCostOnTileType(mTileType);
    }
    const TileTemplate* terrain = tileTemplate();
    return terrain ? terrain->baseCost : 0;
}

int32_t HexTile::getMovementCost(int32_t templateId) const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(templateId);
    if (!unitTemplate || unitTemplate->movements.empty()) {
        return 0;
    }
    const std::vector<int>& costs = unitTemplate->movements.front().costTable;
    return static_cast<size_t>(mTileType) < costs.size() ? costs[static_cast<size_t>(mTileType)] : -1;
}

int32_t HexTile::getMovementCostOrBlocked(int32_t templateId) const {
    const UnitTemplate* unitTemplate = UnitTemplate::getById(templateId);
    if (!unitTemplate || unitTemplate->movements.empty()) {
        return -1;
    }
    return getMovementCost(templateId);
}

float HexTile::getAttackModifier() const {
    return terrainField(tileTemplate(), &TileTemplate::attackModifier);
}

float HexTile::getDefenseModifier() const {
    return terrainField(tileTemplate(), &TileTemplate::defenseModifier);
}

int32_t HexTile::getSightBonus() const {
    return terrainField(tileTemplate(), &TileTemplate::sightBonus);
}

bool HexTile::blocksFire() const {
    return terrainField(tileTemplate(), &TileTemplate::blocksFire);
}

bool HexTile::blocksSight() const {
    return terrainField(tileTemplate(), &TileTemplate::blocksSight);
}

bool HexTile::isElevated() const {
    return terrainField(tileTemplate(), &TileTemplate::isElevated);
}

bool HexTile::canCamouflage() const {
    return terrainField(tileTemplate(), &TileTemplate::canCamouflage);
}

bool HexTile::canFortify() const {
    return terrainField(tileTemplate(), &TileTemplate::canFortify);
}

bool HexTile::isAirfield() const {
    return terrainField(tileTemplate(), &TileTemplate::isAirfield);
}

bool HexTile::hidesFromAircraft() const {
    return terrainField(tileTemplate(), &TileTemplate::hidesFromAircraft);
}

bool HexTile::hasAlternateImpact() const {
    return terrainField(tileTemplate(), &TileTemplate::hasAlternateImpact);
}

bool HexTile::acceptsPlacement() const {
    return terrainField(tileTemplate(), &TileTemplate::acceptsPlacement);
}

void HexTile::addUnit(Unit* unit) {
    if (!unit) {
        return;
    }
    if (unit->getMineComponent()) {
        mMine = unit;
        noteContents();
        return;
    }
    if (contains(mUnits, unit)) {
        return;
    }
    mUnits.push_back(unit);
    noteContents();
    if (!unit->isInvisible()) {
        showOccupiedSprite();
    }
    if (unit->getFootprintSize() >= 2 && mMap) {
        for (HexTile* tile : mMap->getLineTiles(this, unit->getFootprintRadius(), unit->getFacing(), false)) {
            tile->addFootprintUnit(unit);
        }
    }
}

void HexTile::removeUnit(Unit* unit) {
    if (!unit) {
        return;
    }
    if (unit->getMineComponent()) {
        mMine = nullptr;
        noteContents();
        return;
    }
    const auto found = std::find(mUnits.begin(), mUnits.end(), unit);
    if (found == mUnits.end()) {
        return;
    }
    if (unit->getFootprintSize() >= 2 && mMap) {
        for (HexTile* tile : mMap->getLineTiles(this, unit->getFootprintRadius(), unit->getFacing(), false)) {
            tile->removeFootprintUnit(unit);
        }
    }
    mUnits.erase(found);
    noteContents();
    if (mUnits.empty()) {
        hideOccupiedSprite();
    }
}

void HexTile::noteContents() {
    if (mMap) {
        mMap->noteTileBare(this, mUnits.empty() && mFootprintUnits.empty() && !mMine);
    }
}

Unit* HexTile::getUnit() const {
    for (Unit* unit : mUnits) {
        if (unit->getHealth() > 0) {
            return unit;
        }
    }
    return nullptr;
}

Unit* HexTile::getUnitOnLayer(int32_t layer) const {
    for (Unit* unit : mUnits) {
        if (unit->getLayer() == layer && unit->getHealth() > 0) {
            return unit;
        }
    }
    return nullptr;
}

bool HexTile::isOccupied() const {
    return getUnit() != nullptr;
}

bool HexTile::containsUnit(const Unit* unit) const {
    return contains(mUnits, unit);
}

Unit* HexTile::getFootprintUnit() const {
    for (Unit* unit : mFootprintUnits) {
        if (unit->getHealth() > 0) {
            return unit;
        }
    }
    return nullptr;
}

bool HexTile::hasFootprintUnit(const Unit* unit) const {
    return contains(mFootprintUnits, unit);
}

bool HexTile::hasFootprintUnitOnLayer(int32_t layer) const {
    return getFootprintUnitOnLayer(layer) != nullptr;
}

Unit* HexTile::getFootprintUnitOnLayer(int32_t layer) const {
    for (Unit* unit : mFootprintUnits) {
        if (unit->getLayer() == layer) {
            return unit;
        }
    }
    return nullptr;
}

void HexTile::addFootprintUnit(Unit* unit) {
    if (unit && !contains(mFootprintUnits, unit)) {
        mFootprintUnits.push_back(unit);
        noteContents();
    }
}

void HexTile::removeFootprintUnit(Unit* unit) {
    const auto found = std::find(mFootprintUnits.begin(), mFootprintUnits.end(), unit);
    if (found != mFootprintUnits.end()) {
        mFootprintUnits.erase(found);
        noteContents();
    }
}

bool HexTile::hasOtherFootprintUnit(const Unit* unit, bool sameLayerOnly, bool countInvisible) const {
    if (!unit) {
        return !mFootprintUnits.empty();
    }
    return std::any_of(mFootprintUnits.begin(), mFootprintUnits.end(), [&](const Unit* other) {
        if (other == unit) {
            return false;
        }
        if (sameLayerOnly && !(other->getLayer() == unit->getLayer() ||
                               (unit->getLayer() == kGroundLayer && other->getLayer() == kLowAirLayer))) {
            return false;
        }
        return countInvisible || !other->isInvisible();
    });
}

bool HexTile::canLandHere(const Unit* aircraft) const {
    if (!aircraft) {
        return false;
    }
    const auto carries = [aircraft](const Unit* base) {
        const TransportComponent* transport = base->getTransportComponent();
        return base->getPlayer() == aircraft->getPlayer() && transport && transport->hasFreeSpace() &&
               transport->canTransport(aircraft->getTemplateId());
    };
    if (std::any_of(mUnits.begin(), mUnits.end(), carries) ||
        std::any_of(mFootprintUnits.begin(), mFootprintUnits.end(), carries)) {
        return true;
    }
    if (!isAirfield()) {
        return false;
    }
    for (const auto& entry : Unit::getUnitRegistry()) {
        const Unit* depot = entry.second;
        if (!depot || depot->getPlayer() != aircraft->getPlayer() || !depot->isStationarySupplier()) {
            continue;
        }
        const std::vector<HexTile*>& area = depot->getSupplyComponent()->getLandingTiles();
        if (std::find(area.begin(), area.end(), this) != area.end()) {
            return true;
        }
    }
    return false;
}

bool HexTile::changeViewers(bool remove, bool fade) {
    const int32_t before = mViewerCount;
    mViewerCount += remove ? -1 : 1;
    if (before == 1 && mViewerCount == 0) {
        if (mFogTile) {
            const auto* activePlayer = dynamic_cast<Player*>(getGameContext()->getObject("active.player"));
            mFogTile->setExplored(isExploredBy(activePlayer));
            mFogTile->setSeeing(false);
        }
        if (isOccupied() || !mFootprintUnits.empty()) {
            updateUnitsAfterFogChange(false, fade);
        }
        return true;
    }
    if (before == 0 && mViewerCount == 1) {
        if (mFogTile) {
            mFogTile->setSeeing(true);
        }
        if (isOccupied() || !mFootprintUnits.empty()) {
            updateUnitsAfterFogChange(true, fade);
        }
        return true;
    }
    return false;
}

void HexTile::updateUnitsAfterFogChange(bool seen, bool fade) {
    std::vector<Unit*> units = mUnits;
    units.insert(units.end(), mFootprintUnits.begin(), mFootprintUnits.end());
    const float fadeSeconds = fade ? kFogFadeSeconds : 0.0f;
    for (Unit* unit : units) {
        HexTile* origin = nullptr;
        if (mMap) {
            const gannet::GNPoint place = mMap->getMapPositionAt(unit->getPositionX(), unit->getPositionY());
            origin = mMap->getTileAt(truncateTowardZero(place.x), truncateTowardZero(place.y));
        }
        const int32_t footprint = unit->getFootprintSize();
        if (seen) {
            unit->setFogCoveredTiles(unit->getFogCoveredTiles() - 1);
            if (origin == this || footprint >= 2) {
                unit->setHiddenByFog(false, fadeSeconds);
                if (!unit->isInvisible()) {
                    showOccupiedSprite();
                }
            }
            continue;
        }
        unit->setFogCoveredTiles(unit->getFogCoveredTiles() + 1);
        const bool wholeFootprintFogged = footprint == unit->getFogCoveredTiles();
        if (origin && origin->isUnseen(unit) && ((footprint < 2 && origin == this) || wholeFootprintFogged)) {
            unit->setHiddenByFog(true, fadeSeconds);
            hideOccupiedSprite();
        }
    }
}

void HexTile::resetVisibility() {
    mViewerCount = 1;
    mViewers.clear();
    changeViewers(true, false);
}

void HexTile::addViewer(Unit* unit, bool add) {
    const auto found = std::find(mViewers.begin(), mViewers.end(), unit);
    if (add && found == mViewers.end()) {
        mViewers.push_back(unit);
    } else if (!add && found != mViewers.end()) {
        mViewers.erase(found);
    }
}

int32_t HexTile::getVisibilityState(const Player* player) const {
    if (mViewerCount > 0) {
        return 2;
    }
    return isExploredBy(player) ? 1 : 0;
}

void HexTile::setExploredBy(const Player* player, bool explored) {
    const int32_t index = playerIndex(player);
    if (index < 0 || index >= 32) {
        return;
    }
    const uint32_t bit = uint32_t{1} << index;
    mExploredBits = explored ? (mExploredBits | bit) : (mExploredBits & ~bit);
}

bool HexTile::isExploredBy(const Player* player) const {
    const int32_t index = playerIndex(player);
    return index >= 0 && index < 32 && (mExploredBits & (uint32_t{1} << index)) != 0;
}

bool HexTile::isUnseen(const Unit* unit) const {
    if (mViewerCount > 0) {
        return false;
    }
    if (!unit || unit->getFootprintSize() < 2 || !mMap) {
        return true;
    }
    return visitLineTiles(const_cast<HexTile*>(this), unit->getFootprintRadius(), unit->getFacing(), false,
                          [](const HexTile* tile) { return tile->mViewerCount <= 0; });
}

HexTile::Mover::Mover(const Unit& moving)
    : unit(&moving), owner(moving.getPlayer()), ownTile(moving.getTile()), facing(moving.getFacing()),
      footprintSize(moving.getFootprintSize()), footprintRadius(moving.getFootprintRadius()),
      humanOwned(owner && !owner->isComputer()), needsCover(false) {
    const UnitCamouflage* camouflage = moving.getCamouflageComponent();
    needsCover = camouflage && camouflage->isCamouflageModeActive() &&
                 camouflage->getCamouflageMode() == kCamouflageNeedsCover;
}

bool HexTile::isPassableFor(const Unit* unit, int32_t rotation, bool respectFog, bool ignoreUnits,
                            const HexTile* goal, bool ignoreTerrain, bool enemyMinesBlock) const {
    return unit && isPassableFor(Mover(*unit), rotation, respectFog, ignoreUnits, goal, ignoreTerrain,
                                 enemyMinesBlock);
}

bool HexTile::isPassableFor(const Mover& mover, int32_t rotation, bool respectFog, bool ignoreUnits,
                            const HexTile* goal, bool ignoreTerrain, bool enemyMinesBlock) const {
    if (!passesAlone(mover, respectFog, ignoreUnits, goal, ignoreTerrain, enemyMinesBlock)) {
        return false;
    }
    if (ignoreUnits || rotation < 0 || mover.footprintSize < 2 || !mMap) {
        return true;
    }
    return visitLineTiles(const_cast<HexTile*>(this), mover.footprintRadius, rotation, false,
                          [&](const HexTile* tile) {
                              return tile->passesAlone(mover, respectFog, false, nullptr, ignoreTerrain,
                                                       enemyMinesBlock);
                          });
}

bool HexTile::passesTerrain(const Mover& mover, const HexTile* tile, int32_t tileType, bool ignoreTerrain) {
    const TileTemplate* terrain = TileTemplate::getById(tileType);
    if (mover.humanOwned && terrain && terrain->blocksHumanUnits) {
        return false;
    }
    if (!ignoreTerrain && mover.unit->getMovementCostOnTileType(tileType) == -1) {
        const bool inOwnFootprint =
            !visitLineTiles(mover.ownTile, mover.footprintRadius, mover.facing, true,
                            [tile](const HexTile* own) { return own != tile; }) &&
            tile->mMap;
        if (!inOwnFootprint) {
            return false;
        }
    }
    return !(mover.needsCover && !terrainField(terrain, &TileTemplate::canCamouflage));
}

bool HexTile::passesAlone(const Mover& mover, bool respectFog, bool ignoreUnits, const HexTile* goal,
                          bool ignoreTerrain, bool enemyMinesBlock) const {
    const Unit* unit = mover.unit;
    const Player* owner = mover.owner;
    if (!passesTerrain(mover, this, mTileType, ignoreTerrain)) {
        return false;
    }
    if (hasOtherFootprintUnit(unit, true, false)) {
        return false;
    }
    if (mMine && mMine->getPlayer() == owner && unit->getLayer() == kSubmergedLayer) {
        return false;
    }
    if (enemyMinesBlock && mMine && mMine->getPlayer() != owner) {
        return false;
    }
    // Nothing below blocks a tile without units.
    if (mUnits.empty()) {
        return true;
    }
    if (mover.footprintSize >= 2 && std::any_of(mUnits.begin(), mUnits.end(), [unit](const Unit* other) {
            return other != unit && !other->isInvisible() &&
                   (other->getLayer() == unit->getLayer() ||
                    (other->getLayer() == kLowAirLayer && unit->getLayer() == kGroundLayer &&
                     !unit->getCarrierComponent()));
        })) {
        return false;
    }
    const bool blocker = std::any_of(mUnits.begin(), mUnits.end(), [respectFog](const Unit* other) {
        return !canMove(other) && !other->getMineComponent() &&
               !(respectFog && other->isHiddenByCamouflage());
    });
    const bool lookAtUnits =
        respectFog ? ((mViewerCount > 0 && !ignoreUnits) || blocker) : (!ignoreUnits || blocker);
    if (!lookAtUnits) {
        return true;
    }
    const bool isAircraft = unit->getAirplaneComponent() != nullptr;
    for (const Unit* other : mUnits) {
        if (other == unit) {
            return true;
        }
        const bool collides = isAircraft ? other->getLayer() == kAircraftLayer : sharesLayer(other, unit);
        if (!collides) {
            continue;
        }
        if (respectFog && other->isInvisible() && (canMove(other) || other->isHiddenByCamouflage())) {
            return true;
        }
        if (other->getMineComponent()) {
            return true;
        }
        if (this == goal) {
            return false;
        }
        if (other->getPlayer() != owner) {
            return (isFlyingAircraft(other) || isAircraft) && allNeighborsSeen();
        }
        if (isFlyingAircraft(other)) {
            return true;
        }
        // A set entry of the category table keeps a friendly unit of that category off the tile.
        if (other->getAirplaneComponent()) {
            return !UnitCategories::canStack(other->getAirplaneComponent()->getLandedUnitCategory(),
                                             unit->getUnitCategory());
        }
        return isAircraft || !UnitCategories::canStack(other->getUnitCategory(), unit->getUnitCategory());
    }
    return true;
}

bool HexTile::allNeighborsSeen() const {
    for (int32_t direction = 0; direction < 6; ++direction) {
        const HexTile* neighbor = getNeighbor(direction);
        if (neighbor && neighbor->mViewerCount < 1) {
            return false;
        }
    }
    return true;
}

} // namespace kestrelmoor
