/*
 * Runs the end scene's sliding background in a real scene and checks where its pieces stand after
 * closing and opening. The fixture puts the layer in a scene, makes that the director's running
 * scene and steps frames, since the pieces move only as time passes. Callbacks are bracketed
 * between two frame counts rather than tied to one exact frame.
 */
#include "src/menus/EndSceneBackgroundLayer.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/layers_scenes/GNScene.h"
#include "src/menus/MenuBackground.h"
#include "support/BattleFixture.h"
#include "support/EndSceneKit.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace kestrelmoor;

namespace {

// Height at which the upper and lower pieces meet; the places expected below are derived from it.
constexpr float kSplit = 110.0f;

class EndSceneBackgroundLayerTest : public kmtest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // A fixed seed keeps rand() the same from run to run.
        std::srand(11);
        kmtest::addSizedFrame("LSmenuHeader", 480.0f, 40.0f);
        kmtest::addSizedFrame("LSmenuHeaderTexture", 64.0f, 40.0f);
        scene = gannet::GNScene::create();
        layer = EndSceneBackgroundLayer::create(kSplit);
        scene->addChild(layer.get());
        gannet::GNDirector::sharedDirector()->runWithScene(scene.get());
        runFrames(1);
        window = gannet::GNDirector::sharedDirector()->getWinSize();
        // The side pieces' closed places depend on this width, so it is read from the layer
        // instead of being written here as a number.
        upperWidth = layer->getUpperPiece()->getContentSize().width;
    }
    void TearDown() override {
        layer.reset();
        scene.reset();
        BattleFixture::TearDown();
    }
    void addSceneFrames() override { kmtest::addEndSceneFrames(); }

    // The upper and lower pieces rest 1 and 2 below the split, at 109 and 108. The side pieces are
    // centred on the upper piece's edges, half its width from the middle.
    void expectClosed() const {
        const struct {
            const char* name;
            gannet::GNSprite* piece;
            gannet::GNPoint place;
        } pieces[] = {
            {"upper", layer->getUpperPiece(), {window.width / 2.0f, kSplit - 1.0f}},
            {"lower", layer->getLowerPiece(), {window.width / 2.0f, kSplit - 2.0f}},
            {"left", layer->getLeftPiece(), {window.width / 2.0f - upperWidth / 2.0f, window.height / 2.0f}},
            {"right", layer->getRightPiece(), {window.width / 2.0f + upperWidth / 2.0f, window.height / 2.0f}},
            {"header", layer->getHeader(), {window.width / 2.0f, window.height - 40.0f}},
        };
        for (const auto& piece : pieces) {
            EXPECT_FLOAT_EQ(piece.piece->getPositionX(), piece.place.x) << piece.name;
            EXPECT_FLOAT_EQ(piece.piece->getPositionY(), piece.place.y) << piece.name;
        }
    }

    gannet::GNRetained<gannet::GNScene> scene;
    gannet::GNRetained<EndSceneBackgroundLayer> layer;
    gannet::GNSize window;
    float upperWidth = 0.0f;
};

TEST_F(EndSceneBackgroundLayerTest, ClosingEndsWithAVerticalShakeAndThePiecesAtTheirClosedPlaces) {
    EXPECT_FLOAT_EQ(layer->getUpperPiece()->getPositionY(), window.height + kSplit) << "open at creation";
    int calls = 0;
    layer->closePanels([&calls] { ++calls; });
    // The callback must come in frames 21 to 26, and the shake must already be running by then.
    runFrames(20);
    EXPECT_EQ(calls, 0);
    runFrames(6);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(layer->isShaking());
    const float leftX = layer->getLeftPiece()->getPositionX();
    // A second shake while one runs is ignored: the horizontal axis stays still.
    layer->startHorizontalShake();
    for (int frame = 0; frame < 6; ++frame) {
        runFrames(1);
        EXPECT_FLOAT_EQ(layer->getLeftPiece()->getPositionX(), leftX);
    }
    // The shake has to put the pieces back exactly: an offset left over from its last frame would
    // fail expectClosed.
    runFrames(10);
    EXPECT_FALSE(layer->isShaking());
    expectClosed();
    EXPECT_EQ(calls, 1);
}

TEST_F(EndSceneBackgroundLayerTest, WithoutACallbackThePanelsOnlyMove) {
    layer->closePanels();
    runFrames(40);
    expectClosed();
    layer->openPanels();
    runFrames(30);
    // Opening returns the upper piece to the height it had at creation, and the side pieces end
    // centred on the window's edges.
    EXPECT_FLOAT_EQ(layer->getUpperPiece()->getPositionY(), kSplit + window.height);
    EXPECT_FLOAT_EQ(layer->getLowerPiece()->getPositionY(), kSplit - window.height - 2.0f);
    EXPECT_FLOAT_EQ(layer->getLeftPiece()->getPositionX(), 0.0f);
    EXPECT_FLOAT_EQ(layer->getRightPiece()->getPositionX(), window.width);
}

TEST_F(EndSceneBackgroundLayerTest, OpeningUncoversAMenuBackdropAndCallsBackWhenTheLowerPieceHasLeft) {
    layer->closePanels();
    runFrames(40);
    int calls = 0;
    layer->openPanels([&calls] { ++calls; });
    // The backdrop is looked for before another frame runs, so openPanels itself must add it, not
    // a later step of the animation.
    bool backdrop = false;
    for (gannet::GNObject* child : *layer->getChildren()) {
        backdrop = backdrop || dynamic_cast<MenuBackground*>(child) != nullptr;
    }
    EXPECT_TRUE(backdrop);
    runFrames(20);
    EXPECT_EQ(calls, 0);
    runFrames(6);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(layer->getLowerPiece()->getPositionY(), kSplit - window.height - 2.0f);
}

} // namespace
