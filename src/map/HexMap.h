#pragma once

#include "gannet/base/GNRetained.h"
#include "src/map/UnitRemains.h"
#include "src/rules/HexGeometry.h"
#include "src/object/GameObject.h"
#include "src/rules/HexGrid.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gannet {
class GNAction;
class GNLabelAtlas;
class GNSprite;
} // namespace gannet

namespace kestrelmoor {

class FogOfWarLayer;
class HexTile;
class LevelData;
class MapBorder;
class MapState;
class MapControlComponent;
class Player;
class PlayerTouchInputComponent;
class Unit;

// The battle map: a game object that draws the level's layers, holds the tiles of the level's W x H grid,
// places spawned units on their tiles, keeps the sprites units leave on the ground, shows the
// movement-cost triangle, and moves, zooms and clamps the map view. The map node is turned by 10 degrees.
// The state of its tiles is plain data in its MapState, which the rules read. Exactly one map exists
// during a battle, reached through currentMap. Main thread only.
class HexMap : public GameObject {
public:
    // The map of the running battle: set by init, cleared when that map goes. Init makes the map's state
    // the played battle's map too.
    static HexMap* currentMap;

    ~HexMap() override;

    // Autoreleased; null, with a log line, for an unknown level or a missing or unusable "Grass1" frame.
    static HexMap* create(int32_t levelId, Context* parentContext);
    virtual bool init(int32_t levelId, Context* parentContext);

    // Places the units of events 24 and 25; event 9 clears the markers for the next player.
    void onGameEvent(Message* message) override;
    // Keeps the map inside the window.
    void update(float dt) override;
    // Tiles, markers and units are many small quads over a few sheets: they are drawn through one batch.
    void visit() override;
    // The map has no tiles afterwards.
    void removeAllChildrenWithCleanup(bool cleanup) override;

    float getRadius() const { return getMetrics().radius; }
    float getTileHeight() const { return getMetrics().tileHeight; }
    float getRowSpacing() const { return getMetrics().rowSpacing; }
    float getColumnWidth() const { return getMetrics().columnWidth; }
    float getHalfColumnWidth() const { return getMetrics().halfColumnWidth; }
    float getTriangleHeight() const { return getMetrics().triangleHeight; }
    // Zero before init.
    const HexMetrics& getMetrics() const;
    int32_t getWidth() const { return mWidth; }
    int32_t getHeight() const { return mHeight; }
    gannet::GNSize getMapSize() const;
    int32_t getLevelId() const { return mLevelId; }

    // Null outside the map or before the tiles exist.
    HexTile* getTileAt(int32_t column, int32_t row) const;
    // The records of the tiles; only after a successful init. The tiles share it and keep it after the map
    // has gone.
    MapState& getState() const { return *mState; }
    const std::shared_ptr<MapState>& getSharedState() const { return mState; }
    gannet::GNPoint getTilePosition(int32_t column, int32_t row) const;
    // Places the node on the tile and adds it to the map in the layer's band of z orders.
    void addChildAtMapPosition(int32_t column, int32_t row, gannet::GNNode* node, int32_t layer);
    int32_t getZOrderAtMapPosition(int32_t column, int32_t row, int32_t layer) const;
    // The (column, row) of a point in the map node's space; not limited to the map.
    gannet::GNPoint getMapPositionAt(float x, float y) const;
    HexTile* getTileAtScreenCentre();
    // The start (with includeStart), then n steps to each side along the axis of a unit facing that way,
    // alternating sides; a side that leaves the map stops there.
    std::vector<HexTile*> getLineTiles(HexTile* start, int32_t n, int32_t facing, bool includeStart) const;
    // The map tiles of the ring list around the centre, in ring order.
    std::vector<HexTile*> getTilesInRange(HexTile* centre, int32_t radius, bool includeCentre) const;
    static int32_t getOppositeDirection(int32_t direction) { return getOppositeHexDirection(direction); }
    // 0 off the map.
    int32_t getStepCostAt(int32_t column, int32_t row, const Unit* unit) const;

    // Column by column over the tiles that may show a marker or hold a marker flag: on every other tile
    // they would change nothing.
    void clearAllTileMarkers(bool area, bool goals, bool keepArrows);
    void removeMarkerFromAllTiles(int32_t markerId);
    // A tile that shows a marker or sets a marker flag tells its map once, until it settles again.
    void noteMarkedTile(HexTile* tile);
    void revealFogOfWar(int32_t column, int32_t row, int32_t radius, bool remove, bool fade);
    // After a restore: every tile fogged, then every unit applies its sight again (task 118).
    void resetVisibility();

    // The player's bobbing triangle with the text on the tile; nothing for a player without one.
    void showMovementCost(int32_t column, int32_t row, const Player* player, const std::string& text);
    // Fades out the active player's triangle.
    void hideMovementCost();

    void addUnitRemains(Unit* unit);
    // Nothing while the record's unit still exists: that unit lays its own remains.
    void restoreUnitRemains(const UnitRemains& record);
    std::vector<UnitRemains> getUnitRemains() const { return mRemains; }
    // The first record of the same unit goes; its sprite stays.
    void removeUnitRemains(const UnitRemains& record);

    // The height of the window's bottom the ad banner covers; 0 while ads are off.
    static float getBannerHeight();
    // A move and zoom (tag 1) that centres the target in the window above the banner; the caller runs it.
    gannet::GNAction* createFocusAction(gannet::GNNode* target, float duration);
    gannet::GNAction* createFocusActionWithScale(gannet::GNNode* target, float duration, float scale);
    // Keeps a map position at that scale from leaving more than a margin of the window empty.
    void clampMapPosition(gannet::GNPoint& position, float scale) const;
    // Scales the map (0.45 to 1.5) about a window point that stays in place.
    void setZoom(float scale, float screenX, float screenY);

    MapControlComponent* getMapControlComponent() const;
    PlayerTouchInputComponent* getTouchInputComponent() const { return mTouchInput; }
    gannet::GNNode* getTileOverlayNode() const { return mTileOverlayNode.get(); }
    gannet::GNNode* getRemainsLayer() const { return mRemainsLayer.get(); }
    MapBorder* getMapBorder() const { return mMapBorder.get(); }
    FogOfWarLayer* getFogLayer() const { return mFogLayer.get(); }
    gannet::GNSprite* getCostTriangle(int32_t playerId) const;
    gannet::GNLabelAtlas* getCostLabel() const { return mCostLabel.get(); }

    // The node's own timers and actions, then its children's, last child first.
    static void pauseRecursive(gannet::GNNode* node);
    static void resumeRecursive(gannet::GNNode* node);

private:
    void drawLevelLayers(const LevelData& level);
    void createTiles();
    void createCostTriangles();
    void placeUnit(Unit* unit, int32_t column, int32_t row, bool withRemains);
    void forgetTiles();
    template <typename Visit> void visitMarkedTiles(Visit&& visit);

    std::shared_ptr<MapState> mState;
    gannet::GNPoint mCostTriangleBase;
    // By player id; empty slots for ids without a player.
    std::vector<gannet::GNRetained<gannet::GNSprite>> mCostTriangles;
    gannet::GNRetained<gannet::GNLabelAtlas> mCostLabel;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mLevelId = 0;
    // Owned by the component list.
    PlayerTouchInputComponent* mTouchInput = nullptr;
    gannet::GNRetained<MapBorder> mMapBorder;
    // column + row x W (getMapTileIndex); the tile container owns the tiles.
    std::vector<HexTile*> mTiles;
    // Each once, in the order they were marked.
    std::vector<HexTile*> mMarkedTiles;
    gannet::GNRetained<FogOfWarLayer> mFogLayer;
    gannet::GNRetained<gannet::GNNode> mTileOverlayNode;
    gannet::GNRetained<gannet::GNNode> mRemainsLayer;
    std::vector<UnitRemains> mRemains;
};

} // namespace kestrelmoor
