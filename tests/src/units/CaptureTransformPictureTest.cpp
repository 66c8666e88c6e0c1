// The battle map while a depot is being captured and a unit chooses where its transformation goes: the
// depot blinks at half opacity, the offered tiles show the transformation's sprite frame.
#include "src/units/TransformComponent.h"

#include "gannet/base_nodes/GNNode.h"
#include "src/object/BaseVisualComponent.h"
#include "src/object/Float.h"
#include "src/map/HexTile.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/UnitInteractionTaskData.h"
#include "support/BuildTransformFixture.h"
#include "support/DrawnOnBlack.h"
#include "support/ReferenceImage.h"
#include "support/WindowPixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using kestrelmoor::HexTile;
using kestrelmoor::Unit;

class CaptureTransformPictureTest : public kmtest::BuildTransformFixture {
protected:
    static kmtest::Rgba pixelOf(const std::vector<uint8_t>& rgba, HexTile* at) {
        const gannet::GNPoint centre = at->getParent()->convertToWorldSpace(at->getPosition());
        return kmtest::windowPixelAt(rgba, static_cast<int>(centre.x), static_cast<int>(centre.y));
    }
};

TEST_F(CaptureTransformPictureTest, TheDepotBlinksMidCaptureAndTheTransformationTilesShowItsSprite) {
    Unit* soldier = spawn(kSoldierType, me, 1, 1);
    Unit* depot = spawn(kDepotType, enemy, 2, 1);
    Unit* truck = spawn(kTruckType, me, 5, 3);
    for (Unit* unit : {soldier, depot, truck}) {
        unit->setHiddenByFog(false, 0.0f);
    }
    // Without action points left the bunker can only go on one of the six tiles around the truck.
    truck->setActionPoints(0);
    kestrelmoor::TaskData on(kestrelmoor::kButtonOnTask, kestrelmoor::TransformComponent::kModeBase + 2, 0);
    truck->sendTask(&on);
    ASSERT_EQ(truck->getTransformComponent(2)->getMarkedTiles().size(), 6u);
    kestrelmoor::getGameContext()->setObject("animation.speed", kestrelmoor::Float::create(1.0f));
    kestrelmoor::UnitInteractionTaskData capture(kestrelmoor::kCaptureTask, soldier, depot);
    soldier->sendTask(&capture);
    runFor(0.5f);
    ASSERT_NE(depot->getDrawable(), nullptr);
    gannet::GNNodeRGBA* look = depot->getDrawable()->getMainNode();
    ASSERT_NE(look, nullptr);
    EXPECT_NEAR(look->getOpacity(), 128, 12) << "half way through the blink";

    const std::vector<uint8_t> during = kmtest::drawnOnBlack(map.get());
    // "SpawnEntrance" is (200, 0, 255), a preview at half opacity; a tile two steps away is not offered.
    const kmtest::Rgba offered = pixelOf(during, tile(6, 3));
    const kmtest::Rgba away = pixelOf(during, tile(7, 3));
    EXPECT_GT(offered[2], away[2] + 30) << "blue " << offered[2] << " against " << away[2];
    EXPECT_GT(offered[0], away[0] + 20) << "red " << offered[0] << " against " << away[0];
    EXPECT_GT(offered[2], offered[0]);
    // The depot ("iconLandActive", (255, 255, 0)) at half the green of the soldier ("RadarDetected1",
    // (0, 255, 0)) drawn at full opacity.
    const kmtest::Rgba blinking = pixelOf(during, tile(2, 1));
    const kmtest::Rgba steady = pixelOf(during, tile(1, 1));
    EXPECT_NEAR(static_cast<double>(blinking[1]) / steady[1], 0.5, 0.1)
        << "green " << blinking[1] << " against " << steady[1];
    EXPECT_TRUE(kmtest::matchesReference("capture_transform", during, 480, 320, 2));
    kestrelmoor::getGameContext()->setObject("animation.speed", kestrelmoor::Float::create(0.0f));
    runFor(1.0f);
}

} // namespace
