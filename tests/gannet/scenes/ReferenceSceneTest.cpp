// A small scene of every kind of textured node, drawn headless and compared with a stored picture.

#include "gannet/base/GNDirector.h"
#include "gannet/label_nodes/GNLabelAtlas.h"
#include "gannet/layers_scenes/GNLayerGradient.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/scenes/SceneReferenceFixture.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteBatchNode.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/textures/GNTextureCache.h"
#include "support/ReferenceImage.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using namespace gannet;

namespace {

using Pixel = std::array<uint8_t, 4>;

// A 64 x 32 sheet: "quads.png" (32 x 32, one colour per quarter) at the left, "bar.png" stored turned by
// 90 degrees in the 16 x 32 next to it (white and magenta halves, a cyan edge), and an orange and teal
// checker of 16 x 16 cells in the rest that the character map uses.
std::vector<uint8_t> sheetPixels() {
    // Rows run from the top, four bytes a pixel, so the result is 64 * 32 * 4 = 8192 bytes, which
    // writeSheet hands over as raw data.
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            Pixel p{0, 0, 0, 255};
            if (x < 32) {
                const bool top = y < 16;
                const bool left = x < 16;
                p = top ? (left ? Pixel{255, 0, 0, 255} : Pixel{0, 255, 0, 255})
                        : (left ? Pixel{0, 0, 255, 255} : Pixel{255, 255, 0, 255});
            } else if (x < 48) {
                // The halves split the strip left from right and the cyan rows mark its top end,
                // so each wrong turn or mirroring of the bar gives a different picture.
                p = y < 4 ? Pixel{0, 255, 255, 255} : (x < 40 ? Pixel{255, 255, 255, 255} : Pixel{255, 0, 255, 255});
            } else {
                // The squares are 8 pixels wide: at (48, 0) the sum is 6 + 0, even, so orange; at
                // (56, 0) it is 7 + 0, odd, so teal. A 16 x 16 cell therefore holds two of each.
                p = ((x / 8 + y / 8) % 2 == 0) ? Pixel{255, 140, 0, 255} : Pixel{0, 128, 128, 255};
            }
            pixels.insert(pixels.end(), p.begin(), p.end());
        }
    }
    return pixels;
}

class ReferenceSceneTest : public kmtest::SceneReferenceFixture {
protected:
    void SetUp() override {
        SceneReferenceFixture::SetUp();
        writeSheet();
    }

    // A failed ASSERT leaves only this function, but because SetUp calls it, GoogleTest then skips
    // the test body and no scene is built from missing frames.
    void writeSheet() {
        const std::vector<uint8_t> pixels = sheetPixels();
        auto* image = new GNImage();
        ASSERT_TRUE(image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()), GNImage::kFmtRawData,
                                             64, 32, 8));
        ASSERT_TRUE(image->saveToFile(folders.addResource("sheet.png", "").c_str(), false));
        image->release();
        // The frame names look like files but are keys into sheet.png. The bar's frame gives its
        // upright size, 32 x 16, at (32, 0), while the sheet holds it 16 wide and 32 tall; the
        // rotated flag reconciles the two, so size and flag must change together.
        writeText("sheet.plist",
                  plist("<key>frames</key><dict>"
                        "<key>quads.png</key><dict><key>frame</key><string>{{0,0},{32,32}}</string>"
                        "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                        "<key>sourceSize</key><string>{32,32}</string></dict>"
                        "<key>bar.png</key><dict><key>frame</key><string>{{32,0},{32,16}}</string>"
                        "<key>offset</key><string>{0,0}</string><key>rotated</key><true/>"
                        "<key>sourceSize</key><string>{32,16}</string></dict>"
                        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                        "<key>textureFileName</key><string>sheet.png</string></dict>"));
        GNSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheet.plist");
    }

    // GoogleTest's ASSERT macros need a function that returns void, so a missing frame is reported
    // with EXPECT, along with its key, and null is returned.
    static GNSprite* sprite(const char* frame, float x, float y) {
        GNSprite* s = GNSprite::createWithSpriteFrameName(frame);
        EXPECT_NE(s, nullptr) << frame;
        if (s) {
            s->setPosition(GNPoint(x, y));
        }
        return s;
    }

    GNScene* buildScene() {
        GNScene* scene = GNScene::create();
        scene->addChild(GNLayerGradient::create(gnColor4B{40, 40, 90, 255}, gnColor4B{10, 10, 30, 255}));

        // Self-rendered sprites along the top.
        scene->addChild(sprite("quads.png", 40, 270));
        GNSprite* flippedX = sprite("quads.png", 100, 270);
        flippedX->setFlipX(true);
        scene->addChild(flippedX);
        GNSprite* flippedY = sprite("quads.png", 160, 270);
        flippedY->setFlipY(true);
        scene->addChild(flippedY);
        GNSprite* turned = sprite("quads.png", 220, 270);
        turned->setRotation(30);
        scene->addChild(turned);
        GNSprite* tinted = sprite("quads.png", 280, 270);
        tinted->setColor(gnColor3B{255, 128, 0});
        scene->addChild(tinted);
        GNSprite* halfClear = sprite("quads.png", 340, 270);
        halfClear->setOpacity(128);
        scene->addChild(halfClear);
        GNSprite* bar = sprite("bar.png", 420, 270);
        bar->setScale(1.5f);
        scene->addChild(bar);

        // One batch of overlapping sprites added out of z order, one with children on both sides.
        GNSpriteBatchNode* batch =
            GNSpriteBatchNode::createWithTexture(GNTextureCache::sharedTextureCache()->addImage("sheet.png"));
        GNSprite* back = sprite("quads.png", 90, 160);
        GNSprite* middle = sprite("bar.png", 110, 150);
        GNSprite* front = sprite("quads.png", 130, 140);
        // Each sprite is shifted by 20 and 10 points from the one below it, less than the sprites
        // measure, so neighbours overlap. Drawing them in the order added (2, 0, 1) instead of 0,
        // 1, 2 would change the picture.
        batch->addChild(front, 2);
        batch->addChild(back, 0);
        batch->addChild(middle, 1);
        GNSprite* parent = sprite("quads.png", 260, 150);
        parent->setScale(2.0f);
        parent->setRotation(-20);
        GNSprite* below = sprite("bar.png", 0, 32);
        GNSprite* above = sprite("quads.png", 32, 0);
        // Under a parent scaled by 2.0 this comes out at 0.5 * 2.0 = 1, its stored size.
        above->setScale(0.5f);
        above->setFlipX(true);
        // A negative order puts the child beneath its parent and a positive one above it, though
        // all three belong to one batch.
        parent->addChild(below, -1);
        parent->addChild(above, 1);
        batch->addChild(parent);
        // Adds nothing to the picture; a batch that ignored visibility would show a quad here.
        GNSprite* hidden = sprite("quads.png", 400, 150);
        hidden->setVisible(false);
        batch->addChild(hidden);
        scene->addChild(batch);

        // A character map over the checker cells of the sheet: cells 'A'.. follow the sheet's 16 x 16 grid.
        GNLabelAtlas* label = GNLabelAtlas::create("CDGHCDGH", "sheet.png", 16, 16, 'A');
        // The sheet is 64 / 16 = 4 cells wide, so 'D' is index 3, the last cell of the first row
        // at x = 48, and 'G' is index 6, column 2 of the second row. Eight characters at scale 2
        // span 8 * 16 * 2 = 256 points.
        EXPECT_NE(label, nullptr);
        if (label) {
            label->setPosition(GNPoint(40, 40));
            label->setScale(2.0f);
            scene->addChild(label);
        }
        return scene;
    }
};

TEST_F(ReferenceSceneTest, DrawsLikeTheStoredPicture) {
    // The width and height given to the comparison have to be those of the fixture's view.
    const std::vector<uint8_t> pixels = drawn(buildScene());
    EXPECT_TRUE(kmtest::matchesReference("reference_scene", pixels, 480, 320, 2));
}

} // namespace
