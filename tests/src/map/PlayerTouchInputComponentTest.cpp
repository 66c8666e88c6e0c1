#include "src/map/PlayerTouchInputComponent.h"

#include "gannet/base/GNDirector.h"
#include "gannet/input/GNTouchDispatcher.h"
#include "src/object/GameObject.h"
#include "support/MapFixture.h"

#include <gtest/gtest.h>

namespace {

using kestrelmoor::PlayerTouchInputComponent;

class PlayerTouchInputComponentTest : public kmtest::MapFixture {};

TEST_F(PlayerTouchInputComponentTest, IsRegisteredWithTheTouchDispatcherWhileEnabled) {
    auto* owner = kmtest::TestPlayer::create(0);
    PlayerTouchInputComponent* input = PlayerTouchInputComponent::create(owner, 0, nullptr, 10, false, true);
    ASSERT_NE(input, nullptr);
    owner->addComponent(input);
    gannet::GNTouchDispatcher* dispatcher = gannet::GNDirector::sharedDirector()->getTouchDispatcher();
    EXPECT_EQ(dispatcher->findHandler(input), nullptr);
    input->enable();
    input->enable();
    EXPECT_NE(dispatcher->findHandler(input), nullptr);
    input->disable();
    EXPECT_EQ(dispatcher->findHandler(input), nullptr);
    EXPECT_FALSE(input->isRegistered());
    input->enable();
    // The owner's teardown disables its components, which takes the registration away.
    owner->cleanup();
    EXPECT_EQ(dispatcher->findHandler(input), nullptr);
    EXPECT_EQ(PlayerTouchInputComponent::create(nullptr, 0, nullptr, 10, false, true), nullptr);
}

} // namespace
