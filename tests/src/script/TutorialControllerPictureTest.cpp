// The controller hint as drawn: the highlighted button at its place of the diamond, the others plain, and
// nothing left once it has faded out; read back from the real GL context.

#include "src/script/TutorialController.h"

#include "gannet/layers_scenes/GNScene.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "support/DrawnOnBlack.h"
#include "support/MapFixture.h"
#include "support/WindowPixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace kestrelmoor;

namespace {

// Each of the hint's frames gets a placeholder of its own colour, so the colour read back tells
// which frame a button was drawn with. The scene is entered by hand in SetUp, which makes the hint
// a running node whose actions advance with runFor.
class TutorialControllerPictureTest : public kmtest::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        // The hint's art stands in as placeholder hexagons: a grey body, a grass-green magnifier, small
        // bright green buttons and a red highlight.
        gannet::GNSpriteFrameCache* cache = gannet::GNSpriteFrameCache::sharedSpriteFrameCache();
        const struct {
            const char* placeholder;
            const char* frame;
        } looks[] = {{"Occupied", "ControllerTutorial"},
                     {"Grass1", "ControllerMagnify"},
                     {"TileSelectionSupply", "ControllerButton"},
                     {"TileSelectionGoal", "ControllerButtonHighlight"}};
        // Registers the frame found under the placeholder's name a second time under the name the
        // hint asks for. This must come before a hint is created.
        for (const auto& look : looks) {
            cache->addSpriteFrame(cache->spriteFrameByName(look.placeholder), look.frame);
        }
        stage = gannet::GNScene::create();
        stage->onEnter();
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the scene is left, emptied and released while the base fixture
        // is still up.
        stage->onExit();
        stage->removeAllChildrenWithCleanup(true);
        stage.reset();
        MapFixture::TearDown();
    }

    // The window pixel under the centre of the node.
    static kmtest::Rgba pixelUnder(const std::vector<uint8_t>& pixels, gannet::GNNode* node) {
        // Takes the middle in the node's own coordinates and converts it through all its parents,
        // so position, anchor and scale are accounted for. Fractions are cut off: a centre at x
        // 129.6 reads column 129.
        const gannet::GNSize size = node->getContentSize();
        const gannet::GNPoint centre = node->convertToWorldSpace(gannet::GNPoint(size.width / 2, size.height / 2));
        return kmtest::windowPixelAt(pixels, static_cast<int>(centre.x), static_cast<int>(centre.y));
    }
    // Allows 3 steps of rounding in each colour channel and ignores alpha: 252 to 258 passes for
    // 255.
    static bool near(const kmtest::Rgba& pixel, int r, int g, int b) {
        return std::abs(pixel[0] - r) <= 3 && std::abs(pixel[1] - g) <= 3 && std::abs(pixel[2] - b) <= 3;
    }

    gannet::GNRetained<gannet::GNScene> stage;
};

TEST_F(TutorialControllerPictureTest, TheHighlightShowsAtItsPlaceAndAllFadesAway) {
    TutorialController* hint = TutorialController::create();
    ASSERT_NE(hint, nullptr);
    hint->setPosition(gannet::GNPoint(200.0f, 140.0f));
    stage->addChild(hint);
    // Both rounds use the same hint, so the second also shows that the left button's highlight is
    // gone once the top one is asked for.
    for (const int button : {7, 5}) {
        SCOPED_TRACE(button);
        hint->showButton(button, 0.0f);
        runFor(0.6f);
        const std::vector<uint8_t> pixels = kmtest::drawnOnBlack(stage.get());
        gannet::GNArray* diamond = hint->getMagnifier()->getChildren();
        ASSERT_EQ(diamond->count(), 4u);
        for (uint32_t place = 0; place < 4; ++place) {
            auto* sprite = static_cast<gannet::GNNode*>(diamond->objectAtIndex(place));
            const kmtest::Rgba seen = pixelUnder(pixels, sprite);
            // Button numbers start at 5 and places at 0: button 7 belongs to place 2, button 5 to
            // place 0.
            if (static_cast<int>(place) == button - 5) {
                EXPECT_TRUE(near(seen, 255, 40, 40)) << place << ": " << seen[0] << "," << seen[1] << "," << seen[2];
            } else {
                EXPECT_TRUE(near(seen, 40, 255, 40)) << place << ": " << seen[0] << "," << seen[1] << "," << seen[2];
            }
        }
    }
    hint->hide();
    runFor(0.3f);
    EXPECT_EQ(hint->getParent(), nullptr);
    const std::vector<uint8_t> after = kmtest::drawnOnBlack(stage.get());
    EXPECT_TRUE(near(kmtest::windowPixelAt(after, 200, 140), 0, 0, 0));
}

} // namespace
