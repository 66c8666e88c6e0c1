#pragma once

#include "gannet/base/GNRetained.h"
#include "gannet/base/GNTypes.h"
#include "gannet/base_nodes/GNNode.h"
#include "src/rules/TileState.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gannet {
class GNSprite;
class GNSpriteFrame;
} // namespace gannet

namespace kestrelmoor {

class FogOfWarTile;
class HexMap;
class MarkerFade;
class MapState;
class Player;
class Unit;

// The node of one map tile: its place and terrain rules, the units standing on it and the multi-tile units
// covering it, how many of the active player's units see it and who has explored it, whether a unit may
// pass, and the sprites that mark it (selection area, path, targets, arrows and the rest, switched by a
// marker id). The state lies in the tile's record of its map's MapState, which the tile keeps after the
// map has gone; a tile made apart from a map's grid has a record of its own. Units are known by id; the
// fog tile is not retained. Main thread only.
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

    // Autoreleased; a type outside the tile type table becomes type 0. Belongs to the current map, with a
    // record of its own.
    static HexTile* create(int32_t tileType, int32_t column, int32_t row, int32_t columnWidth,
                           int32_t tileHeight);
    // The map's tile at (column, row), answering from the state's record there.
    static HexTile* create(const std::shared_ptr<MapState>& state, int32_t column, int32_t row,
                           int32_t columnWidth, int32_t tileHeight, const MarkerFrames& markerFrames);
    static MarkerFrames lookUpMarkerFrames();
    // The index of the player in the battle's "player.list", or -1.
    static int32_t getPlayerListIndex(const Player* player);

    // Column and row (scripts know the row as "getMapPositonY").
    int32_t getMapPositionX() const { return mColumn; }
    int32_t getMapPositionY() const { return mRow; }
    int32_t getTileType() const;
    const TileState& getRecord() const { return *mRecord; }
    // Null when the tile was made without a map, or after its map has gone.
    HexMap* getMap() const { return mMap; }
    void forgetMap() {
        mMap = nullptr;
        mListedAsMarked = false;
    }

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
    // The second number of the terrain's record (its sight bonus), which the computer also values a tile by.
    int32_t getTerrainValue() const { return getSightBonus(); }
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
    std::vector<Unit*> getUnits() const;
    // The first unit with health left, or null.
    Unit* getUnit() const;
    Unit* getUnitOnLayer(int32_t layer) const;
    bool isOccupied() const;
    bool containsUnit(const Unit* unit) const;
    Unit* getMine() const;

    // Multi-tile units covering the tile from another origin tile.
    std::vector<Unit*> getFootprintUnits() const;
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
    std::vector<Unit*> getViewers() const;
    int32_t getViewerCount() const;
    bool isFogged() const { return getViewerCount() <= 0; }
    // 2 seen, 1 explored by the player, 0 unknown.
    int32_t getVisibilityState(const Player* player) const;
    // A player outside the battle's player list is ignored.
    void setExploredBy(const Player* player, bool explored);
    bool isExploredBy(const Player* player) const;
    // Fogged, and for a multi-tile unit placed here every other tile of its footprint too.
    bool isUnseen(const Unit* unit) const;
    FogOfWarTile* getFogTile() const { return mFogTile; }
    void setFogTile(FogOfWarTile* fogTile) { mFogTile = fogTile; }

    // Whether the unit may stand here, facing rotation (a negative one checks this tile alone).
    bool isPassableFor(const Unit* unit, int32_t rotation, bool respectFog, bool ignoreUnits,
                       const HexTile* goal, bool ignoreTerrain, bool enemyMinesBlock) const;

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
    // For the map, on the tiles it lists as marked: true, and no longer listed, once nothing that a
    // marker's removal could change is shown, running or set.
    bool settleMarkers();

    // The sprite of a marker, null while it has none.
    gannet::GNSprite* getMarkerSprite(Marker marker) const;
    gannet::GNSprite* getMarkerAnimationSprite() const { return mMarkerAnimation.get(); }

private:
    class NodeView;

    // ofGrid: the tile answers from the state's record at its place; else from one of its own of the type.
    bool initTile(std::shared_ptr<MapState> state, bool ofGrid, int32_t tileType, int32_t column, int32_t row,
                  int32_t columnWidth, int32_t tileHeight, const MarkerFrames& markerFrames);
    void showFogChange(bool seen);

    void createMarkerSprites(const MarkerFrames& markerFrames);
    gannet::GNSprite* makeMarkerSprite(Marker marker, const std::string& frameName);
    gannet::GNSprite* makeMarkerSprite(Marker marker, gannet::GNSpriteFrame* frame);
    void showMarker(Marker marker, bool atOnce = false, bool onMap = false, int32_t layer = 0);
    void hideMarker(Marker marker, bool atOnce = false);
    void forgetMarker(Marker marker);
    // The marker's own fade, made on its first use.
    MarkerFade* markerFadeOf(Marker marker);
    // True when the marker's fade is all the sprite runs: it can be aimed anew in place.
    bool runsOnlyItsFade(Marker marker) const;
    // Starts the marker's fade (aimed already) on its sprite; inPlace: it runs there alone (asked before).
    void runMarkerFade(Marker marker, bool inPlace);
    void startPulse(Marker marker);
    // Call-action target: the pulse of the marker whose sprite the node is.
    void startPulseOf(gannet::GNNode* sprite);
    void makeRotationArrows(int32_t direction);
    void makePreview(Marker marker, const char* frameKey);
    bool isComputerTurn() const;
    bool isMarkerVisible(Marker marker) const;
    // The sprite may be shown or still fading: its removal has something to do. The tile gets listed with
    // its map, whose clearing of markers visits the listed tiles only.
    void noteMarkerActive(Marker marker);
    void listWithMap();
    bool isMarkerActive(Marker marker) const { return (mActiveMarkers & markerBit(marker)) != 0; }
    static uint32_t markerBit(Marker marker) { return 1u << static_cast<uint32_t>(marker); }
    void startMarkerLoop(gannet::GNNode* sprite);
    void removeMarkerAnimation(gannet::GNNode* sprite);

    int32_t mColumn = 0;
    int32_t mRow = 0;
    HexMap* mMap = nullptr;
    // The current map's state when the tile was made (an empty one without a map); it holds the record of
    // a tile of the map's grid.
    std::shared_ptr<MapState> mState;
    TileState* mRecord = nullptr;
    // The record of a tile made apart from a map's grid.
    std::unique_ptr<TileState> mOwnRecord;
    std::array<gannet::GNRetained<gannet::GNSprite>, static_cast<size_t>(Marker::Count)> mMarkers;
    // By marker, made with the first fade: most tiles of a large map never show a marker.
    std::unique_ptr<std::array<gannet::GNRetained<MarkerFade>, static_cast<size_t>(Marker::Count)>> mMarkerFades;
    gannet::GNRetained<gannet::GNSprite> mMarkerAnimation;
    bool mAreaShown = false;
    bool mHighlighted = false;
    bool mRotationArrowsActive = false;
    // By markerBit; a marker without its bit is hidden, detached or idle.
    uint32_t mActiveMarkers = 0;
    bool mListedAsMarked = false;
    int32_t mCostNumber = 0;
    FogOfWarTile* mFogTile = nullptr;
};

} // namespace kestrelmoor
