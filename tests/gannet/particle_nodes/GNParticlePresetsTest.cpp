// The built-in particle presets and their spot texture.

#include "gannet/particle_nodes/GNParticleExplosion.h"
#include "gannet/particle_nodes/GNParticleFire.h"
#include "gannet/particle_nodes/GNParticleFireworks.h"
#include "gannet/particle_nodes/GNParticleFlower.h"
#include "gannet/particle_nodes/GNParticleGalaxy.h"
#include "gannet/particle_nodes/GNParticleMeteor.h"
#include "gannet/particle_nodes/GNParticleRain.h"
#include "gannet/particle_nodes/GNParticleSmoke.h"
#include "gannet/particle_nodes/GNParticleSnow.h"
#include "gannet/particle_nodes/GNParticleSpiral.h"
#include "gannet/particle_nodes/GNParticleSun.h"

#include "gannet/base/GNDirector.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/particle_nodes/GNParticleSpotImage.h"
#include "gannet/particle_nodes/ParticleFixture.h"
#include "gannet/support/GNImage.h"
#include "gannet/textures/GNTextureCache.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "support/ReferenceImage.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

using namespace gannet;

namespace {

using GNParticlePresetsTest = kmtest::ParticleFixture;

} // namespace

TEST_F(GNParticlePresetsTest, SpotTextureIsASoftWhiteDisc) {
    // Made with new, so the test owns the image and releases it at the end.
    auto* image = new GNImage();
    ASSERT_TRUE(image->initWithImageData(kGNParticleSpotImagePNG, static_cast<int>(kGNParticleSpotImagePNGSize),
                                         GNImage::kFmtPng, 0, 0, 8));
    EXPECT_EQ(image->getWidth(), 32);
    EXPECT_EQ(image->getHeight(), 32);
    // Alpha is the last of four bytes. For (15, 16) the index is (16 * 32 + 15) * 4 + 3 = 2111.
    // The lambda uses the image by reference and must not run after its release.
    const auto alpha = [&](int x, int y) { return image->getData()[(y * 32 + x) * 4 + 3]; };
    // In an image 32 wide the middle lies between pixels 15 and 16, so these two samples sit next
    // to it. Row 16 is then followed outwards, and alpha must shrink from x 12 to 8 to 4.
    EXPECT_EQ(alpha(15, 16), 255);
    EXPECT_EQ(alpha(16, 15), 255);
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(31, 16), 0);
    EXPECT_GT(alpha(8, 16), alpha(4, 16)) << "alpha falls off towards the edge";
    EXPECT_GT(alpha(12, 16), alpha(8, 16));
    image->release();
}

TEST_F(GNParticlePresetsTest, EveryPresetSetsItsRow) {
    // Each row holds what a preset sets by itself. Many rates are the total divided by a number of
    // seconds, such as 250 / 4 = 62.5 for the flower, while snow and rain have plain rates. The
    // position (240, 160) is the middle of the 480 by 320 window.
    struct Case {
        const char* name;
        std::function<GNParticleSystemQuad*()> make;
        unsigned int count;
        float rate;
        GNPoint position;
        GNPoint posVar;
        float duration;
        bool additive;
        bool opacityModifyRGB;
    } const cases[] = {
        {"fire", [] { return GNParticleFire::create(); }, 250, 250 / 3.0f, {240, 60}, {40, 20}, -1, true, true},
        {"fireworks", [] { return GNParticleFireworks::create(); }, 1500, 1500 / 3.5f, {240, 160}, {0, 0}, -1,
         false, true},
        {"sun", [] { return GNParticleSun::create(); }, 350, 350, {240, 160}, {0, 0}, -1, true, false},
        {"galaxy", [] { return GNParticleGalaxy::create(); }, 200, 50, {240, 160}, {0, 0}, -1, true, true},
        {"flower", [] { return GNParticleFlower::create(); }, 250, 62.5f, {240, 160}, {0, 0}, -1, true, true},
        {"meteor", [] { return GNParticleMeteor::create(); }, 150, 75, {240, 160}, {0, 0}, -1, true, true},
        {"spiral", [] { return GNParticleSpiral::create(); }, 500, 500 / 12.0f, {240, 160}, {0, 0}, -1, false,
         true},
        {"explosion", [] { return GNParticleExplosion::create(); }, 700, 7000, {240, 160}, {0, 0}, 0.1f, false,
         true},
        {"smoke", [] { return GNParticleSmoke::create(); }, 200, 50, {240, 0}, {20, 0}, -1, false, true},
        {"snow", [] { return GNParticleSnow::create(); }, 700, 10, {240, 330}, {240, 0}, -1, false, true},
        {"rain", [] { return GNParticleRain::create(); }, 1000, 20, {240, 320}, {240, 0}, -1, false, true},
    };
    // Takes the texture of the first preset. The others must return the very same object, not just
    // an equal one.
    GNTexture2D* shared = nullptr;
    for (const Case& c : cases) {
        GNParticleSystemQuad* preset = c.make();
        ASSERT_NE(preset, nullptr) << c.name;
        EXPECT_EQ(preset->getTotalParticles(), c.count) << c.name;
        EXPECT_FLOAT_EQ(preset->getEmissionRate(), c.rate) << c.name;
        EXPECT_TRUE(preset->getPosition().equals(c.position)) << c.name;
        EXPECT_TRUE(preset->getPosVar().equals(c.posVar)) << c.name;
        EXPECT_FLOAT_EQ(preset->getDuration(), c.duration) << c.name;
        EXPECT_EQ(preset->isBlendAdditive(), c.additive) << c.name;
        EXPECT_EQ(preset->isOpacityModifyRGB(), c.opacityModifyRGB) << c.name;
        EXPECT_EQ(preset->getEmitterMode(), kGNParticleModeGravity) << c.name;
        EXPECT_EQ(preset->getEndSize(), kGNParticleStartSizeEqualToEndSize) << c.name;
        ASSERT_NE(preset->getTexture(), nullptr) << c.name;
        if (shared == nullptr) {
            shared = preset->getTexture();
        }
        EXPECT_EQ(preset->getTexture(), shared) << c.name << ": one texture for all";
    }
    EXPECT_EQ(GNTextureCache::sharedTextureCache()->textureForKey("__firePngData"), shared);
    // The rate follows the total that is passed in. Snow is an exception to the pattern of total
    // over life: 700 / 45 would be about 15.6, but its rate is 10.
    EXPECT_FLOAT_EQ(GNParticleFire::createWithTotalParticles(100)->getEmissionRate(), 100 / 3.0f);
    EXPECT_FLOAT_EQ(GNParticleSnow::create()->getLife(), 45);
}

TEST_F(GNParticlePresetsTest, ExplosionFillsItsSlotsOnceAndStopsByItself) {
    GNParticleExplosion* explosion = GNParticleExplosion::create();
    ASSERT_NE(explosion, nullptr);
    float elapsed = 0;
    // The time limit ends the loop even if the explosion stays active, so a failure shows up as a
    // failed check and not as a hang.
    while (explosion->isActive() && elapsed < 1.0f) {
        explosion->update(1.0f / 60);
        elapsed += 1.0f / 60;
        ASSERT_LE(explosion->getParticleCount(), 700u);
    }
    EXPECT_FALSE(explosion->isActive());
    // The duration of 0.1 seconds is six frames, and float sums may push the end to the seventh,
    // at about 0.117. The upper bound excludes an eighth, at about 0.133.
    EXPECT_GT(elapsed, 0.1f);
    EXPECT_LT(elapsed, 0.13f);
    // 7000 a second for 0.1 seconds gives exactly the 700 slots, and none of the particles has
    // died yet.
    EXPECT_EQ(explosion->getParticleCount(), 700u);
    for (int i = 0; i < 60; ++i) {
        explosion->update(1.0f / 60);
    }
    EXPECT_EQ(explosion->getParticleCount(), 700u) << "they live 3 to 7 seconds";
    // Together with the second before, this makes eight seconds, past the longest life of seven.
    for (int i = 0; i < 7 * 60; ++i) {
        explosion->update(1.0f / 60);
    }
    EXPECT_EQ(explosion->getParticleCount(), 0u);
}

TEST_F(GNParticlePresetsTest, ExplosionAfterThirtyFramesMatchesItsPicture) {
    // Fixed steps of 1/60 second make the picture independent of how fast the machine runs.
    kmtest::FrameStepper stepper(1.0 / 60.0);
    GNDirector* director = GNDirector::sharedDirector();
    director->setOpenGLView(view);
    // Must come before the explosion is made and stepped. The particles vary at random, so another
    // seed or an extra draw from the generator would change the picture.
    std::srand(4242);
    GNScene* scene = GNScene::create();
    scene->addChild(GNParticleExplosion::create());
    director->runWithScene(scene);
    // Thirty steps are half a second, so emission has ended and the particles are spreading.
    stepper.step(30);

    director->setProjection(kGNDirectorProjection3D);
    // A scissor box would also limit glClear and leave old pixels around it in the picture.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Draws the scene once more without a time step, so the particles are still where frame 30
    // left them.
    director->getRunningScene()->visit();
    glFinish();
    const std::vector<uint8_t> pixels = kmtest::GLTestContext::current().readPixels();
    EXPECT_TRUE(kmtest::matchesReference("particle_explosion", pixels, 480, 320, 3));
}
