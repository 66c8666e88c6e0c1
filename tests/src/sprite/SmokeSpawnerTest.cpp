// The smoke spawner's pool: puffs leave in turn at the interval and a reused one starts again.
#include "src/sprite/SmokeSpawner.h"

#include "gannet/textures/TextureCacheFixture.h"
#include "service/util/Random.h"
#include "src/sprite/GNPhysicSprite.h"
#include "support/PlaceholderMapFrames.h"

#include <gtest/gtest.h>

namespace {

using kestrelmoor::SmokeSpawner;

class SmokeSpawnerTest : public kmtest::TextureCacheFixture {
protected:
    void SetUp() override {
        TextureCacheFixture::SetUp();
        ASSERT_TRUE(kmtest::registerPlaceholderMapFrames());
        kmtest::addSizedFrame("artworkSmoke1", 16.0f, 16.0f);
    }
};

TEST_F(SmokeSpawnerTest, PuffsLeaveInTurnAndTheFirstIsRelaunchedAfterThePool) {
    EXPECT_EQ(SmokeSpawner::create(0, 0.5f), nullptr);
    SmokeSpawner* spawner = SmokeSpawner::create(3, 0.5f);
    ASSERT_NE(spawner, nullptr);
    spawner->setPosition(100.0f, 50.0f);
    const auto& puffs = spawner->getPuffs();
    ASSERT_EQ(puffs.size(), 3u);
    const uint64_t battleState = mvutil::getRandomSeed(mvutil::defaultRandom());

    spawner->update(0.0f);
    EXPECT_EQ(puffs[0]->getParent(), spawner) << "the first puff leaves on the first update";
    EXPECT_EQ(puffs[1]->getParent(), nullptr);
    EXPECT_FLOAT_EQ(puffs[0]->getScaleX(), 0.75f);
    EXPECT_GE(puffs[0]->getVelocityX(), 15.0f);
    EXPECT_LE(puffs[0]->getVelocityX(), 19.0f);
    spawner->update(0.5f);
    spawner->update(0.5f);
    EXPECT_EQ(puffs[2]->getParent(), spawner);
    // Puff 0 has drifted; 1.5 s after its launch it starts again from the spawner.
    puffs[0]->update(1.0f);
    EXPECT_NE(puffs[0]->getPositionY(), 50.0f);
    spawner->update(0.5f);
    EXPECT_FLOAT_EQ(puffs[0]->getPositionX(), 100.0f);
    EXPECT_FLOAT_EQ(puffs[0]->getPositionY(), 50.0f);
    EXPECT_FLOAT_EQ(puffs[0]->getScaleX(), 0.75f);
    EXPECT_EQ(puffs[0]->numberOfRunningActions(), 1u) << "its actions started over";
    EXPECT_EQ(mvutil::getRandomSeed(mvutil::defaultRandom()), battleState) << "the battle's generator untouched";
    // As when it leaves the scene: the puffs' actions let them go.
    spawner->cleanup();
}

} // namespace
