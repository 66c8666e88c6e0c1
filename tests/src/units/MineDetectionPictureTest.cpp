/*
 * Draws the map before and during a mine search and checks the result by its pixels. The search is
 * stopped in time at 0.4 seconds, when its outline and first ring are both showing. Counts of
 * reddish pixels and a comparison of two tiles test the colours by themselves, and a stored
 * reference image then covers the picture as a whole.
 */
#include "src/units/DetectMineComponent.h"

#include "src/BackgroundMap/HexTileMesh.h"
#include "src/map/HexTile.h"
#include "src/util/PauseCounters.h"
#include "support/CombatFixture.h"
#include "support/DrawnOnBlack.h"
#include "support/ReferenceImage.h"
#include "support/WindowPixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using kestrelmoor::DetectMineComponent;
using kmtest::TestUnit;

// Pixels whose red stands well above green and blue.
size_t reddish(const std::vector<uint8_t>& rgba) {
    // Red has to lead both other channels by more than 15, so grey or white never counts, while
    // (250, 25, 0) does. The bytes are widened to int before the addition, so 250 + 15 can't wrap
    // around.
    size_t count = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        count += rgba[i] > 20 && rgba[i] > rgba[i + 1] + 15 && rgba[i] > rgba[i + 2] + 15 ? 1 : 0;
    }
    return count;
}

class MineDetectionPictureTest : public kmtest::CombatFixture {
protected:
    static kmtest::Rgba pixelOf(const std::vector<uint8_t>& rgba, kestrelmoor::HexTile* at) {
        // A tile's position is relative to its parent, so the parent does the conversion to window
        // coordinates.
        const gannet::GNPoint centre = at->getParent()->convertToWorldSpace(at->getPosition());
        return kmtest::windowPixelAt(rgba, static_cast<int>(centre.x), static_cast<int>(centre.y));
    }
    void TearDown() override {
        // The test ends while the search is still running, so the input block it took is released
        // here.
        kestrelmoor::resetInputBlock();
        CombatFixture::TearDown();
    }
};

TEST_F(MineDetectionPictureTest, TheAreaAndTheFirstWaveRingAreDrawnInTheirReds) {
    makeCombatMap();
    TestUnit* detector = placeUnit(kDetectorType, me, 4, 4);
    detector->getContext()->setParent(kestrelmoor::getGameContext());
    DetectMineComponent* component = DetectMineComponent::create(detector, 0, "detectMine");
    detector->addComponent(component);
    detector->setDetectMineComponent(component);
    // The baseline for the count further down: any red already in the map must not pass for the
    // search's own.
    const std::vector<uint8_t> before = kmtest::drawnOnBlack(map.get());

    kestrelmoor::TaskData start(124, 0, 0);
    detector->sendTask(&start);
    ASSERT_NE(component->getAreaMesh(), nullptr);
    // The mesh has faded in and the wave's first ring (distance 1, with the unit's own tile) is lit.
    runFor(0.4f);
    const std::vector<uint8_t> mesh = kmtest::drawnOnBlack(component->getAreaMesh());
    EXPECT_GT(reddish(mesh), 200u) << "the area's outline in (250, 25, 0)";
    const std::vector<uint8_t> during = kmtest::drawnOnBlack(map.get());
    // A tile of the lit ring against one of the area's edge: the ring's red flash lies over its range mark.
    const kmtest::Rgba lit = pixelOf(during, tile(5, 4));
    const kmtest::Rgba edge = pixelOf(during, tile(6, 4));
    // Red minus green is compared, not red alone, so a tile that is merely brighter doesn't pass
    // as lit.
    EXPECT_GT(lit[0] - lit[1], edge[0] - edge[1] + 20) << "lit (" << lit[0] << ", " << lit[1] << ", " << lit[2]
                                                        << "), edge (" << edge[0] << ", " << edge[1] << ")";
    EXPECT_GT(reddish(during), reddish(before) + 400u);
    EXPECT_TRUE(kmtest::matchesReference("mine_detection", during, 480, 320, 2));
}

} // namespace
