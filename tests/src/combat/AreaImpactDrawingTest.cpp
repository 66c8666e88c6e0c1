// The seven frame-animation impacts of an area attack, drawn with real GL and read back frame by frame: each
// shows on the aimed tile or one of its neighbours, in the order of their start delays.
#include "src/combat/UnitAttack.h"

#include "gannet/base/GNArray.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteBatchNode.h"
#include "src/rules/HexGrid.h"
#include "support/CombatFixture.h"
#include "support/DrawnOnBlack.h"
#include "support/SolidFrame.h"
#include "support/WindowPixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using kmtest::TestUnit;

class AreaImpactDrawingTest : public kmtest::CombatFixture {
protected:
    // After the combat types: a mortar whose area impacts are the frame animation "shell".
    static constexpr int32_t kShellMortarType = kCombatTypeCount;

    void SetUp() override {
        CombatFixture::SetUp();
        types = kCombatTypes;
        types.replace(types.rfind(']'), 1, R"(,
          {"key": "shellMortar", "unitCategory": 0, "footprintSize": 1, "sightRange": 3, "maxHealth": 100,
           "components": [{"kind": "attack", "baseDamage": 8, "maxRange": 3, "minRange": 1, "attackValue2": 5,
                           "attackValue3": 1, "isAreaAttack": true, "isDirectFire": false,
                           "areaEffectText1": "shell", "damageFactors": {"UNIT_CAT_LAND": 1}}]}])");
        makeCombatMap(std::vector<std::string>(8, "0 0 0 0 0 0 0 0 0 0"), types.c_str());
        // Four frames of one solid orange texture, cached before the attack loads its impacts as the level's
        // animation table does.
        ASSERT_TRUE(kmtest::addSolidFrame("shellSolid", 12, 12, 255, 160, 0));
        gannet::GNSpriteFrameCache* frames = gannet::GNSpriteFrameCache::sharedSpriteFrameCache();
        gannet::GNTexture2D* texture = frames->spriteFrameByName("shellSolid")->getTexture();
        gannet::GNArray* list = gannet::GNArray::create();
        for (int32_t i = 0; i < 4; ++i) {
            list->addObject(gannet::GNSpriteFrame::createWithTexture(texture, gannet::GNRect(0, 0, 12, 12)));
        }
        gannet::GNAnimationCache::sharedAnimationCache()->addAnimation(
            gannet::GNAnimation::createWithSpriteFrames(list, 0.1f), "shell");
    }

    std::string types;
};

TEST_F(AreaImpactDrawingTest, TheSevenImpactsShowOnTheAimedTileAndItsNeighboursInTheirOrder) {
    kestrelmoor::getGameContext()->setObject("animation.speed", kestrelmoor::Float::create(1.0f));
    TestUnit* mortar = armedUnit(kShellMortarType, me, 1, 3);
    mortar->getContext()->setParent(kestrelmoor::getGameContext());
    auto* shelling = static_cast<kestrelmoor::UnitAttack*>(attackOf(mortar, 0));
    gannet::GNSpriteBatchNode* batch = shelling->getAreaImpactBatch();
    ASSERT_NE(batch, nullptr);
    ASSERT_EQ(batch->getChildrenCount(), 7u);

    attack(mortar, nullptr, 4, 3);
    // Without fire the impacts start within the attack's first steps.
    for (int32_t frame = 0; frame < 5 && !batch->getParent(); ++frame) {
        runFor(1.0f / 60.0f);
    }
    ASSERT_EQ(batch->getParent(), map.get()) << "the impacts stand on the map at the aimed tile";
    // Only the impacts are drawn: the map's other children are hidden.
    gannet::GNArray* children = map->getChildren();
    for (uint32_t i = 0; i < children->count(); ++i) {
        auto* child = static_cast<gannet::GNNode*>(children->objectAtIndex(i));
        child->setVisible(child == batch);
    }
    // Each impact's middle in the window, and the tile under it.
    std::vector<gannet::GNPoint> spots;
    std::set<std::pair<int32_t, int32_t>> tiles;
    for (uint32_t i = 0; i < 7; ++i) {
        auto* sprite = static_cast<gannet::GNSprite*>(batch->getChildren()->objectAtIndex(i));
        const gannet::GNSize size = sprite->getContentSize();
        spots.push_back(sprite->convertToWorldSpace(gannet::GNPoint(size.width / 2, size.height / 2)));
        ASSERT_TRUE(spots.back().x > 0 && spots.back().x < 480 && spots.back().y > 0 && spots.back().y < 320) << i;
        const gannet::GNPoint place = map->getMapPositionAt(batch->getPositionX() + sprite->getPositionX(),
                                                            batch->getPositionY() + sprite->getPositionY());
        tiles.emplace(static_cast<int32_t>(std::lround(place.x)), static_cast<int32_t>(std::lround(place.y)));
    }
    for (const auto& [column, row] : tiles) {
        if (column != 4 || row != 3) {
            EXPECT_EQ(kestrelmoor::getHexDistance(4, 3, column, row), 1) << column << "," << row;
        }
    }
    EXPECT_EQ(tiles.size(), 7u) << "one impact on each tile";

    // Frame by frame, the first frame on which each impact's spot is drawn.
    std::vector<int32_t> firstFrame(7, -1);
    for (int32_t frame = 0; frame < 75; ++frame) {
        const std::vector<uint8_t> pixels = kmtest::drawnOnBlack(map.get());
        for (size_t i = 0; i < 7; ++i) {
            const auto pixel = kmtest::windowPixelAt(pixels, static_cast<int>(spots[i].x), static_cast<int>(spots[i].y));
            const bool drawn = pixel[0] + pixel[1] + pixel[2] > 60;
            if (drawn && firstFrame[i] < 0) {
                firstFrame[i] = frame;
            }
            if (!drawn) {
                EXPECT_LT(firstFrame[i], 0) << "impact " << i << " stays once shown (frame " << frame << ")";
            }
        }
        runFor(1.0f / 60.0f);
    }
    std::vector<int32_t> order = {0, 1, 2, 3, 4, 5, 6};
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return firstFrame[a] < firstFrame[b]; });
    EXPECT_EQ(order, (std::vector<int32_t>{5, 3, 1, 0, 2, 4, 6}));
    for (size_t i = 0; i < 7; ++i) {
        // Shown at 0.5 s +- i / 14 s, within a frame.
        const float delay = kestrelmoor::UnitAttack::impactStartDelay(static_cast<int32_t>(i));
        EXPECT_NEAR(static_cast<float>(firstFrame[i]) / 60.0f, delay, 2.5f / 60.0f) << i;
    }
}

} // namespace
