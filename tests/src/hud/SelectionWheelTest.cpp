/*
 * Tests the selection wheel by itself, without the HUD that normally opens it. Units are placed on
 * one tile of a small map, a wheel is created for that tile and an optional selected unit, and its
 * arms, buttons and borrowed unit overlays are checked. Units and their overlays must be in place
 * before the wheel is created, because creation builds the entries and arms from them. Showing the
 * wheel announces it, releasing a button takes its single action, and either that or closing hands
 * the overlays back. Tests hold the wheel in a GNRetained so that it can still be read after it
 * leaves the scene.
 */
#include "src/hud/SelectionWheel.h"

#include "gannet/base/GNArray.h"
#include "src/hud/HUDComponent.h"
#include "src/menus/MenuButton.h"
#include "src/object/Context.h"
#include "src/object/Component.h"
#include "src/object/InteractingUnits.h"
#include "src/object/TaskData.h"
#include "src/object/NodeContainer.h"
#include "support/LogCapture.h"
#include "support/RulesFixture.h"
#include "support/ScopedEnvironment.h"
#include "support/SolidFrame.h"
#include "support/UnitEventLog.h"
#include "support/WindowPixels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kestrelmoor::SelectionWheel;
using kestrelmoor::Unit;
using kmtest::TestUnit;

namespace {

// The targets of the interaction tasks a unit receives; belongs to the unit.
class TargetLog : public kestrelmoor::Component {
public:
    // The new component holds one reference of its own, which is released only after the owner has
    // been given the component. The returned pointer is borrowed and may be used only while the
    // unit lives.
    static TargetLog* addTo(kestrelmoor::GameObject* owner, int32_t taskId) {
        auto* log = new TargetLog();
        log->init(owner, 0, "targetLog", 0);
        owner->subscribeTask(taskId, log);
        owner->addComponent(log);
        log->release();
        return log;
    }
    // A task of another type is logged as a null target instead of being skipped, so the number of
    // entries still equals the number of tasks received.
    void handleTask(kestrelmoor::TaskData* task) override {
        auto* units = dynamic_cast<kestrelmoor::InteractingUnits*>(task);
        targets.push_back(units ? units->getTargetUnit() : nullptr);
    }

    std::vector<Unit*> targets;
};

// The map is eight columns by six rows, and the wheel's tile is column 3, row 2. Tests that go
// through several cases call makeRulesMap again, so that units of one case do not stand on the
// tile in the next.
class SelectionWheelTest : public kmtest::RulesFixture {
protected:
    // The arms' buttons are drawn.
    bool needsGLContext() const override { return true; }
    static constexpr int32_t kSurfaceLayer = 8;
    static constexpr int32_t kColumn = 3;
    static constexpr int32_t kRow = 2;

    void SetUp() override {
        RulesFixture::SetUp();
        // The button frame is filled with a solid red because the pixel test looks for exactly
        // this colour; the other two frames only need a size.
        ASSERT_TRUE(kmtest::addSolidFrame("ButtonZoom", 40, 40, 250, 20, 20));
        kmtest::addSizedFrame("CurrencyInfoEdge", 12, 24);
        kmtest::addSizedFrame("ArcMenu1", 180, 180);
        makeRulesMap(std::vector<std::string>(6, "1 1 1 1 1 1 1 1"));
    }

    // A unit of the side on the wheel's tile with its overlay, as the unit factory gives every unit one.
    TestUnit* unitOnTile(int32_t templateId, kestrelmoor::Player* owner, int32_t layer) {
        TestUnit* unit = placeUnit(templateId, owner, kColumn, kRow, layer);
        // The overlay has to carry the name "hud", since overlayOf finds it by that name. A unit
        // placed with placeUnit alone has no overlay.
        unit->addComponent(kestrelmoor::HUDComponent::create(unit, 0, "hud"));
        return unit;
    }
    // An own tank beside the tile that can hit everything on it.
    TestUnit* attacker() {
        TestUnit* unit = placeUnit(kTank, me, kColumn - 1, kRow);
        auto* attack = kmtest::TestAttack::addTo(unit, {1.0f, 1.0f, 1.0f, 1.0f}, 10);
        kmtest::TestAttackHandler::addTo(unit, attack, 5, 5);
        // The fire range is written into the unit's context by hand and holds just the wheel's
        // tile. Together with the attack and its handler this makes an enemy on that tile a
        // possible target.
        gannet::GNArray* range = gannet::GNArray::create();
        range->addObject(tile(kColumn, kRow));
        unit->getContext()->setObject("fire.range", range);
        return unit;
    }
    static kestrelmoor::HUDComponent* overlayOf(Unit* unit) {
        return dynamic_cast<kestrelmoor::HUDComponent*>(unit->getComponentByName("hud"));
    }
    // An arm's tag is its slot: 0 for air, 1 for surface, 2 for under water. The tags are returned
    // in the order of the arms.
    static std::vector<int32_t> armTags(const SelectionWheel* wheel) {
        std::vector<int32_t> tags;
        for (gannet::GNNode* arm : wheel->getArms()) {
            tags.push_back(arm->getTag());
        }
        return tags;
    }
    static kestrelmoor::MenuButton* button(const SelectionWheel* wheel, int32_t slot, size_t index) {
        return wheel->getButtonsBySlot().at(slot).at(index);
    }
};

TEST_F(SelectionWheelTest, EachLevelGetsAnArmForWhatThePlayerCanDoThereAndTheArcFollowsTheArms) {
    struct Case {
        const char* name;
        bool air, airEnemy, surface, surfaceEnemy, underWater, withAttacker;
        std::vector<int32_t> arms;
        std::vector<int32_t> kinds;
        int32_t arc;
    };
    // Kind 2 stands for an own unit that can be selected and kind 0 for an enemy that can be
    // attacked. Arms in both slots 0 and 2 give arc 1, whether or not slot 1 is filled; slots 0
    // and 1 give arc 2; the remaining rows give arc 3. In the fifth row no attacker is selected,
    // so the enemy tank gets neither an entry nor an arm.
    const Case cases[] = {
        {"own aircraft above an enemy surface unit", true, false, true, true, false, true, {0, 1}, {2, 0}, 2},
        {"own surface unit over an own submarine", false, false, true, false, true, false, {1, 2}, {2, 2}, 3},
        {"all three levels", true, false, true, true, true, true, {0, 1, 2}, {2, 0, 2}, 1},
        {"aircraft and submarine", true, false, false, false, true, false, {0, 2}, {2, 2}, 1},
        {"an enemy nobody selected can attack is left out", true, false, true, true, false, false, {0}, {2}, 3},
        {"an enemy aircraft alone", true, true, false, false, false, true, {0}, {0}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeRulesMap(std::vector<std::string>(6, "1 1 1 1 1 1 1 1"));
        Unit* selected = c.withAttacker ? attacker() : nullptr;
        if (c.air) {
            unitOnTile(kPlane, c.airEnemy ? enemy : me, kAircraftLayer);
        }
        if (c.surface) {
            unitOnTile(kTank, c.surfaceEnemy ? enemy : me, kSurfaceLayer);
        }
        if (c.underWater) {
            unitOnTile(kTank, me, kSubmergedLayer);
        }
        gannet::GNRetained<SelectionWheel> wheel(SelectionWheel::create(tile(kColumn, kRow), selected));
        ASSERT_NE(wheel.get(), nullptr);
        EXPECT_EQ(armTags(wheel.get()), c.arms);
        std::vector<int32_t> kinds;
        for (const SelectionWheel::Entry& entry : wheel->getEntries()) {
            kinds.push_back(entry.kind);
        }
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(wheel->getArcType(), c.arc);
        EXPECT_EQ(wheel->getOpacity(), 0) << "closed until shown";
    }
}

TEST_F(SelectionWheelTest, AUnitWithoutAnOverlayGetsNoArmAndAWheelWithoutArmsKeepsItsArc) {
    // Placed without the helper, so the plane has no overlay. Its entry is still made, but the arm
    // is left out, and with no arms the arc is 3.
    placeUnit(kPlane, me, kColumn, kRow, kAircraftLayer);
    gannet::GNRetained<SelectionWheel> wheel(SelectionWheel::create(tile(kColumn, kRow), nullptr));
    ASSERT_NE(wheel.get(), nullptr);
    EXPECT_EQ(wheel->getEntries().size(), 1u);
    EXPECT_TRUE(wheel->getArms().empty());
    EXPECT_EQ(wheel->getArcType(), 3);
    EXPECT_EQ(wheel->getBackground()->getParent(), wheel.get());
    EXPECT_EQ(SelectionWheel::create(nullptr, nullptr), nullptr) << "a wheel needs a tile";
}

TEST_F(SelectionWheelTest, EitherAttackButtonOfTheAirArmAttacksTheAircraftOnTheTopLayer) {
    for (size_t index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        // The attack hits: each button gets a fresh map.
        makeRulesMap(std::vector<std::string>(6, "1 1 1 1 1 1 1 1"));
        Unit* selected = attacker();
        // Both aircraft share the air arm, which gets a button for each of them. Whichever button
        // is released, the target is the plane on the higher layer.
        TestUnit* high = unitOnTile(kPlane, enemy, kAircraftLayer);
        unitOnTile(kPlane, enemy, kLowAirLayer);
        // The log must be on the attacker before a button is released, as it records only tasks
        // that arrive after it subscribes.
        TargetLog* log = TargetLog::addTo(selected, 51);
        gannet::GNRetained<SelectionWheel> wheel(SelectionWheel::create(tile(kColumn, kRow), selected));
        ASSERT_EQ(wheel->getButtonsBySlot().at(0).size(), 2u);
        wheel->show();
        wheel->onButtonReleased(button(wheel.get(), 0, index));
        ASSERT_EQ(log->targets.size(), 1u);
        EXPECT_EQ(log->targets.back(), high);
        EXPECT_TRUE(wheel->isActionTaken());
        // The second release comes while the wheel is still open, so it is the action already
        // taken that stops it, not the closing.
        wheel->onButtonReleased(button(wheel.get(), 0, index));
        EXPECT_EQ(log->targets.size(), 1u) << "one action per wheel";
        wheel->close();
    }
}

TEST_F(SelectionWheelTest, ASelectButtonLendsBackTheOverlaysSelectsTheUnitAndAnnouncesTheAction) {
    TestUnit* plane = unitOnTile(kPlane, me, kAircraftLayer);
    TestUnit* enemyTank = unitOnTile(kTank, enemy, kSurfaceLayer);
    // 'M' entries are messages and 'T' entries are tasks sent to a watched unit. The plane is
    // watched for task 6, which it receives when it is selected.
    kmtest::UnitEventLog log({69, 70, 135, 136});
    log.watch(plane, {6});
    gannet::GNRetained<SelectionWheel> wheel(SelectionWheel::create(tile(kColumn, kRow), attacker()));
    kestrelmoor::HUDComponent* overlay = overlayOf(plane);
    ASSERT_EQ(wheel->getArms().size(), 2u);
    EXPECT_EQ(overlay->getFullGroup()->getParent(), wheel->getArms()[0]) << "an own unit lends its full group";
    // An enemy lends its compact group instead of the full one. The arms follow the slots, so the
    // plane's arm comes first and the tank's second.
    EXPECT_EQ(overlayOf(enemyTank)->getCompactGroup()->getParent(), wheel->getArms()[1]);
    EXPECT_EQ(overlay->getFullGroup()->getTag(), SelectionWheel::kBorrowedOverlayTag);
    EXPECT_FALSE(overlay->isBobbing());

    wheel->show();
    // Showing an open wheel again does nothing: the expected list below holds a single 135.
    wheel->show();
    kestrelmoor::MenuButton* select = button(wheel.get(), 0, 0);
    wheel->onButtonPressed(select);
    wheel->onButtonReleased(select);
    // Pressing sends 69 and releasing sends 70, both with the button's id, which is 600 for the
    // select button of slot 0. The plane gets its task only after message 70.
    const std::vector<kmtest::UnitEvent> expected = {
        {'M', 135, 0, 0, nullptr}, {'M', 69, 600, 0, nullptr}, {'M', 70, 600, 0, nullptr}, {'T', 6, 0, 0, nullptr}};
    EXPECT_EQ(log.entries, expected);
    // The overlays are back in their own containers after the release, before close is called, and
    // the plane's overlay bobs again.
    EXPECT_EQ(overlay->getFullGroup()->getParent(), overlay->getContainer());
    EXPECT_EQ(overlayOf(enemyTank)->getCompactGroup()->getParent(), overlayOf(enemyTank)->getContainer());
    EXPECT_TRUE(overlay->isBobbing());

    // The wheel needs a parent here so that closing can be seen to remove it. The second close
    // must stay silent, which the single 136 proves.
    scene->addChild(wheel.get());
    wheel->close();
    wheel->close();
    EXPECT_EQ(log.count('M', 136), 1u);
    EXPECT_EQ(wheel->getParent(), nullptr);
    EXPECT_FALSE(wheel->isOpen());
}

TEST_F(SelectionWheelTest, ClosingWithoutAnActionGivesTheOverlaysBack) {
    TestUnit* plane = unitOnTile(kPlane, me, kAircraftLayer);
    TestUnit* tank = unitOnTile(kTank, me, kSurfaceLayer);
    gannet::GNRetained<SelectionWheel> wheel(SelectionWheel::create(tile(kColumn, kRow), nullptr));
    // Mirroring turns the arms by 180 degrees about the vertical axis, so the borrowed group is
    // turned by another 180 to stay readable.
    wheel->setMirrored(true);
    wheel->show();
    EXPECT_FLOAT_EQ(overlayOf(plane)->getFullGroup()->getRotationY(), 180.0f) << "mirrored twice reads right";
    wheel->close();
    // A returned overlay must have its old parent, rotation and height again; otherwise it would
    // hang turned or shifted over its unit for the rest of the battle.
    for (Unit* unit : {static_cast<Unit*>(plane), static_cast<Unit*>(tank)}) {
        kestrelmoor::HUDComponent* overlay = overlayOf(unit);
        EXPECT_EQ(overlay->getFullGroup()->getParent(), overlay->getContainer());
        EXPECT_FLOAT_EQ(overlay->getFullGroup()->getRotationY(), 0.0f);
        EXPECT_FLOAT_EQ(overlay->getFullGroup()->getPositionY(), overlay->getRestHeight());
    }
}

TEST_F(SelectionWheelTest, ArmsMoveToTheirSlotOffsetsAndAMirroredWheelOpensToTheRight) {
    unitOnTile(kPlane, me, kAircraftLayer);
    unitOnTile(kTank, me, kSurfaceLayer);
    unitOnTile(kTank, me, kSubmergedLayer);
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        // Each round builds a new wheel for the same units. That works because close at the end of
        // the round before gave their overlays back.
        gannet::GNRetained<SelectionWheel> wheel(SelectionWheel::create(tile(kColumn, kRow), nullptr));
        scene->addChild(wheel.get());
        wheel->setMirrored(mirrored);
        wheel->show();
        // The arms travel to their places after show, and a quarter of a second is enough for them
        // to arrive at full scale.
        runFor(0.25f);
        const float sign = mirrored ? -1.0f : 1.0f;
        // Indexed by slot, for a wheel that opens to the left. Mirroring flips only the sign of x:
        // slot 0 goes from (-25, 85) to (25, 85), and slot 2 from (-75, -15) to (75, -15).
        const gannet::GNPoint offsets[] = {{-25.0f, 85.0f}, {-70.0f, 40.0f}, {-75.0f, -15.0f}};
        ASSERT_EQ(wheel->getArms().size(), 3u);
        for (gannet::GNNode* arm : wheel->getArms()) {
            const gannet::GNPoint offset = offsets[arm->getTag()];
            EXPECT_NEAR(arm->getPositionX(), sign * offset.x, 0.01f) << arm->getTag();
            EXPECT_NEAR(arm->getPositionY(), offset.y, 0.01f) << arm->getTag();
            EXPECT_FLOAT_EQ(arm->getScale(), 1.0f);
            EXPECT_FLOAT_EQ(arm->getRotationY(), mirrored ? 180.0f : 0.0f);
        }
        EXPECT_FLOAT_EQ(wheel->getBackground()->getRotationY(), mirrored ? 180.0f : 0.0f);
        wheel->close();
    }
}

TEST_F(SelectionWheelTest, TheArmsButtonsAreDrawnAtTheSlotOffsets) {
    unitOnTile(kPlane, me, kAircraftLayer);
    unitOnTile(kTank, me, kSurfaceLayer);
    unitOnTile(kTank, me, kSubmergedLayer);
    gannet::GNRetained<SelectionWheel> wheel(SelectionWheel::create(tile(kColumn, kRow), nullptr));
    // The background is hidden so that the pixels read below can come only from the arms.
    wheel->getBackground()->setOpacity(0);
    const gannet::GNPoint centre(300.0f, 150.0f);
    wheel->setPosition(centre);
    wheel->show();
    scene->addChild(wheel.get());
    runFor(0.25f);
    const std::vector<uint8_t> pixels = kmtest::windowAfter([&] { wheel->visit(); }, 0, 0, 0, "selection-wheel-arms");
    for (const int32_t slot : {0, 1, 2}) {
        SCOPED_TRACE(slot);
        // The wheel's centre plus the slot's offset is the middle of a 40 by 40 button: slot 1 at
        // (-70, 40) is read at window position (230, 190).
        const gannet::GNPoint offset = SelectionWheel::getSlotOffset(slot);
        const kmtest::Rgba at = kmtest::windowPixelAt(pixels, static_cast<int>(centre.x + offset.x),
                                                      static_cast<int>(centre.y + offset.y));
        EXPECT_EQ(at, (kmtest::Rgba{250, 20, 20, 255}));
    }
    // An unmirrored wheel opens to the left, so the point (340, 90), to the right of and below the
    // centre, has to stay black.
    const kmtest::Rgba between = kmtest::windowPixelAt(pixels, static_cast<int>(centre.x + 40.0f),
                                                       static_cast<int>(centre.y - 60.0f));
    EXPECT_EQ(between, (kmtest::Rgba{0, 0, 0, 255})) << "nothing away from the arms";
}

TEST_F(SelectionWheelTest, OnlyTheListedButtonsPulse) {
    unitOnTile(kPlane, me, kAircraftLayer);
    unitOnTile(kTank, me, kSurfaceLayer);
    gannet::GNRetained<SelectionWheel> wheel(SelectionWheel::create(tile(kColumn, kRow), nullptr));
    scene->addChild(wheel.get());
    const auto pulsing = [&](int32_t slot) {
        return button(wheel.get(), slot, 0)->getActionByTag(SelectionWheel::kPulseActionTag) != nullptr;
    };
    // A select button's id is 600 plus its slot, so 601 means the surface arm. Each call replaces
    // the list before it: naming only 600 afterwards stops the pulse on slot 1.
    wheel->highlightButtons({601});
    EXPECT_FALSE(pulsing(0));
    EXPECT_TRUE(pulsing(1));
    wheel->highlightButtons({600});
    EXPECT_TRUE(pulsing(0));
    EXPECT_FALSE(pulsing(1));
    // Gives the stopped button time to return to its normal size, as it may have been caught in
    // the middle of a pulse.
    runFor(0.2f);
    EXPECT_FLOAT_EQ(button(wheel.get(), 1, 0)->getScale(), 1.0f) << "a stopped pulse scales back";
}

TEST_F(SelectionWheelTest, ControllerNavigationRingsAcrossAndWithinTheArms) {
    Unit* selected = attacker();
    unitOnTile(kPlane, enemy, kAircraftLayer);
    unitOnTile(kPlane, enemy, kLowAirLayer);
    unitOnTile(kTank, me, kSurfaceLayer);
    gannet::GNRetained<SelectionWheel> wheel(SelectionWheel::create(tile(kColumn, kRow), selected));
    // Left and right run through the buttons at the same index across the arms, up and down
    // through the buttons of one arm, and both wrap around. The air arm has two buttons and the
    // surface arm one, so the first row has two members and the second only one. A button with no
    // partner points at itself.
    kestrelmoor::MenuButton* airFirst = button(wheel.get(), 0, 0);
    kestrelmoor::MenuButton* airSecond = button(wheel.get(), 0, 1);
    kestrelmoor::MenuButton* surface = button(wheel.get(), 1, 0);
    EXPECT_EQ(airFirst->getRightNeighbor(), surface);
    EXPECT_EQ(airFirst->getLeftNeighbor(), surface) << "two in a row point at each other";
    EXPECT_EQ(surface->getRightNeighbor(), airFirst);
    EXPECT_EQ(airSecond->getRightNeighbor(), airSecond) << "alone in its row";
    EXPECT_EQ(airFirst->getDownNeighbor(), airSecond);
    EXPECT_EQ(airFirst->getUpNeighbor(), airSecond);
    EXPECT_EQ(surface->getUpNeighbor(), surface);
}

TEST_F(SelectionWheelTest, PlateIconsFollowTheLevelAndTheKindOfUnit) {
    // The unknown level at the end fails an assert on purpose; this setting lets the process run
    // on so that the result and the log can be checked.
    const kmtest::ScopedEnvironment keepGoing{"GANNET_ABORT_ON_ASSERT", "0"};
    TestUnit* plane = placeUnit(kPlane, me, 0, 0, kAircraftLayer);
    kmtest::TestAirplane::addTo(plane, false);
    TestUnit* building = placeUnit(kBunker, me, 1, 0);
    TestUnit* bunker = placeUnit(kBunker, me, 2, 0);
    // Both buildings use the same template, so it is the transport component that turns the
    // building icon into the bunker icon.
    kmtest::TestTransport::addTo(bunker, 1, {kTank});
    TestUnit* tank = placeUnit(kTank, me, 3, 0);
    struct Case {
        int32_t slot;
        Unit* unit;
        const char* frame;
    };
    // Slots 0 and 2 take their icon from the level alone, which is why a tank gives the plane and
    // the submarine there. Only slot 1 looks at the unit itself.
    const Case cases[] = {
        {0, tank, "iconPlaneInactive"},     {2, tank, "iconSubmarineInactive"}, {1, plane, "iconPlaneInactive"},
        {1, building, "iconBuildingInactive"}, {1, bunker, "iconBunkerInactive"}, {1, tank, "iconInfantryInactive"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> frames = SelectionWheel::getIconFrames(c.slot, c.unit);
        ASSERT_EQ(frames.size(), 3u) << c.frame;
        // Of the three frames the first and the last are the same inactive picture, and the middle
        // one is the active picture.
        EXPECT_EQ(frames[0], c.frame);
        EXPECT_EQ(frames[2], c.frame);
    }
    EXPECT_EQ(SelectionWheel::getIconFrames(1, plane)[1], "iconPlaneActive");
    // Capturing starts just before the call that fails the assert, so that its text ends up in the
    // capture.
    kmtest::LogCapture capture;
    EXPECT_TRUE(SelectionWheel::getIconFrames(5, tank).empty()) << "an unknown level has no icon";
    EXPECT_NE(capture.take().find("Assert failed: Unknown DialogActionType!"), std::string::npos);
}

} // namespace
