// The kit as the engine draws it: every packed page of both resolution sets, the menu backdrop, and the
// sample map's tile layers laid out the way the hex map lays them (frames centred on their tiles, the map
// turned by 10 degrees), and the sample level as the battle map itself draws it, each compared with a stored
// picture.
#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNRetained.h"
#include "gannet/layers_scenes/GNLayerColor.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/textures/GNTexture2D.h"
#include "gannet/textures/GNTextureCache.h"
#include "service/graphics/GNSpineAtlas.h"
#include "service/graphics/GNSpineSkeletonData.h"
#include "service/graphics/GNSpineSkeletonNode.h"
#include "service/graphics/PolygonBatchNode.h"
#include "service/graphics/SpriteSheetLoader.h"
#include "src/app/GameLayerReset.h"
#include "src/util/ResourceManager.h"
#include "src/menus/SpriteSheets.h"
#include "src/audio/SoundSystem.h"
#include "src/level/LevelData.h"
#include "src/level/LevelLayer.h"
#include "src/level/TileNameGrid.h"
#include "src/map/FogOfWarLayer.h"
#include "src/map/FogOfWarTile.h"
#include "src/map/HexMap.h"
#include "src/object/Context.h"
#include "src/players/HumanPlayer.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "support/DrawnOnBlack.h"
#include "support/ReferenceImage.h"
#include "src/kit/KitFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace gannet;
using kmtest::KitFixture;

namespace {

class KitPictureTest : public KitFixture {};

// The game's tables, units and shared objects, empty when made and when gone: nothing of a battle reaches
// the next test.
struct BattleStateReset {
    BattleStateReset() { clear(); }
    ~BattleStateReset() { clear(); }
    static void clear() {
        kestrelmoor::resetGameLayer();
        kestrelmoor::LevelData::resetAllTablesForTesting();
    }
};

std::vector<std::string> pageImages(const std::string& folder) {
    std::vector<std::string> pages;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KM_RESOURCE_KIT_DIR) + "/" + folder)) {
        if (entry.path().extension() == ".plist") {
            pages.push_back(entry.path().parent_path().string() + "/" + entry.path().stem().string() + ".png");
        }
    }
    std::sort(pages.begin(), pages.end());
    return pages;
}

TEST_F(KitPictureTest, EveryPackedPageDrawsLikeTheStoredContactSheets) {
    const struct {
        const kmtest::ResolutionSet* set;
        const char* folder;
        const char* picture;
    } sets[] = {
        {&kmtest::lowResolutionSet(), "gfx", "kit_pages_low"},
        {&kmtest::highResolutionSet(), "gfx-hd/gfx", "kit_pages_high"},
    };
    for (const auto& test : sets) {
        SCOPED_TRACE(test.picture);
        useResolutionSet(*test.set);
        const std::vector<std::string> pages = pageImages(test.folder);
        ASSERT_GE(pages.size(), 15u);
        // A grey ground, so that white and dark drawings both show; six pages a row.
        GNScene* scene = GNScene::create();
        scene->addChild(GNLayerColor::create(gnColor4B{96, 96, 96, 255}, 480, 320));
        const float cellWidth = 80;
        const float cellHeight = 320.0f / static_cast<float>((pages.size() + 5) / 6);
        for (size_t i = 0; i < pages.size(); ++i) {
            GNTexture2D* texture = GNTextureCache::sharedTextureCache()->addImage(pages[i].c_str());
            ASSERT_NE(texture, nullptr) << pages[i];
            GNSprite* page = GNSprite::createWithTexture(texture);
            const GNSize size = page->getContentSize();
            page->setAnchorPoint(GNPoint(0, 0));
            page->setScale(std::min((cellWidth - 4) / size.width, (cellHeight - 4) / size.height));
            page->setPosition(GNPoint(static_cast<float>(i % 6) * cellWidth + 2,
                                      320 - static_cast<float>(i / 6 + 1) * cellHeight + 2));
            scene->addChild(page);
        }
        const std::vector<uint8_t> pixels = kmtest::drawnOnBlack(scene);
        EXPECT_TRUE(kmtest::matchesReference(test.picture, pixels, 480, 320, 2));
    }
}

TEST_F(KitPictureTest, TheMenuBackdropDrawsLikeTheStoredPicture) {
    // As the menu background lays it out, a little way into its animations: the artwork stretched over
    // the window from the top, every skeleton at half scale at the window's centre, six rows of waves.
    useResolutionSet(kmtest::highResolutionSet());
    ASSERT_TRUE(mvutil::loadSpriteSheet("gfx/artwork", 0));
    spine::GNSpineAtlas* atlas = spine::GNSpineAtlas::create("gfx/artwork.txt");
    ASSERT_NE(atlas, nullptr);
    GNScene* scene = GNScene::create();
    GNSprite* artwork = GNSprite::createWithSpriteFrameName("artworkBackground1");
    ASSERT_NE(artwork, nullptr);
    artwork->setScaleX(1.5f * 480 / artwork->getContentSize().width);
    artwork->setAnchorPoint(GNPoint(0.5f, 1));
    artwork->setPosition(GNPoint(240, 320));
    scene->addChild(artwork, -100);
    const struct {
        const char* file;
        const char* animation;
        int z;
        float time;
    } layers[] = {
        {"Clouds.json", "Clouds", -98, 4},      {"Reflection1.json", "Reflection1", -97, 1},
        {"Reflection2.json", "Reflection2", -97, 2}, {"Planes1.json", "Planes1", -96, 2},
        {"Planes2.json", "Planes2", -96, 3},    {"Ship1.json", "Fire1", -94, 0.1f},
        {"Ship2.json", "Ship2", -94, 1},        {"WaterImpact.json", "WaterImpact", -94, 0.4f},
    };
    std::vector<std::pair<const char*, float>> waves;
    for (int row = 1; row <= 6; ++row) {
        for (const char* animation : {"Waves", "WavesLeft", "WavesRight"}) {
            waves.emplace_back(animation, 0.5f * static_cast<float>(row));
        }
    }
    auto addSkeleton = [&](const char* file, const char* animation, int z, float time) {
        spine::GNSpineSkeletonData* data = spine::GNSpineSkeletonData::create((std::string("gfx/") + file).c_str(), atlas);
        ASSERT_NE(data, nullptr) << file;
        spine::GNSpineSkeletonNode* node = spine::GNSpineSkeletonNode::create(data);
        ASSERT_NE(node, nullptr) << file;
        node->setAnchorPoint(GNPoint(0.5f, 0));
        node->setScale(0.5f);
        node->setPosition(GNPoint(240, 160));
        node->setAnimation(animation, true);
        node->update(time);
        scene->addChild(node, z);
    };
    for (const auto& layer : layers) {
        addSkeleton(layer.file, layer.animation, layer.z, layer.time);
    }
    for (const auto& wave : waves) {
        addSkeleton("Water.json", wave.first, -96, wave.second);
    }
    const std::vector<uint8_t> pixels = kmtest::drawnOnBlack(scene);
    EXPECT_TRUE(kmtest::matchesReference("kit_backdrop", pixels, 480, 320, 2));
}

TEST_F(KitPictureTest, TheSampleMapsTileLayersDrawLikeTheStoredPicture) {
    useResolutionSet(kmtest::highResolutionSet());
    // As a battle loads it: the tile sheet filtered to the nearest pixel.
    GNTexture2D* tiles = GNTextureCache::sharedTextureCache()->addImage("gfx/tileset.png");
    ASSERT_NE(tiles, nullptr);
    tiles->setAliasTexParameters();
    ASSERT_TRUE(mvutil::loadSpriteSheet("gfx/tileset", tiles, 0));
    kestrelmoor::LevelData::resetAllTablesForTesting();
    kestrelmoor::LevelData::loadLevelFile();
    const kestrelmoor::LevelData* level = kestrelmoor::LevelData::getLevelById(101);
    ASSERT_NE(level, nullptr);

    GNSpriteFrameCache* frames = GNSpriteFrameCache::sharedSpriteFrameCache();
    const GNSize grass = frames->spriteFrameByName("Grass1")->getOriginalSize();
    const kmtest::HexMetrics metrics = kmtest::hexMetricsOfFrame(grass.width, grass.height);
    GNNode* map = GNNode::create();
    int layersDrawn = 0;
    for (const auto& layer : level->getLayers()) {
        const kestrelmoor::TileNameGrid* grid = layer->getTileNames();
        if (!grid) {
            continue;
        }
        // Column by column; the layer's first drawn frame chooses its texture.
        mvutil::PolygonBatchNode* batch = nullptr;
        for (int column = 0; column < grid->getColumnCount(); ++column) {
            for (int row = 0; row < grid->getRowCount(); ++row) {
                const std::string& name = grid->getName(column, row);
                GNSpriteFrame* frame = name.size() < 2 ? nullptr : frames->spriteFrameByName(name.c_str());
                if (!frame) {
                    continue;
                }
                if (!batch) {
                    batch = mvutil::PolygonBatchNode::create(frame->getTexture());
                }
                const float x = static_cast<float>(column) * metrics.columnWidth +
                                static_cast<float>(row & 1) * metrics.columnWidth * 0.5f;
                const float y = static_cast<float>(row) * metrics.rowSpacing;
                batch->addSpriteFrame(frame, GNPoint(x - frame->getOriginalSize().width / 2,
                                                     y - frame->getOriginalSize().height / 2));
            }
        }
        if (batch) {
            map->addChild(batch);
            ++layersDrawn;
        }
    }
    EXPECT_EQ(layersDrawn, 5) << "terrain and four beach layers";
    map->setRotation(10);
    map->setScale(0.3f);
    map->setPosition(GNPoint(78, 92));
    GNScene* scene = GNScene::create();
    scene->addChild(map);
    const std::vector<uint8_t> pixels = kmtest::drawnOnBlack(scene);
    EXPECT_TRUE(kmtest::matchesReference("kit_map", pixels, 480, 320, 2));
    kestrelmoor::LevelData::resetAllTablesForTesting();
}

TEST_F(KitPictureTest, TheBattleMapDrawsTheSampleLevelLikeTheStoredPicture) {
    // The battle as its loading scene and the battle scene build it: the battle's sheets, the tables in
    // loading order, the level's sides, the map, then the level's units from the unit factory.
    useResolutionSet(kmtest::highResolutionSet());
    for (const kestrelmoor::SpriteSheetEntry& sheet : kestrelmoor::getBattleSpriteSheets(2)) {
        ASSERT_TRUE(kestrelmoor::loadSpriteSheetEntry(sheet)) << sheet.name;
    }
    const BattleStateReset reset;
    kestrelmoor::LevelData::loadLevelFile();
    kestrelmoor::LevelData::loadTileFile();
    kestrelmoor::LevelData::loadUnitFile();
    kestrelmoor::LevelData::loadAnimationFile();
    const kestrelmoor::LevelData* level = kestrelmoor::LevelData::getLevelById(101);
    ASSERT_NE(level, nullptr);
    GNArray* players = GNArray::create();
    for (size_t i = 0; i < level->getPlayers().size(); ++i) {
        const kestrelmoor::PlayerSetup& side = level->getPlayers()[i];
        players->addObject(kestrelmoor::HumanPlayer::create(side.factionId, static_cast<int32_t>(i), 0,
                                                            side.playerValue1, side.playerValue2, false));
    }
    kestrelmoor::getGameContext()->setObject("player.list", players);
    kestrelmoor::getGameContext()->setObject("active.player", players->objectAtIndex(0));

    GNRetained<GNScene> scene = GNScene::create();
    GNRetained<kestrelmoor::HexMap> map = kestrelmoor::HexMap::create(101, kestrelmoor::getGameContext());
    ASSERT_NE(map.get(), nullptr);
    scene->addChild(map);
    scene->onEnter();
    for (const kestrelmoor::UnitPlacement& placement : level->getUnitPlacements()) {
        EXPECT_NE(kestrelmoor::UnitFactory::sharedInstance()->spawnUnit(
                      placement.unitId, placement.templateId, placement.ownerIndex, placement.column,
                      placement.row, placement.squadId, &placement),
                  nullptr)
            << placement.unitId;
    }
    EXPECT_EQ(kestrelmoor::Unit::getUnitRegistry().size(), 12u);
    // The fog drifts in the kit's shader, the one the resource manager keeps; what lies under the fog is
    // the picture.
    EXPECT_NE(map->getFogLayer()->getFogProgram(), nullptr);
    EXPECT_EQ(map->getFogLayer()->getFogProgram(),
              kestrelmoor::ResourceManager::sharedInstance()->getShaderProgram("fog_of_war"));
    map->getFogLayer()->setVisible(false);
    // Where the tile layers' picture has the map.
    map->setScale(0.3f);
    map->setPosition(GNPoint(78, 92));
    const std::vector<uint8_t> pixels = kmtest::drawnOnBlack(scene.get());
    EXPECT_TRUE(kmtest::matchesReference("kit_hexmap", pixels, 480, 320, 2));

    scene->onExit();
    scene->removeAllChildrenWithCleanup(true);
    map->cleanup();
    map.reset();
    scene.reset();
    // The map and its units go while the objects they registered with still exist.
    GNPoolManager::sharedPoolManager()->pop();
    GNPoolManager::sharedPoolManager()->push();
}

} // namespace
