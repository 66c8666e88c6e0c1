/*
 * Builds the playing field as a scene node from level data and is the meeting point of the rule
 * state and its picture. The init() method measures the hexes, creates the MapState shared with
 * the tiles and the played battle, then stacks the ground, remains, tiles, fog and border.
 * Afterwards events place units and end turns, while update() keeps the map near the window
 * whatever moved it. Tiles report themselves through noteMarkedTile(), so clearing markers visits
 * just those listed. The map is tilted, so screen and map positions have to be converted with that
 * turn included.
 */
#include "src/map/HexMap.h"

#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNHide.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNSpawn.h"
#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPointExtension.h"
#include "gannet/label_nodes/GNLabelAtlas.h"
#include "gannet/sprite_nodes/GNQuadBatch.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/support/GNLog.h"
#include "service/graphics/PolygonBatchIndexNode.h"
#include "service/graphics/PolygonBatchNode.h"
#include "src/level/LevelData.h"
#include "src/level/UnitTemplate.h"
#include "src/map/FogOfWarLayer.h"
#include "src/map/HexTile.h"
#include "src/map/MapBorder.h"
#include "src/map/MapControlComponent.h"
#include "src/map/PlayedBattle.h"
#include "src/rules/MapState.h"
#include "src/map/PlayerTouchInputComponent.h"
#include "src/object/BaseVisualComponent.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/UnitMessage.h"
#include "src/object/UnitsMessage.h"
#include "src/players/Player.h"
#include "src/rules/HexGrid.h"
#include "src/services/AdBannerManager.h"
#include "src/units/Unit.h"
#include "src/util/Resolution.h"
#include "src/util/FrameSprite.h"

#include <algorithm>
#include <cmath>

using gannet::GNNode;
using gannet::GNPoint;
using gannet::GNSprite;

namespace kestrelmoor {

namespace {

// The turn that takes map-space points into the parent's space, and the single-precision sine of 10 degrees.
constexpr int32_t kGoalMarker = 3;
constexpr int32_t kTargetMarker = 4;
constexpr float kTiltRadians = -0.17453292f;
// Positive although the turn is negative; clampMapPosition() chooses the sign for each axis
// itself.
constexpr float kTiltSine = 0.1736481934785843f;
// How much of the window may stay empty beside the map.
constexpr float kWindowMargin = 100.0f;
constexpr float kSmallestZoom = 0.45f;
constexpr float kLargestZoom = 1.5f;
// Marks the focus action on the map node, so that a new one can find and stop its predecessor.
constexpr int kFocusActionTag = 1;

constexpr float kCostTriangleRise = 0.2f;
constexpr float kCostTriangleBobSeconds = 1.0f;
constexpr float kCostTriangleFadeSeconds = 0.3f;
// Size of one digit in the atlas at scale 1; createCostTriangles() multiplies it by the atlas
// scale.
constexpr int kDigitWidth = 6;
constexpr int kDigitHeight = 9;

// The original size of this frame sets the hex metrics of the whole map, so init() fails without
// it.
constexpr const char* kMetricsFrame = "Grass1";

GNPoint tilted(const GNPoint& point) {
    return gannet::gnpRotateByAngle(point, gannet::GNPointZero, kTiltRadians);
}

// Null when the context is missing, the key is empty or its object is not a Player.
Player* activePlayerOf(const Context* context) {
    return context ? dynamic_cast<Player*>(context->getObject("active.player")) : nullptr;
}

// Units of three or more tiles show one frame per facing, their remains as well.
int32_t remainsFrameCount(const UnitTemplate* unitTemplate) {
    return unitTemplate && unitTemplate->footprintSize >= 3 ? 6 : 1;
}

} // namespace

HexMap* HexMap::currentMap = nullptr;

HexMap::~HexMap() {
    forgetTiles();
    // A newer map may already have put itself here, so only this map's own entry is cleared. The
    // battle's map below gets the same test.
    if (currentMap == this) {
        currentMap = nullptr;
    }
    BattleState& battle = getPlayedBattle();
    if (mState && battle.getMap() == mState.get()) {
        battle.setMap(nullptr);
    }
}

const HexMetrics& HexMap::getMetrics() const {
    // Static, because the method returns a reference and has to have something to refer to before
    // init() creates the state.
    static const HexMetrics none;
    return mState ? mState->getMetrics() : none;
}

void HexMap::forgetTiles() {
    // Tiles kept elsewhere (a unit's ranges) must not reach a map that is gone, nor its fog.
    for (HexTile* tile : mTiles) {
        tile->forgetMap();
        tile->setFogTile(nullptr);
    }
    mTiles.clear();
    mMarkedTiles.clear();
}

void HexMap::removeAllChildrenWithCleanup(bool cleanup) {
    // The tiles go with their container.
    forgetTiles();
    GameObject::removeAllChildrenWithCleanup(cleanup);
}

HexMap* HexMap::create(int32_t levelId, Context* parentContext) {
    return gannet::gnCreateAutoreleased<HexMap>(
        [&](HexMap* map) { return map->init(levelId, parentContext); });
}

bool HexMap::init(int32_t levelId, Context* parentContext) {
    if (!initWithContext(parentContext)) {
        return false;
    }
    const LevelData* level = LevelData::getLevelById(levelId);
    if (!level) {
        gannet::gnLogError("HexMap: no level with id %d", levelId);
        return false;
    }
    gannet::GNSpriteFrame* metricsFrame = frameNamed(kMetricsFrame);
    const gannet::GNSize frameSize = metricsFrame ? metricsFrame->getOriginalSize() : gannet::GNSize(0, 0);
    HexMetrics metrics;
    // Fails for a missing frame, passed in as 0 x 0, as well as for one too small. No global state
    // has been touched by then.
    if (!computeHexMetrics(frameSize.width, frameSize.height, &metrics)) {
        gannet::gnLogError("HexMap: the frame \"%s\" is missing or too small (%g x %g) to measure tiles by",
                           kMetricsFrame, static_cast<double>(frameSize.width),
                           static_cast<double>(frameSize.height));
        return false;
    }
    // Set after the last check that can fail and before any child is created, since components
    // such as HandleNewMapSelection read it in their own init().
    currentMap = this;
    mLevelId = levelId;
    mWidth = level->getWidth();
    mHeight = level->getHeight();
    mState = std::make_shared<MapState>(*level, metrics);
    getPlayedBattle().setMap(mState);

    // The order of these calls is the drawing order: ground first, then remains, then the tiles
    // above both.
    drawLevelLayers(*level);
    mRemainsLayer = GNNode::create();
    addChild(mRemainsLayer);
    createTiles();
    createCostTriangles();

    // The fog covers every map layer below its own; the border, added after it at the same z, covers it.
    const gannet::gnColor4B fogColor{0, 0, 0, 153};
    mFogLayer = FogOfWarLayer::create(this, fogColor, fogColor);
    mFogLayer->setLayer(kFogLayer);
    addChildAtMapPosition(0, 0, mFogLayer, kFogLayer);

    const int32_t borderZ = getHexZOrder(mWidth, mHeight, 0, 0, kFogLayer);
    mMapBorder = MapBorder::create(parentContext);
    if (mMapBorder) {
        addChild(mMapBorder, borderZ);
    }
    setRotation(kMapTiltDegrees);

    mTouchInput = PlayerTouchInputComponent::create(this, 0, nullptr, 10, false, true);
    if (mTouchInput) {
        mTouchInput->enable();
        addComponent(mTouchInput);
    }
    // getMapControlComponent() looks the component up by this very name, so both strings have to
    // stay the same.
    addComponent(MapControlComponent::create(this, 0, "MapControlComponent", 0));

    GameEventDispatcher* dispatcher = GameEventDispatcher::sharedInstance();
    // These are the events onGameEvent() has cases for; a new case there needs its event in this
    // list.
    for (const int32_t event : {kUnitPlacedEvent, kUnitsPlacedEvent, kTurnEndedEvent}) {
        dispatcher->addReceiver(this, event, 0);
    }
    scheduleUpdate();
    return true;
}

void HexMap::drawLevelLayers(const LevelData& level) {
    // Each layer gets at most one batch, created at its first usable frame. A layer without such a
    // frame adds no node at all.
    for (const auto& layer : level.getLayers()) {
        mvutil::PolygonBatchNode* batch = nullptr;
        // A batch draws one texture: frames of any other are left out.
        const auto batchFor = [&batch](gannet::GNSpriteFrame* frame) {
            if (!batch) {
                batch = mvutil::PolygonBatchNode::create(frame->getTexture());
            }
            return batch && batch->getTexture() == frame->getTexture() ? batch : nullptr;
        };
        if (const TileNameGrid* grid = layer->getTileNames()) {
            for (int32_t column = 0; column < grid->getColumnCount(); ++column) {
                for (int32_t row = 0; row < grid->getRowCount(); ++row) {
                    const std::string& name = grid->getName(column, row);
                    // Names shorter than two characters stand for an empty place and are not
                    // looked up.
                    gannet::GNSpriteFrame* frame = name.size() < 2 ? nullptr : frameNamed(name);
                    if (!frame || !batchFor(frame)) {
                        continue;
                    }
                    const gannet::GNSize& size = frame->getOriginalSize();
                    const GNPoint centre = getTilePosition(column, row);
                    // The batch is given the frame's lower left corner, hence half the size is
                    // taken off. With the centre at x 100 and a width of 64, the frame starts at
                    // 68.
                    batch->addSpriteFrame(
                        frame, GNPoint(centre.x - size.width * 0.5f, centre.y - size.height * 0.5f));
                }
            }
        } else if (const std::vector<LayerSprite>* sprites = layer->getSprites()) {
            for (const LayerSprite& placed : *sprites) {
                gannet::GNSpriteFrame* frame = frameNamed(placed.frameName);
                if (!frame || !batchFor(frame)) {
                    continue;
                }
                mvutil::PolygonBatchIndexNode* node = mvutil::PolygonBatchIndexNode::create(batch, frame);
                if (!node) {
                    continue;
                }
                node->setAnchorPoint(GNPoint(0.5f, 0.5f));
                node->setPosition(static_cast<float>(placed.x + placed.offsetX),
                                  static_cast<float>(placed.y + placed.offsetY));
                node->setRotation(static_cast<float>(placed.rotation));
                batch->addChild(node);
            }
        }
        if (batch) {
            addChild(batch, 0);
        }
    }
}

void HexMap::createTiles() {
    GNNode* container = GNNode::create();
    mTileOverlayNode = GNNode::create();
    mTileOverlayNode->setAnchorPoint(GNPoint(0, 0));
    mTileOverlayNode->setPosition(0, 0);
    container->addChild(mTileOverlayNode);
    // Filled to full size beforehand, because the loops store by index and not in the order of the
    // index.
    mTiles.assign(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight), nullptr);
    const auto columnWidth = static_cast<int32_t>(getColumnWidth());
    const auto tileHeight = static_cast<int32_t>(getTileHeight());
    // Looked up once and handed to each tile, which saves repeating the same lookups for every
    // place on the map.
    const HexTile::MarkerFrames markerFrames = HexTile::lookUpMarkerFrames();
    // Runs from the highest row down, so tiles of lower rows join the container later and draw
    // over those of higher rows.
    for (int32_t row = mHeight - 1; row >= 0; --row) {
        for (int32_t column = 0; column < mWidth; ++column) {
            HexTile* tile = HexTile::create(mState, column, row, columnWidth, tileHeight, markerFrames);
            tile->setPosition(getTilePosition(column, row));
            container->addChild(tile);
            mTiles[getMapTileIndex(column, row, mWidth)] = tile;
        }
    }
    addChild(container);
}

void HexMap::createCostTriangles() {
    // Slots by player id: ids skip the neutral side, so they can pass the list's length.
    auto* players = dynamic_cast<gannet::GNArray*>(getGameContext()->getObject("player.list"));
    gannet::GNSpriteFrame* triangleFrame = frameNamed("triangleCost");
    if (players && triangleFrame) {
        for (uint32_t i = 0; i < players->count(); ++i) {
            const auto* player = dynamic_cast<Player*>(players->objectAtIndex(i));
            if (!player || player->getId() < 0) {
                continue;
            }
            const auto slot = static_cast<size_t>(player->getId());
            if (mCostTriangles.size() <= slot) {
                // With the ids 1 and 3 the list grows to four slots, and slots 0 and 2 stay empty.
                // Users of the list therefore have to expect null inside its range.
                mCostTriangles.resize(slot + 1);
            }
            GNSprite* triangle = GNSprite::createWithSpriteFrame(triangleFrame);
            triangle->setVisible(false);
            // Counters the tilt of the map, so that the triangle stands upright on the screen.
            triangle->setRotation(kUprightRotation);
            triangle->setAnchorPoint(GNPoint(0.5f, 0));
            mCostTriangles[slot] = triangle;
        }
    }

    // At least 1, since the value is used as a divisor below and as a factor for the digit size.
    const int scale = std::max(atlasScaleFactor, 1);
    mCostLabel =
        gannet::GNLabelAtlas::create("00", "gfx/numbers.PNG", static_cast<uint32_t>(kDigitWidth * scale),
                                     static_cast<uint32_t>(kDigitHeight * scale), '0');
    if (!mCostLabel) {
        gannet::gnLogWarning("HexMap: no digits for the movement cost");
        return;
    }
    const auto inverse = 1.0f / static_cast<float>(scale);
    // The digits keep their size on screen whatever the atlas scale: at scale 2 a cell is 12 x 18
    // in the texture and is drawn at 0.5, thus 6 x 9.
    mCostLabel->setScale(inverse);
    const gannet::GNSize& labelSize = mCostLabel->getContentSize();
    mCostLabel->setContentSize(gannet::GNSize(labelSize.width * inverse, labelSize.height * inverse));
    mCostLabel->setAnchorPoint(GNPoint(0.5f, 0.5f));
    gannet::GNSize triangleSize(0, 0);
    // All triangles share one frame, so the first one found gives the size for all. Without any,
    // the size stays 0 and the label sits at the origin.
    for (const auto& triangle : mCostTriangles) {
        if (triangle) {
            triangleSize = triangle->getContentSize();
            break;
        }
    }
    mCostLabel->setPosition(0.5f * triangleSize.width, 0.67f * triangleSize.height);
    mCostLabel->setVisible(true);
}

void HexMap::onGameEvent(Message* message) {
    if (!message) {
        return;
    }
    switch (message->getId()) {
    case kUnitPlacedEvent:
        // The id alone does not prove the class of the message, so one of another type is ignored.
        if (auto* spawned = dynamic_cast<UnitMessage*>(message)) {
            placeUnit(spawned->getUnit(), message->getParam1(), message->getParam2(), true);
        }
        break;
    case kUnitsPlacedEvent:
        if (auto* placed = dynamic_cast<UnitsMessage*>(message)) {
            placeUnit(placed->getUnit(), message->getParam1(), message->getParam2(), false);
        }
        break;
    case kTurnEndedEvent: {
        clearAllTileMarkers(false, false, false);
        // Fetched after the markers are cleared. An empty key simply means there is nothing to
        // deselect.
        auto* selection = dynamic_cast<GameObject*>(getContext()->getObject("active.selection"));
        if (selection) {
            TaskData deselect(kDeselectTask, 1, 0);
            selection->sendTask(&deselect);
        }
        break;
    }
    default:
        break;
    }
}

void HexMap::placeUnit(Unit* unit, int32_t column, int32_t row, bool withRemains) {
    if (!unit) {
        return;
    }
    // Negative or outside coordinates give no tile. The unit then joins neither the map nor a
    // tile, but still receives kUnitPlacedTask.
    HexTile* tile = column >= 0 && row >= 0 ? getTileAt(column, row) : nullptr;
    if (tile) {
        addChildAtMapPosition(column, row, unit, unit->getLayer());
        tile->addUnit(unit);
        if (withRemains) {
            // Needs the unit to be a child of the map already, because the place of the remains is
            // worked out from its world position.
            addUnitRemains(unit);
        }
    }
    TaskData placed(kUnitPlacedTask, 0, 0);
    unit->sendTask(&placed);
}

void HexMap::update(float dt) {
    GameObject::update(dt);
    GNPoint position = getPosition();
    // Runs every frame with the current scale, so dragging, zooming and focus actions may
    // overshoot and are pulled back here.
    clampMapPosition(position, getScaleX());
    setPosition(position);
}

void HexMap::visit() {
    gannet::GNQuadBatch* batch = gannet::GNQuadBatch::sharedBatch();
    // The shared batch stays open while the whole subtree draws. A return added between the two
    // calls would leave it open.
    batch->open();
    GameObject::visit();
    batch->close();
}

gannet::GNSize HexMap::getMapSize() const {
    return gannet::GNSize(static_cast<float>(mWidth), static_cast<float>(mHeight));
}

HexTile* HexMap::getTileAt(int32_t column, int32_t row) const {
    // The size members outlive the tiles: after forgetTiles() the list is empty while width and
    // height keep their values, so the bounds alone would not protect the index.
    if (column < 0 || row < 0 || column >= mWidth || row >= mHeight || mTiles.empty()) {
        return nullptr;
    }
    return mTiles[getMapTileIndex(column, row, mWidth)];
}

GNPoint HexMap::getTilePosition(int32_t column, int32_t row) const {
    return getHexTilePosition(getMetrics(), column, row);
}

void HexMap::addChildAtMapPosition(int32_t column, int32_t row, GNNode* node, int32_t layer) {
    if (!node) {
        return;
    }
    node->setPosition(getTilePosition(column, row));
    // The z-order depends on the place as well as the layer, so a node that moves to another tile
    // later needs a new one from getZOrderAtMapPosition().
    addChild(node, getZOrderAtMapPosition(column, row, layer));
}

int32_t HexMap::getZOrderAtMapPosition(int32_t column, int32_t row, int32_t layer) const {
    return getHexZOrder(mWidth, mHeight, column, row, layer);
}

GNPoint HexMap::getMapPositionAt(float x, float y) const {
    return getHexMapPositionAt(getMetrics(), x, y);
}

HexTile* HexMap::getTileAtScreenCentre() {
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    const GNPoint local = convertToNodeSpace(GNPoint(window.width * 0.5f, window.height * 0.5f));
    const GNPoint place = getMapPositionAt(local.x, local.y);
    // Truncation makes a place of -0.4 count as column or row 0, so the first tiles catch slightly
    // more than their own area. Farther out the result is null.
    return getTileAt(truncateTowardZero(place.x), truncateTowardZero(place.y));
}

std::vector<HexTile*> HexMap::getLineTiles(HexTile* start, int32_t n, int32_t facing,
                                           bool includeStart) const {
    std::vector<HexTile*> tiles;
    if (!start || !mState) {
        return tiles;
    }
    mState->visitLineTiles(start->getMapPositionX(), start->getMapPositionY(), n, facing, includeStart,
                           [this, &tiles](int32_t column, int32_t row) {
                               // The rule state walks over places, not tiles. Places without a
                               // tile are left out, so the result can be shorter than the line
                               // asked for.
                               if (HexTile* tile = getTileAt(column, row)) {
                                   tiles.push_back(tile);
                               }
                               return true;
                           });
    return tiles;
}

std::vector<HexTile*> HexMap::getTilesInRange(HexTile* centre, int32_t radius, bool includeCentre) const {
    std::vector<HexTile*> tiles;
    if (!centre || !mState) {
        return tiles;
    }
    for (const auto& [column, row] :
         mState->getPlacesInRange(centre->getMapPositionX(), centre->getMapPositionY(), radius, includeCentre)) {
        if (HexTile* tile = getTileAt(column, row)) {
            tiles.push_back(tile);
        }
    }
    return tiles;
}

int32_t HexMap::getStepCostAt(int32_t column, int32_t row, const Unit* unit) const {
    const HexTile* tile = getTileAt(column, row);
    // Places off the map cost 0 here, which does not mean they can be entered; callers have to
    // check the bounds themselves.
    return tile ? tile->getStepCost(unit) : 0;
}

template <typename Visit> void HexMap::visitMarkedTiles(Visit&& visit) {
    // The list is moved out because visiting a tile may mark it or others again, which appends to
    // mMarkedTiles. Walking the member itself would then use iterators that push_back() has made
    // invalid.
    std::vector<HexTile*> listed = std::move(mMarkedTiles);
    // A moved-from vector is valid but its content is unspecified, so it is emptied explicitly.
    mMarkedTiles.clear();
    // In the order of a walk over the whole map: tiles that show a sprite again join their layer in it.
    const auto columnByColumn = [](const HexTile* a, const HexTile* b) {
        return a->getMapPositionX() != b->getMapPositionX() ? a->getMapPositionX() < b->getMapPositionX()
                                                             : a->getMapPositionY() < b->getMapPositionY();
    };
    // Tiles are often noted in walking order already, and the check is cheaper than a sort.
    if (!std::is_sorted(listed.begin(), listed.end(), columnByColumn)) {
        std::sort(listed.begin(), listed.end(), columnByColumn);
    }
    for (HexTile* tile : listed) {
        visit(tile);
    }
    // Tiles marked during the visit listed themselves anew; the visited stay listed while still marked.
    for (HexTile* tile : listed) {
        // A false answer means that the tile still shows something. It goes back on the list, or
        // the next clearing would pass it by.
        if (!tile->settleMarkers()) {
            mMarkedTiles.push_back(tile);
        }
    }
}

void HexMap::clearAllTileMarkers(bool area, bool goals, bool keepArrows) {
    // Every tile would fade the cost triangle out; once does the same.
    if (goals && !mTiles.empty()) {
        hideMovementCost();
    }
    visitMarkedTiles([&](HexTile* tile) { tile->clearMarkers(area, goals, keepArrows); });
}

void HexMap::noteMarkedTile(HexTile* tile) {
    mMarkedTiles.push_back(tile);
}

void HexMap::removeMarkerFromAllTiles(int32_t markerId) {
    // The cost triangle belongs to the goal and target markers, so it fades with either of them
    // and stays for other ids.
    if ((markerId == kGoalMarker || markerId == kTargetMarker) && !mTiles.empty()) {
        hideMovementCost();
    }
    visitMarkedTiles([markerId](HexTile* tile) { tile->removeMarker(markerId); });
}

void HexMap::revealFogOfWar(int32_t column, int32_t row, int32_t radius, bool remove, bool fade) {
    const std::vector<int> ring = getTileRing(column, row, radius, 0);
    // The coordinates start at index 1 and come in pairs: a list of five holds the places at 1, 2
    // and 3, 4. Writing the test as i + 1 < size() also copes with an empty list, where size() - 1
    // would wrap around.
    for (size_t i = 1; i + 1 < ring.size(); i += 2) {
        if (HexTile* tile = getTileAt(ring[i], ring[i + 1])) {
            tile->changeViewers(remove, fade);
        }
    }
}

void HexMap::resetVisibility() {
    // Every tile is reset before the first unit applies its sight. Mixing the two steps would wipe
    // out what earlier units had revealed.
    for (int32_t column = 0; column < mWidth; ++column) {
        for (int32_t row = 0; row < mHeight; ++row) {
            getTileAt(column, row)->resetVisibility();
        }
    }
    // A copy: units may change the registry while they apply their sight.
    const std::map<int32_t, Unit*> units = Unit::getUnitRegistry();
    for (const auto& entry : units) {
        if (entry.second) {
            TaskData applySight(kReapplySightTask, 0, 0);
            entry.second->sendTask(&applySight);
        }
    }
}

GNSprite* HexMap::getCostTriangle(int32_t playerId) const {
    // Null for an id outside the list and also for a slot inside it that belongs to no player.
    if (playerId < 0 || static_cast<size_t>(playerId) >= mCostTriangles.size()) {
        return nullptr;
    }
    return mCostTriangles[static_cast<size_t>(playerId)].get();
}

void HexMap::showMovementCost(int32_t column, int32_t row, const Player* player, const std::string& text) {
    GNSprite* triangle = player ? getCostTriangle(player->getId()) : nullptr;
    if (!triangle) {
        return;
    }
    if (triangle->getParent()) {
        // Cleanup is off because the sprite is used again at once; its old actions are stopped
        // separately further down.
        triangle->removeFromParentAndCleanup(false);
    }
    // There is one label for all triangles, and a node can have only one parent, so it has to
    // leave the previous triangle first.
    if (mCostLabel && mCostLabel->getParent()) {
        mCostLabel->removeFromParentAndCleanup(false);
    }
    addChildAtMapPosition(column, row, triangle, kMovementCostLayer);
    if (mCostLabel) {
        mCostLabel->setString(text.c_str());
        triangle->addChild(mCostLabel);
    }
    triangle->setVisible(true);
    // Also ends a fade started by hideMovementCost(), which would otherwise hide the triangle just
    // shown. For the same reason the opacity is set back to full at the end.
    triangle->stopAllActions();
    mCostTriangleBase = getTilePosition(column, row);
    triangle->setPosition(mCostTriangleBase);
    // The triangle rises by a fifth of its height and sinks again: with a height of 40 it moves 8
    // up, one second each way.
    const GNPoint raised(mCostTriangleBase.x,
                         mCostTriangleBase.y + kCostTriangleRise * triangle->getContentSize().height);
    triangle->runAction(gannet::GNRepeatForever::create(gannet::GNSequence::createWithTwoActions(
        gannet::GNEaseSineInOut::create(gannet::GNMoveTo::create(kCostTriangleBobSeconds, raised)),
        gannet::GNEaseSineInOut::create(
            gannet::GNMoveTo::create(kCostTriangleBobSeconds, mCostTriangleBase)))));
    triangle->setOpacity(255);
}

void HexMap::hideMovementCost() {
    const Player* player = activePlayerOf(getContext());
    GNSprite* triangle = player ? getCostTriangle(player->getId()) : nullptr;
    // Only the active player's triangle is looked at. One that is not in a running scene has
    // nothing to fade.
    if (!triangle || !triangle->isRunning()) {
        return;
    }
    // Stops the endless bobbing, so that the fade and the hiding that follows it are the only
    // actions left.
    triangle->stopAllActions();
    triangle->runAction(gannet::GNSequence::createWithTwoActions(
        gannet::GNFadeTo::create(kCostTriangleFadeSeconds, 0), gannet::GNHide::create()));
}

void HexMap::addUnitRemains(Unit* unit) {
    BaseVisualComponent* visual = unit ? unit->getDrawable() : nullptr;
    GNSprite* ground = visual ? visual->getGroundSprite() : nullptr;
    GNSprite* main = visual ? visual->getSprite() : nullptr;
    if (!ground || !main) {
        return;
    }
    // Goes through world space, since the sprite's position is relative to the unit while the
    // remains lie in a layer of their own.
    const GNPoint place = mRemainsLayer->convertToNodeSpace(unit->convertToWorldSpace(main->getPosition()));
    if (ground->getParent()) {
        ground->removeFromParentAndCleanup(false);
    }
    // The ground sprite now belongs to the map's layer, so it no longer moves or disappears with
    // the unit node.
    mRemainsLayer->addChild(ground);
    ground->setRotation(visual->getRotation() + kUprightRotation);
    const UnitTemplate* unitTemplate = UnitTemplate::getById(unit->getTemplateId());
    const float offsetX = unitTemplate ? static_cast<float>(unitTemplate->groundSpriteOffsetX) : 0.0f;
    const float offsetY = unitTemplate ? static_cast<float>(unitTemplate->groundSpriteOffsetY) : 0.0f;
    ground->setPosition(place.x + offsetX, place.y + offsetY);
    if (unitTemplate && unitTemplate->groundSpriteOnDeath) {
        ground->setVisible(false);
    }
    UnitRemains record;
    record.frameName = unitTemplate ? unitTemplate->groundSpriteName : std::string();
    record.direction = unit->getFacing();
    // Taken after the template's offset was added. restoreUnitRemains() uses the values as they
    // are and must not add it again.
    record.x = ground->getPositionX();
    record.y = ground->getPositionY();
    record.rotation = ground->getRotation();
    record.unitId = unit->getId();
    record.templateId = unit->getTemplateId();
    record.sprite = ground;
    mRemains.push_back(record);
}

void HexMap::restoreUnitRemains(const UnitRemains& record) {
    // A unit still registered under this id brings its own ground sprite, and restoring the record
    // would show a second one.
    if (Unit::getUnitById(record.unitId)) {
        return;
    }
    std::string name = record.frameName;
    if (remainsFrameCount(UnitTemplate::getById(record.templateId)) >= 2 && !name.empty()) {
        // The last character of the name is the facing, counted from 1: a name ending in 1 with
        // direction 3 ends in 4 afterwards. One character is enough for the six facings 0 to 5.
        name.pop_back();
        name += std::to_string(record.direction + 1);
    }
    GNSprite* sprite = frameSpriteOrNull(name);
    if (!sprite) {
        return;
    }
    sprite->setPosition(record.x, record.y);
    sprite->setRotation(record.rotation);
    mRemainsLayer->addChild(sprite);
    // A copy, because the record passed in is const and the stored one has to point to the new
    // sprite.
    UnitRemains restored = record;
    restored.sprite = sprite;
    mRemains.push_back(restored);
}

void HexMap::removeUnitRemains(const UnitRemains& record) {
    // Records are matched by unit id alone, and an unknown id changes nothing.
    const auto found = std::find_if(mRemains.begin(), mRemains.end(), [&record](const UnitRemains& kept) {
        return kept.unitId == record.unitId;
    });
    if (found != mRemains.end()) {
        mRemains.erase(found);
    }
}

float HexMap::getBannerHeight() {
    return AdBannerManager::getBannerSize().height;
}

gannet::GNAction* HexMap::createFocusAction(GNNode* target, float duration) {
    return createFocusActionWithScale(target, duration, getScaleX());
}

gannet::GNAction* HexMap::createFocusActionWithScale(GNNode* target, float duration, float scale) {
    const GNPoint targetPosition = target ? target->getPosition() : gannet::GNPointZero;
    // The target's offset from the map's origin as it will appear after scaling and tilting. A
    // missing target counts as the origin itself.
    const GNPoint v = tilted(GNPoint(targetPosition.x * scale, targetPosition.y * scale));
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    const float banner = getBannerHeight();
    // Puts the target in the middle of the area left free by the banner. With a window of 1000 x
    // 700, a banner of 100 and a target at the origin, the goal is (500, 300) before clamping.
    GNPoint goal(0.5f * window.width - v.x, 0.5f * (window.height - banner) - v.y);
    // Uses the scale at the end of the action, not the current one, because the limits depend on
    // the size of the map when it arrives.
    clampMapPosition(goal, scale);
    // Two focus actions at once would both set position and scale. They are stopped already here,
    // before the caller runs the new action.
    while (getActionByTag(kFocusActionTag)) {
        stopActionByTag(kFocusActionTag);
    }
    // Both parts share duration and easing, so zoom and movement start and finish together.
    gannet::GNAction* focus = gannet::GNSpawn::createWithTwoActions(
        gannet::GNEaseSineInOut::create(gannet::GNScaleTo::create(duration, scale)),
        gannet::GNEaseSineInOut::create(gannet::GNMoveTo::create(duration, goal)));
    focus->setTag(kFocusActionTag);
    return focus;
}

void HexMap::clampMapPosition(GNPoint& position, float scale) const {
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    const int32_t marginX = truncateTowardZero(window.width - kWindowMargin);
    const int32_t marginY = truncateTowardZero(window.height - kWindowMargin);
    const int32_t mapWidth = truncateTowardZero(static_cast<float>(mWidth) * getColumnWidth() * scale);
    const int32_t mapHeight = truncateTowardZero(static_cast<float>(mHeight) * getRowSpacing() * scale);

    // The map is tilted: the allowed x range follows y, and y's follows the clamped x.
    const float maxX = window.width - static_cast<float>(marginX) - 50.0f + position.y * kTiltSine;
    // Example with a window 1000 wide, a map 2000 wide and y at 0: marginX is 900, so x may run
    // from -1100 to 50.
    const float minX = static_cast<float>(marginX - mapWidth) + position.y * kTiltSine;
    if (position.x > maxX) {
        position.x = maxX;
    }
    // Tested last, so the lower limit wins when the two cross, as happens once the scaled map is
    // more than 150 narrower than the window. The y axis follows the same order.
    if (position.x < minX) {
        position.x = minX;
    }
    const float maxY = window.height - static_cast<float>(marginY) + 50.0f - position.x * kTiltSine;
    // With a height of 700, a map 1500 high and x at 0, y may run from -850 to 150. The tilt
    // enters with the opposite sign to the one used for x.
    const float minY = static_cast<float>(marginY - mapHeight) + 50.0f - position.x * kTiltSine;
    if (position.y > maxY) {
        position.y = maxY;
    }
    if (position.y < minY) {
        position.y = minY;
    }
}

void HexMap::setZoom(float scale, float screenX, float screenY) {
    // A scale of 2 becomes 1.5. NaN passes through both limits unchanged and is stopped by the
    // finite test below.
    const float zoom = std::min(std::max(scale, kSmallestZoom), kLargestZoom);
    // Has to be taken before setScale(), while the node still has the old scale: this is the map
    // point that must stay under the given screen point.
    const GNPoint local = convertToNodeSpace(GNPoint(screenX, screenY));
    const GNPoint v = tilted(GNPoint(zoom * local.x, zoom * local.y));
    // A centre far beyond any screen would put the map past the float range, where nothing brings it back.
    if (!std::isfinite(screenX - v.x) || !std::isfinite(screenY - v.y)) {
        return;
    }
    setScale(zoom);
    // At zoom 1 with local (200, 0) under screen (500, 300), v is about (197, -35) and the map
    // goes to about (303, 335). The limits are not applied here but in the next update().
    setPosition(screenX - v.x, screenY - v.y);
}

MapControlComponent* HexMap::getMapControlComponent() const {
    // Null when no component has this name or the one found is of another class.
    return dynamic_cast<MapControlComponent*>(getComponentByName("MapControlComponent"));
}

void HexMap::pauseRecursive(GNNode* node) {
    if (!node) {
        return;
    }
    node->pauseSchedulerAndActions();
    gannet::GNArray* children = node->getChildren();
    // Counts down with an unsigned index, so the loop tests i before using i - 1. A node without
    // children starts at 0 and skips the loop.
    for (uint32_t i = children ? children->count() : 0; i > 0; --i) {
        pauseRecursive(static_cast<GNNode*>(children->objectAtIndex(i - 1)));
    }
}

void HexMap::resumeRecursive(GNNode* node) {
    if (!node) {
        return;
    }
    // Resumes the whole subtree, including nodes that had been paused on their own before
    // pauseRecursive() was called.
    node->resumeSchedulerAndActions();
    gannet::GNArray* children = node->getChildren();
    for (uint32_t i = children ? children->count() : 0; i > 0; --i) {
        resumeRecursive(static_cast<GNNode*>(children->objectAtIndex(i - 1)));
    }
}

} // namespace kestrelmoor
