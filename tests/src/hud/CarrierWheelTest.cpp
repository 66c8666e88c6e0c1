/*
 * Checks a carrier's wheel of launch and restock buttons: where its items stand, what it draws,
 * and what switching modes, pressing, hiding and removing do. A test first builds a ship with
 * planes aboard, then opens the wheel through the carrier's own button, so that carrier, wheel and
 * the ship's context act together; the layout test creates the wheel directly instead. Toggles,
 * buttons and overlays are found inside an item by its index plus a tag base, so a lookup must use
 * the item's present place in the list. Tests that hide the wheel hold a reference to it, because
 * hiding takes it out of the scene.
 */
#include "src/hud/CarrierWheel.h"

#include "src/hud/HUDComponent.h"
#include "src/hud/MenuButtonToggleSprite.h"
#include "src/object/Context.h"
#include "src/object/NodeContainer.h"
#include "support/CarrierFixture.h"
#include "support/SolidFrame.h"
#include "support/UnitEventLog.h"
#include "support/WindowPixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using kestrelmoor::CarrierWheel;
using kestrelmoor::HUDComponent;
using kestrelmoor::MenuButton;
using kestrelmoor::MenuButtonToggleSprite;
using kmtest::TestUnit;

namespace {

class CarrierWheelTest : public kmtest::CarrierFixture {
protected:
    // The wheel's pictures are of frames drawn as it opened.
    bool needsGLContext() const override { return true; }

    // This is also the width given to the ArcMenu4 frame, and the expected radius is derived from
    // it: 60 + 10 = 70. Change the frame and the radius together through this constant.
    static constexpr float kArcWidth = 60.0f;

    void SetUp() override {
        CarrierFixture::SetUp();
        // The red of this frame is what the drawing test looks for at the item positions, and its
        // 16 pixel size leaves room for the gap checked between two toggles.
        ASSERT_TRUE(kmtest::addSolidFrame("ButtonZoom", 16, 16, 250, 20, 20));
        ASSERT_TRUE(kmtest::addSolidFrame("ArcMenu4", static_cast<int>(kArcWidth), 90, 20, 20, 120));
    }

    // A carrier of the capacity at (3, 2) with planes of the given turns aboard, each with its overlay.
    TestUnit* carrierWithPlanes(int32_t capacity, const std::vector<int32_t>& turns) {
        // The old map goes first because the layout test calls this once per case. The list of
        // planes is emptied below for the same reason, since it holds raw pointers to units of the
        // previous map.
        dropMap();
        makeCarrierMap(capacity);
        ship = carrierAt(me, 3, 2);
        planes.clear();
        for (const int32_t left : turns) {
            TestUnit* plane = planeAboard(ship, me, left);
            // The name given here is the one overlayOf() looks up, so the two must stay the same.
            plane->addComponent(HUDComponent::create(plane, 0, "hud"));
            planes.push_back(plane);
        }
        return ship;
    }
    // Presses the carrier's button for the mode and returns the wheel the carrier then holds, or
    // null if it has none. A map with a ship must exist before the call.
    CarrierWheel* openWheel(int32_t mode) {
        (mode == CarrierWheel::kLaunchMode ? carrier->getUnboardButton() : carrier->getRestockButton())->activate();
        CarrierWheel* wheel = carrier->getWheel();
        // A wheel that already has a parent is left where it is, so calling this again does not
        // add it twice.
        if (wheel && !wheel->getParent()) {
            scene->addChild(wheel);
        }
        return wheel;
    }
    // Gives null if the item has no child with that tag or the child is of another class, while an
    // index past the last item throws from at(). After a removal the index means the new place,
    // not the old one.
    static MenuButtonToggleSprite* launchToggle(CarrierWheel* wheel, int32_t index) {
        gannet::GNNode* item = wheel->getItems().at(static_cast<size_t>(index));
        return dynamic_cast<MenuButtonToggleSprite*>(item->getChildByTag(index + CarrierWheel::kLaunchTagBase));
    }
    static MenuButton* restockButton(CarrierWheel* wheel, int32_t index) {
        gannet::GNNode* item = wheel->getItems().at(static_cast<size_t>(index));
        return dynamic_cast<MenuButton*>(item->getChildByTag(index + CarrierWheel::kRestockTagBase));
    }
    static HUDComponent* overlayOf(kestrelmoor::Unit* unit) {
        return dynamic_cast<HUDComponent*>(unit->getComponentByName("hud"));
    }
    // Where the layout puts item i of n on a circle of the arc's width plus 10.
    static gannet::GNPoint expectedPosition(int32_t capacity, int32_t count, int32_t index) {
        // Angles run from the left over the top, hence the minus on x. For capacity 4, three items
        // and index 0 the angle is 68 degrees, which gives about (-26.2, 64.9 - 140) = (-26.2,
        // -75.1); index 1 at 90 degrees gives (0, -70).
        const float radians = CarrierWheel::itemAngle(capacity, count, index) * static_cast<float>(M_PI) / 180.0f;
        const float radius = kArcWidth + 10.0f;
        return gannet::GNPoint(-radius * std::cos(radians), radius * std::sin(radians) - 140.0f);
    }

    TestUnit* ship = nullptr;
    std::vector<TestUnit*> planes;
};

TEST_F(CarrierWheelTest, PlanesSpreadInWholeDegreeStepsAboutStraightUp) {
    struct Case {
        int32_t capacity;
        std::vector<float> angles;
    };
    // The step is 90 divided by the capacity in whole degrees, and the items are centred on 90.
    // Capacity 4 gives 22, not 22.5, so three items stand at 68, 90 and 112. Capacity 2 gives 45,
    // and two items lie half a step either side, at 67.5 and 112.5. Capacity 0 gives no step, so
    // the items share one place.
    const Case cases[] = {
        {4, {68.0f, 90.0f, 112.0f}}, {0, {90.0f, 90.0f, 90.0f}}, {3, {75.0f, 105.0f}}, {7, {90.0f}},
        {2, {67.5f, 112.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        const auto count = static_cast<int32_t>(c.angles.size());
        for (int32_t i = 0; i < count; ++i) {
            EXPECT_FLOAT_EQ(CarrierWheel::itemAngle(c.capacity, count, i), c.angles[static_cast<size_t>(i)]);
        }
        carrierWithPlanes(c.capacity, std::vector<int32_t>(c.angles.size(), 3));
        // Created without pressing a carrier button, so no mode has been set yet: that is why the
        // mode is 0 and the wheel is invisible although its items are already laid out.
        gannet::GNRetained<CarrierWheel> wheel(CarrierWheel::create(ship));
        ASSERT_EQ(wheel->getItems().size(), c.angles.size());
        EXPECT_EQ(wheel->getMode(), 0);
        EXPECT_FALSE(wheel->isVisible()) << "until a mode shows it";
        for (int32_t i = 0; i < count; ++i) {
            const gannet::GNPoint at = wheel->getItems()[static_cast<size_t>(i)]->getPosition();
            EXPECT_NEAR(at.x, expectedPosition(c.capacity, count, i).x, 1e-3f);
            EXPECT_NEAR(at.y, expectedPosition(c.capacity, count, i).y, 1e-3f);
        }
    }
}

TEST_F(CarrierWheelTest, TheLaunchTogglesAreDrawnAtTheItemAngles) {
    carrierWithPlanes(4, {3, 3, 3});
    CarrierWheel* wheel = openWheel(CarrierWheel::kLaunchMode);
    ASSERT_NE(wheel, nullptr);
    const gannet::GNPoint origin(240.0f, 200.0f);
    wheel->setPosition(origin);
    // The window is cleared to black before the wheel is visited, so a black pixel means that
    // nothing was drawn there.
    const std::vector<uint8_t> pixels = kmtest::windowAfter([&] { wheel->visit(); }, 0, 0, 0, "carrier-wheel-items");
    const auto at = [&](const gannet::GNPoint& point) {
        return kmtest::windowPixelAt(pixels, static_cast<int>(std::lround(origin.x + point.x)),
                                     static_cast<int>(std::lround(origin.y + point.y)));
    };
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(at(expectedPosition(4, 3, i)), (kmtest::Rgba{250, 20, 20, 255}));
    }
    const gannet::GNPoint first = expectedPosition(4, 3, 0);
    const gannet::GNPoint middle = expectedPosition(4, 3, 1);
    // The centres of the first two toggles are about 26.7 apart, so the midpoint is some 13 from
    // both, outside the 8 pixel half width of a toggle.
    const gannet::GNPoint between((first.x + middle.x) / 2.0f, (first.y + middle.y) / 2.0f);
    EXPECT_EQ(at(between), (kmtest::Rgba{0, 0, 0, 255})) << "a gap between the toggles";
}

TEST_F(CarrierWheelTest, EachModeShowsItsButtonsAndTheSameModeAgainHidesTheWheel) {
    // With three turns the first plane needs no supply, while one turn leaves the second short, so
    // the supply icon is expected on the second restock button alone.
    carrierWithPlanes(3, {3, 1});
    kmtest::UnitEventLog log({});
    // The watch begins before the wheel opens, so that the first entry comes from showing it and
    // the last from hiding it.
    log.watch(ship, {27});
    CarrierWheel* wheel = openWheel(CarrierWheel::kLaunchMode);
    ASSERT_NE(wheel, nullptr);
    // Setting the same mode twice makes the carrier drop the wheel and takes it out of the scene;
    // without this reference the later checks could read a destroyed object.
    gannet::GNRetained<CarrierWheel> kept(wheel);
    EXPECT_TRUE(wheel->isShown());
    EXPECT_TRUE(wheel->isVisible());
    EXPECT_EQ(wheel->getOpacity(), 255);
    EXPECT_TRUE(launchToggle(wheel, 1)->isVisible());
    EXPECT_FALSE(restockButton(wheel, 1)->isVisible());
    EXPECT_TRUE(wheel->hasSupplyIcon(restockButton(wheel, 1))) << "the second plane lacks plane turns";
    EXPECT_FALSE(wheel->hasSupplyIcon(restockButton(wheel, 0)));

    launchToggle(wheel, 0)->activate();
    ASSERT_TRUE(launchToggle(wheel, 0)->isToggled());
    // Changing mode with a toggle still on must also undo what the toggle started: the interaction
    // mode in the ship's context goes back to -1, which merely hiding the button would not do.
    wheel->setMode(CarrierWheel::kRestockMode);
    EXPECT_FALSE(launchToggle(wheel, 0)->isToggled()) << "switched off with its callback";
    EXPECT_EQ(ship->getContext()->getInt("unit.interactionmode"), -1);
    EXPECT_FALSE(launchToggle(wheel, 0)->isVisible());
    EXPECT_TRUE(restockButton(wheel, 0)->isVisible());

    wheel->setMode(CarrierWheel::kRestockMode);
    EXPECT_FALSE(wheel->isShown());
    EXPECT_EQ(wheel->getParent(), nullptr);
    EXPECT_EQ(carrier->getWheel(), nullptr) << "the carrier forgets the wheel";
    ASSERT_FALSE(log.entries.empty());
    EXPECT_EQ(log.entries.front().param1, 0) << "showing hides the carrier's range";
    EXPECT_EQ(log.entries.back().param1, 1) << "hiding shows it again";
}

TEST_F(CarrierWheelTest, OneLaunchToggleIsChosenAtATimeAndPressingItAgainClearsTheChoice) {
    carrierWithPlanes(3, {3, 3, 3});
    CarrierWheel* wheel = openWheel(CarrierWheel::kLaunchMode);
    ASSERT_NE(wheel, nullptr);
    // The steps build on one another, so their order matters: 0 is chosen, 2 replaces it, 2 again
    // clears it, and 1 is then chosen from nothing. The interaction mode is 13 plus the index, so
    // item 2 gives 15, and -1 stands for no choice.
    const struct {
        int32_t pressed;
        int32_t chosen;
        int32_t mode;
    } steps[] = {{0, 0, 13}, {2, 2, 15}, {2, -1, -1}, {1, 1, 14}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.pressed);
        launchToggle(wheel, step.pressed)->activate();
        EXPECT_EQ(wheel->getChosenItem(), step.chosen < 0 ? nullptr : wheel->getItems()[static_cast<size_t>(step.chosen)]);
        EXPECT_EQ(ship->getContext()->getInt("unit.interactionmode"), step.mode);
        for (int32_t i = 0; i < 3; ++i) {
            // With a chosen index of -1 no i matches, so the same check demands that all three
            // toggles are off.
            EXPECT_EQ(launchToggle(wheel, i)->isToggled(), i == step.chosen) << i;
        }
    }
}

TEST_F(CarrierWheelTest, RestockingAPlaneUntilFullRemovesItsSupplyIconAndFurtherPressesDoNothing) {
    carrierWithPlanes(3, {1});
    TestUnit* plane = planes.front();
    // The plane starts short of both health and turns. A press adds 5 health up to 10: 1 becomes
    // 6, then 10 rather than 11, and the third press changes nothing.
    plane->setHealth(1);
    CarrierWheel* wheel = openWheel(CarrierWheel::kRestockMode);
    ASSERT_NE(wheel, nullptr);
    gannet::GNRetained<CarrierWheel> kept(wheel);
    gannet::GNRetained<MenuButton> button(restockButton(wheel, 0));
    // Created after the wheel is open, so the counts cover the presses: two messages for a press
    // that resupplies, none for one on a full plane.
    kmtest::UnitEventLog log({69, 70});
    const struct {
        int32_t health;
        bool iconLeft;
        size_t messages;
    } presses[] = {{6, true, 2}, {10, false, 4}, {10, false, 4}};
    for (const auto& press : presses) {
        SCOPED_TRACE(press.health);
        button->activate();
        EXPECT_EQ(plane->getHealth(), press.health);
        EXPECT_EQ(wheel->hasSupplyIcon(button.get()), press.iconLeft);
        EXPECT_EQ(log.entries.size(), press.messages);
    }
    ASSERT_EQ(log.entries.size(), 4u);
    EXPECT_EQ(log.entries[0], (kmtest::UnitEvent{'M', 69, 567, 0, nullptr}));
    EXPECT_EQ(log.entries[1], (kmtest::UnitEvent{'M', 70, 567, 0, nullptr}));
    EXPECT_EQ(supply->getSupplyLoad(), 3) << "two steps paid";
    // The resupply messages go out on the next frames, to this test's units.
    runFor(0.1f);
}

TEST_F(CarrierWheelTest, ItemsBorrowTheOverlaysAndHidingGivesTheFirstOneBack) {
    // The full group of an overlay is moved, not copied: while the wheel is open its parent is the
    // wheel's item and its tag is the index plus the overlay base.
    carrierWithPlanes(3, {3, 3});
    CarrierWheel* wheel = openWheel(CarrierWheel::kLaunchMode);
    ASSERT_NE(wheel, nullptr);
    gannet::GNRetained<CarrierWheel> kept(wheel);
    for (int32_t i = 0; i < 2; ++i) {
        gannet::GNNode* group = overlayOf(planes[static_cast<size_t>(i)])->getFullGroup();
        EXPECT_EQ(group->getParent(), wheel->getItems()[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(group->getTag(), i + CarrierWheel::kOverlayTagBase);
    }
    wheel->refreshOverlays();
    gannet::GNNode* second = overlayOf(planes[1])->getFullGroup();
    MenuButton* restock = restockButton(wheel, 1);
    // Refreshing places the group 10 above the top edge of the restock button, the button's
    // position being its centre.
    EXPECT_FLOAT_EQ(second->getPositionY(), restock->getPositionY() + restock->getContentSize().height * 0.5f + 10.0f);

    wheel->hide(true, false);
    HUDComponent* first = overlayOf(planes[0]);
    EXPECT_EQ(first->getFullGroup()->getParent(), first->getContainer());
    EXPECT_TRUE(first->isBobbing());
    EXPECT_NE(second->getParent(), overlayOf(planes[1])->getContainer()) << "only the first comes back";
}

TEST_F(CarrierWheelTest, HidingWithNoPlaneLeftAboardRestoresNothing) {
    carrierWithPlanes(3, {3});
    CarrierWheel* wheel = openWheel(CarrierWheel::kLaunchMode);
    ASSERT_NE(wheel, nullptr);
    gannet::GNRetained<CarrierWheel> kept(wheel);
    // The plane leaves while the wheel still shows an item for it, so at hiding the ship has no
    // first plane whose overlay could be given back. The group therefore stays under the wheel's
    // item, which the held reference keeps readable.
    ship->getTransportComponent()->removeUnit(planes.front());
    wheel->hide(true, true);
    EXPECT_FALSE(wheel->isShown());
    EXPECT_EQ(overlayOf(planes.front())->getFullGroup()->getParent(), wheel->getItems().front());
}

TEST_F(CarrierWheelTest, RemovingTheChosenItemRetagsAndLaysOutTheRest) {
    carrierWithPlanes(4, {3, 3, 3});
    CarrierWheel* wheel = openWheel(CarrierWheel::kLaunchMode);
    ASSERT_NE(wheel, nullptr);
    // Kept by pointer because the index of this item changes from 2 to 1 when the middle one goes.
    // Its own tag and the tags of its three tagged children must follow, or lookups by index would
    // miss them.
    gannet::GNNode* last = wheel->getItems()[2];
    launchToggle(wheel, 1)->activate();
    wheel->removeChosenItem();
    ASSERT_EQ(wheel->getItems().size(), 2u);
    EXPECT_EQ(wheel->getItems()[1], last);
    EXPECT_EQ(last->getTag(), 1);
    EXPECT_NE(last->getChildByTag(1 + CarrierWheel::kLaunchTagBase), nullptr);
    EXPECT_NE(last->getChildByTag(1 + CarrierWheel::kRestockTagBase), nullptr);
    EXPECT_NE(last->getChildByTag(1 + CarrierWheel::kOverlayTagBase), nullptr);
    // With two items left the angles are 79 and 101 degrees, so this item moves from x of about
    // 26.2 to about 13.4.
    EXPECT_NEAR(last->getPositionX(), expectedPosition(4, 2, 1).x, 1e-3f);
    EXPECT_EQ(wheel->getChosenItem(), nullptr);
    wheel->removeChosenItem();
    EXPECT_EQ(wheel->getItems().size(), 2u) << "nothing chosen, nothing removed";
}

} // namespace
