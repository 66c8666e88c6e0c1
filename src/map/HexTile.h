#pragma once

#include "gannet/base/GNRetained.h"
#include "gannet/base/GNTypes.h"
#include "gannet/base_nodes/GNNode.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gannet {
class GNSprite;
class GNSpriteFrame;
} // namespace gannet

namespace kestrelmoor {

class FogOfWarTile;
class HexMap;
class Player;
class TileTemplate;
class Unit;

// The node of one map tile: its place and terrain rules, the units standing on it and the multi-tile units
// covering it, how many of the active player's units see it and who has explored it, whether a unit may
// pass, and the sprites that mark it (selection area, path, targets, arrows and the rest, switched by a
// marker id). Units, viewers and the fog tile are not retained. Main thread only.
class HexTile : public gannet::GNNode {
public:
    // The sprites a tile shows; the last five are made on demand.
    enum class Marker {
        Occupied,
        Area,
        UnitSelector,
        Position,
        ColoredArea,
        RadarArea,
        RedPositionArea,
        PositionArea,
        Path,
        Goal,
        Target,
        Supply,
        OrangeArea,
        RedArea,
        CyanArea,
        GoalGlow,
        TargetGlow,
        SupplyGlow,
        LandingGlow,
        LandingIcon,
        ControllerCursor,
        BunkerIcon,
        RadarMark,
        SpawnEntrance,
        SpawnGlow,
        Arrow,
        PressedArrow,
        UnloadPreview,
        TransformPreview,
        CustomMarker,
        Count,
    };

    // The frames of the markers every tile makes, looked up once for the many tiles of a map; valid while
    // the sprite-frame cache keeps them.
    struct MarkerFrames {
        std::array<gannet::GNSpriteFrame*, static_cast<size_t>(Marker::Count)> frames{};
    };

    ~HexTile() override;

    // Autoreleased; a type outside the tile type table becomes type 0. Belongs to the current map.
    static HexTile* create(int32_t tileType, int32_t column, int32_t row, int32_t columnWidth,
                           int32_t tileHeight);
    static HexTile* create(int32_t tileType, int32_t column, int32_t row, int32_t columnWidth,
                           int32_t tileHeight, const MarkerFrames& markerFrames);
    static MarkerFrames lookUpMarkerFrames();

    // Column and row (scripts know the row as "getMapPositonY").
    int32_t getMapPositionX() const { return mColumn; }
    int32_t getMapPositionY() const { return mRow; }
    int32_t getTileType() const { return mTileType; }
    // Null when the tile was made without a map, or after its map has gone.
    HexMap* getMap() const { return mMap; }
    void forgetMap() { mMap = nullptr; }

    // Geometry.
    HexTile* getNeighbor(int32_t direction) const;
    int32_t getDirectionTo(const HexTile* other) const;
    // Also a tile two steps away in one direction.
    int32_t getDirectionToTwoSteps(const HexTile* other) const;
    bool isAdjacentTo(const HexTile* other) const;

    // Terrain rules of the tile's type.
    // With a unit its cost here (-1: impassable), without one the type's base cost.
    int32_t getStepCost(const Unit* unit) const;
    // 0 for a template that cannot move.
    int32_t getMovementCost(int32_t templateId) const;
    // -1 for a template that cannot move.
    int32_t getMovementCostOrBlocked(int32_t templateId) const;
    float getAttackModifier() const;
    float getDefenseModifier() const;
    int32_t getSightBonus() const;
    bool blocksFire() const;
    bool blocksSight() const;
    bool isElevated() const;
    bool canCamouflage() const;
    bool canFortify() const;
    bool isAirfield() const;
    bool hidesFromAircraft() const;
    bool hasAlternateImpact() const;
    bool acceptsPlacement() const;

    // Units whose origin tile this is; a mine goes to the tile's mine slot instead.
    void addUnit(Unit* unit);
    void removeUnit(Unit* unit);
    std::vector<Unit*> getUnits() const { return mUnits; }
    // The first unit with health left, or null.
    Unit* getUnit() const;
    Unit* getUnitOnLayer(int32_t layer) const;
    bool isOccupied() const;
    bool containsUnit(const Unit* unit) const;
    Unit* getMine() const { return mMine; }

    // Multi-tile units covering the tile from another origin tile.
    const std::vector<Unit*>& getFootprintUnits() const { return mFootprintUnits; }
    Unit* getFootprintUnit() const;
    bool hasFootprintUnit(const Unit* unit) const;
    bool hasFootprintUnitOnLayer(int32_t layer) const;
    Unit* getFootprintUnitOnLayer(int32_t layer) const;
    void addFootprintUnit(Unit* unit);
    void removeFootprintUnit(Unit* unit);
    // Without a unit: whether any covers the tile. Else whether another one does, on the unit's layer (or
    // an aircraft's layer over a ground unit) with sameLayerOnly, and visible unless countInvisible.
    bool hasOtherFootprintUnit(const Unit* unit, bool sameLayerOnly, bool countInvisible) const;
    // On a friendly transporter with room for it, or on an airfield in a friendly supply depot's area.
    bool canLandHere(const Unit* aircraft) const;

    // Visibility for the active player. True exactly when the tile became seen or fogged.
    bool changeViewers(bool remove, bool fade);
    // Fogged with no viewer.
    void resetVisibility();
    void addViewer(Unit* unit, bool add);
    const std::vector<Unit*>& getViewers() const { return mViewers; }
    int32_t getViewerCount() const { return mViewerCount; }
    bool isFogged() const { return mViewerCount <= 0; }
    // 2 seen, 1 explored by the player, 0 unknown.
    int32_t getVisibilityState(const Player* player) const;
    // A player outside the battle's player list is ignored.
    void setExploredBy(const Player* player, bool explored);
    bool isExploredBy(const Player* player) const;
    // Fogged, and for a multi-tile unit placed here every other tile of its footprint too.
    bool isUnseen(const Unit* unit) const;
    FogOfWarTile* getFogTile() const { return mFogTile; }
    void setFogTile(FogOfWarTile* fogTile) { mFogTile = fogTile; }

    // What the passability rules ask of a moving unit, taken once for the many tiles of a search; valid
    // while the unit keeps its place, facing, owner and components.
    struct Mover {
        explicit Mover(const Unit& unit);
        const Unit* unit;
        const Player* owner;
        HexTile* ownTile;
        int32_t facing;
        int32_t footprintSize;
        int32_t footprintRadius;
        bool humanOwned;
        bool needsCover;
    };

    // Whether the unit may stand here, facing rotation (a negative one checks this tile alone).
    bool isPassableFor(const Unit* unit, int32_t rotation, bool respectFog, bool ignoreUnits,
                       const HexTile* goal, bool ignoreTerrain, bool enemyMinesBlock) const;
    bool isPassableFor(const Mover& mover, int32_t rotation, bool respectFog, bool ignoreUnits,
                       const HexTile* goal, bool ignoreTerrain, bool enemyMinesBlock) const;
    // The rules of the tile's type (given, as the map's summary keeps it) and of the unit's own footprint:
    // for a single-tile unit on a tile without units, footprints or mine, the whole of isPassableFor. The
    // tile itself is read only when it is closed to the unit and lies in the unit's footprint.
    static bool passesTerrain(const Mover& mover, const HexTile* tile, int32_t tileType, bool ignoreTerrain);

    // Calls visit(tile) for the tiles HexMap::getLineTiles lists, in its order, without listing them;
    // false as soon as a visit returns false.
    template <typename Visit>
    static bool visitLineTiles(HexTile* start, int32_t n, int32_t facing, bool includeStart, Visit visit);

    // The number markers 3 and 4 show in the movement-cost triangle.
    int32_t getCostNumber() const { return mCostNumber; }
    void setCostNumber(int32_t costNumber) { mCostNumber = costNumber; }

    // Markers by id; unknown ids do nothing. onMap puts the path (2) and the unit selector (5) on the map
    // instead of the tile overlay.
    void addMarker(int32_t id, bool onMap = false);
    void removeMarker(int32_t id);
    void clearMarkers(bool area, bool goals, bool keepArrows);
    void showOccupiedSprite();
    void hideOccupiedSprite();
    // A looping marker animation on the map; a second call while one runs does nothing.
    void showMarkerAnimation(float scale);
    void hideMarkerAnimation();
    // Fades to (int)(opacityFactor x 255) and tints over the duration, or sets both at once.
    void showColouredArea(gannet::gnColor3B color, bool atOnce, float opacityFactor, float duration);
    void hideColouredArea();
    void setCustomMarker(const std::string& frameName);
    bool isInSelectionArea() const { return mAreaShown; }
    bool isHighlighted() const { return mHighlighted; }
    bool hasRotationArrows() const { return mRotationArrowsActive; }

    // The sprite of a marker, null while it has none.
    gannet::GNSprite* getMarkerSprite(Marker marker) const;
    gannet::GNSprite* getMarkerAnimationSprite() const { return mMarkerAnimation.get(); }

private:
    bool initTile(int32_t tileType, int32_t column, int32_t row, int32_t columnWidth, int32_t tileHeight,
                  const MarkerFrames& markerFrames);
    const TileTemplate* tileTemplate() const;

    // Single-tile part of isPassableFor.
    bool passesAlone(const Mover& mover, bool respectFog, bool ignoreUnits, const HexTile* goal,
                     bool ignoreTerrain, bool enemyMinesBlock) const;
    // Tells the map whether units, footprints or a mine lie here.
    void noteContents();
    bool allNeighborsSeen() const;
    // Hides or reveals the units on a tile that became fogged or seen.
    void updateUnitsAfterFogChange(bool seen, bool fade);

    void createMarkerSprites(const MarkerFrames& markerFrames);
    gannet::GNSprite* makeMarkerSprite(Marker marker, const std::string& frameName);
    gannet::GNSprite* makeMarkerSprite(Marker marker, gannet::GNSpriteFrame* frame);
    void showMarker(Marker marker, bool atOnce = false, bool onMap = false, int32_t layer = 0);
    void hideMarker(Marker marker, bool atOnce = false);
    void forgetMarker(Marker marker);
    void startPulse(Marker marker);
    // Call-action target: the pulse of the marker whose sprite the node is.
    void startPulseOf(gannet::GNNode* sprite);
    void makeRotationArrows(int32_t direction);
    void makePreview(Marker marker, const char* frameKey);
    bool isComputerTurn() const;
    bool isMarkerVisible(Marker marker) const;
    void startMarkerLoop(gannet::GNNode* sprite);
    void removeMarkerAnimation(gannet::GNNode* sprite);

    int32_t mColumn = 0;
    int32_t mRow = 0;
    int32_t mTileType = 0;
    HexMap* mMap = nullptr;
    std::array<gannet::GNRetained<gannet::GNSprite>, static_cast<size_t>(Marker::Count)> mMarkers;
    gannet::GNRetained<gannet::GNSprite> mMarkerAnimation;
    bool mAreaShown = false;
    bool mHighlighted = false;
    bool mRotationArrowsActive = false;
    int32_t mViewerCount = 0;
    uint32_t mExploredBits = 0;
    int32_t mCostNumber = 0;
    std::vector<Unit*> mUnits;
    std::vector<Unit*> mViewers;
    std::vector<Unit*> mFootprintUnits;
    FogOfWarTile* mFogTile = nullptr;
    Unit* mMine = nullptr;
};

template <typename Visit>
bool HexTile::visitLineTiles(HexTile* start, int32_t n, int32_t facing, bool includeStart, Visit visit) {
    if (!start) {
        return true;
    }
    int32_t first = 0;
    int32_t second = 3;
    if (facing == 0 || facing == 3) {
        first = 1;
        second = 4;
    } else if (facing == 2 || facing == 5) {
        first = 2;
        second = 5;
    }
    if (includeStart && !visit(start)) {
        return false;
    }
    HexTile* firstSide = start;
    HexTile* secondSide = start;
    for (int32_t step = 0; step < n && (firstSide || secondSide); ++step) {
        if (firstSide) {
            firstSide = firstSide->getNeighbor(first);
            if (firstSide && !visit(firstSide)) {
                return false;
            }
        }
        if (secondSide) {
            secondSide = secondSide->getNeighbor(second);
            if (secondSide && !visit(secondSide)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace kestrelmoor
