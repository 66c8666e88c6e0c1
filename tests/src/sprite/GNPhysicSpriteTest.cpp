// The ballistic sprite: its path, its rotation along the path, and starting without a jump.
#include "src/sprite/GNPhysicSprite.h"

#include "gannet/textures/TextureCacheFixture.h"
#include "support/LogCapture.h"
#include "support/PlaceholderMapFrames.h"

#include <gtest/gtest.h>

namespace {

using kestrelmoor::GNPhysicSprite;

class GNPhysicSpriteTest : public kmtest::TextureCacheFixture {
protected:
    // The sprites are created by frame name, so the placeholder frames must be registered first. A
    // failed assertion here keeps the test body from running.
    void SetUp() override {
        TextureCacheFixture::SetUp();
        ASSERT_TRUE(kmtest::registerPlaceholderMapFrames());
    }
};

// Zero degrees means falling straight down. The factor 57.30294 is slightly larger than 180 / pi,
// so a diagonal gives 45.00562 and not 45. The tolerance of 1e-3 is tight enough to tell the two
// apart, so changing the factor fails this test.
TEST_F(GNPhysicSpriteTest, TheRotationFollowsTheDirectionOfFlight) {
    struct Case {
        float velocityX, velocityY, degrees;
    };
    const Case cases[] = {
        {0, 10, 180},         // thrown straight up
        {0, 0, 0},            // at the top of its arc
        {0, -10, 0},          // falling straight down
        {10, 10, 225.00563f}, // up and right: atan(1) x 57.30294 + 180
        {-10, -10, 45.00562f},
        {10, -10, 314.99438f},
        {-10, 10, 134.99437f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(GNPhysicSprite::angleAlongPath(c.velocityX, c.velocityY), c.degrees, 1e-3f)
            << c.velocityX << ", " << c.velocityY;
    }
}

TEST_F(GNPhysicSpriteTest, GravityBendsThePathAndWithoutItTheFlightIsStraight) {
    GNPhysicSprite* sprite = GNPhysicSprite::createWithSpriteFrameName("TankWreck");
    ASSERT_NE(sprite, nullptr);
    // setPhysics sets the vertical velocity too, so setVelocityY has to come after it. Four steps
    // of 0.5 s make 2 s: 20 x 2 = 40 across and -5 x 2 = -10 down.
    sprite->setPhysics(true, 20.0f, 0.0f, 0.0f);
    sprite->setVelocityY(-5.0f);
    for (int i = 0; i < 4; ++i) {
        sprite->update(0.5f);
    }
    EXPECT_FLOAT_EQ(sprite->getPositionX(), 40.0f);
    EXPECT_FLOAT_EQ(sprite->getPositionY(), -10.0f);
    const float straight = sprite->getRotation();
    sprite->update(0.5f);
    EXPECT_FLOAT_EQ(sprite->getRotation(), straight) << "a straight flight keeps its angle";

    sprite->setPosition(0.0f, 0.0f);
    // Gravity of 4 turns the velocity of 10 into 6 within the one second. Moving before the
    // velocity is updated would give a y of 10.
    sprite->setPhysics(false, 0.0f, 10.0f, 4.0f);
    sprite->update(1.0f);
    EXPECT_FLOAT_EQ(sprite->getVelocityY(), 6.0f);
    EXPECT_FLOAT_EQ(sprite->getPositionY(), 6.0f) << "moved by the new velocity";
}

// The anchor goes from the corner to the centre, so the position must shift by half the size for
// the picture to stay where it was.
TEST_F(GNPhysicSpriteTest, StartingCentresTheAnchorWithoutMovingTheSprite) {
    GNPhysicSprite* sprite = GNPhysicSprite::createWithSpriteFrameName("TankWreck");
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
    sprite->setPosition(10.0f, 20.0f);
    const gannet::GNSize size = sprite->getContentSize();
    sprite->startPhysics();
    EXPECT_FLOAT_EQ(sprite->getPositionX(), 10.0f + size.width * 0.5f);
    EXPECT_FLOAT_EQ(sprite->getPositionY(), 20.0f + size.height * 0.5f);
    EXPECT_FLOAT_EQ(sprite->getAnchorPoint().x, 0.5f);

    kmtest::LogCapture log;
    // Long enough to show up a log message that is cut to a short buffer.
    const std::string longName(600, 'x');
    EXPECT_EQ(GNPhysicSprite::createWithSpriteFrameName(longName.c_str()), nullptr);
    EXPECT_NE(log.take().find("Invalid spriteFrameName: " + longName), std::string::npos) << "the whole name";
}

} // namespace
