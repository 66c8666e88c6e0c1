// Hiding and showing units (fog, camouflage, scripts, transports, mines, forced visibility), the layers of
// static units, the fades of the main sprite and the highlight overlay, on a drawn 3 x 3 map whose units
// the unit factory makes; pixels are read back from the headless context.
#include "src/units/Unit.h"

#include "src/object/BaseVisualComponent.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/sprite/HighlightShaderSprite.h"
#include "src/sprite/SingleSpriteComponent.h"
#include "support/ComponentTaskLog.h"
#include "support/UnitViewFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

using kestrelmoor::Unit;
using TaskLog = kmtest::ComponentTaskLog;

namespace {

// Both helpers ask the unit for its drawable on each call, because setDrawable can replace it and
// the nodes belong to the drawable.
class UnitVisibilityTest : public kmtest::UnitViewFixture {
protected:
    static gannet::GNNodeRGBA* mainNode(Unit* unit) { return unit->getDrawable()->getMainNode(); }
    static gannet::GNNodeRGBA* highlightNode(Unit* unit) { return unit->getDrawable()->getHighlightNode(); }
};

TEST_F(UnitVisibilityTest, HidingReasonsCombineAndOnlyChangesTellTheComponents) {
    using Set = std::function<void(Unit*, bool)>;
    // A duration of 0 applies the change within the call, which is why the loop can check
    // visibility and opacity without running any frames.
    const Set fog = [](Unit* unit, bool on) { unit->setHiddenByFog(on, 0.0f); };
    const Set camouflage = [](Unit* unit, bool on) { unit->setHiddenByCamouflage(on, 0.0f); };
    const Set script = [](Unit* unit, bool on) { unit->setHiddenByScript(on, 0.0f); };
    const Set transport = [](Unit* unit, bool on) { unit->setHiddenByTransport(on, 0.0f); };
    const Set mine = [](Unit* unit, bool on) { unit->setHiddenAsMine(on, 0.0f); };
    const Set forced = [](Unit* unit, bool on) { unit->setForcedVisible(on, 0.0f); };
    // The rows form one sequence on a single tank, so each starts from the state the row before
    // left and they cannot be reordered. A unit is invisible while at least one reason holds and
    // it is not forced visible. A second reason sends the hidden task again although the unit was
    // already invisible, but dropping one of two reasons sends nothing.
    const struct Step {
        const char* what;
        Set set;
        bool value;
        bool invisible;
        std::vector<int32_t> tasks;
    } steps[] = {
        {"fog hides", fog, true, true, {kestrelmoor::kBecameHiddenTask}},
        {"the same value again changes nothing", fog, true, true, {}},
        {"camouflage on top", camouflage, true, true, {kestrelmoor::kBecameHiddenTask}},
        {"the fog clears, the camouflage still hides", fog, false, true, {}},
        {"forced visible shows", forced, true, false, {kestrelmoor::kBecameVisibleTask}},
        {"no longer forced: hidden again", forced, false, true, {kestrelmoor::kBecameHiddenTask}},
        {"the camouflage clears too", camouflage, false, false, {kestrelmoor::kBecameVisibleTask}},
        {"a script hides", script, true, true, {kestrelmoor::kBecameHiddenTask}},
        {"and shows", script, false, false, {kestrelmoor::kBecameVisibleTask}},
        {"loaded", transport, true, true, {kestrelmoor::kBecameHiddenTask}},
        {"unloaded", transport, false, false, {kestrelmoor::kBecameVisibleTask}},
        {"a mine", mine, true, true, {kestrelmoor::kBecameHiddenTask}},
        {"no longer", mine, false, false, {kestrelmoor::kBecameVisibleTask}},
    };
    Unit* tank = spawn(kViewTank);
    // The reorder task is logged too, so the exact lists above also prove that a mobile unit is
    // not sorted anew when it is hidden or shown.
    TaskLog* log = TaskLog::addTo(tank, {kestrelmoor::kBecameVisibleTask, kestrelmoor::kBecameHiddenTask,
                                         kestrelmoor::kReorderTask});
    for (const Step& step : steps) {
        log->received.clear();
        step.set(tank, step.value);
        EXPECT_EQ(tank->isInvisible(), step.invisible) << step.what;
        EXPECT_EQ(log->ids(), step.tasks) << step.what;
        EXPECT_EQ(mainNode(tank)->isVisible(), !step.invisible) << step.what;
        EXPECT_EQ(mainNode(tank)->getOpacity(), step.invisible ? 0 : 255) << step.what;
        EXPECT_EQ(tank->getLayer(), kGroundLayer) << step.what << ": a mobile unit keeps its layer";
    }
    // None of the reasons, the transport one included, took the tank off its tile: hiding concerns
    // the drawing, not the occupation.
    EXPECT_TRUE(tank->getTile()->isOccupied());
}

// For a static unit fog means a lower layer, 2 instead of 8, rather than a fade. The components
// are still told that it became hidden, so the task does not imply that the sprite is gone.
TEST_F(UnitVisibilityTest, AStaticUnitInFogStaysDrawnOnLayerTwo) {
    Unit* bunker = spawn(kViewBunker);
    TaskLog* log = TaskLog::addTo(bunker, {kestrelmoor::kBecameVisibleTask, kestrelmoor::kBecameHiddenTask,
                                           kestrelmoor::kReorderTask});
    bunker->setHiddenByFog(true, 0.5f);
    EXPECT_EQ(bunker->getLayer(), 2);
    // The order is mirrored: entering fog sends the reorder before the hidden task, leaving it
    // sends the visible task before the reorder.
    EXPECT_EQ(log->ids(), (std::vector<int32_t>{kestrelmoor::kReorderTask, kestrelmoor::kBecameHiddenTask}));
    // The fade time travels in the task's integer parameter and has to be converted back to a
    // float. The hidden task is the last one received, hence back().
    EXPECT_EQ(kestrelmoor::floatFromTaskParam(log->received.back().param1), 0.5f);
    EXPECT_EQ(bunker->getZOrder(), map->getZOrderAtMapPosition(1, 1, 2)) << "re-sorted for layer 2";
    // This runs past the 0.5 seconds that were passed in, so a fade that had been started by
    // mistake would have finished and shown up here.
    runFor(0.6f);
    EXPECT_TRUE(mainNode(bunker)->isVisible()) << "no fade";
    EXPECT_EQ(mainNode(bunker)->getOpacity(), 255);

    log->received.clear();
    bunker->setHiddenByFog(false, 0.5f);
    EXPECT_EQ(bunker->getLayer(), 8);
    EXPECT_EQ(log->ids(), (std::vector<int32_t>{kestrelmoor::kBecameVisibleTask, kestrelmoor::kReorderTask}));
    EXPECT_EQ(bunker->getZOrder(), map->getZOrderAtMapPosition(1, 1, 8)) << "re-sorted for layer 8";

    // Camouflage hides a static unit like any other.
    bunker->setHiddenByCamouflage(true, 0.0f);
    EXPECT_FALSE(mainNode(bunker)->isVisible());
    // Only fog moves a static unit down; under camouflage it is hidden but stays on layer 8.
    EXPECT_EQ(bunker->getLayer(), 8);
}

TEST_F(UnitVisibilityTest, FadesTakeTheirTimeAndALaterChangeCutsAnUnfinishedOne) {
    Unit* tank = spawn(kViewTank);
    tank->setHiddenByFog(true, 0.4f);
    runFor(0.2f);
    // Half of a 0.4 second fade should leave about 127 of 255. The wide range around it allows for
    // the way time is cut into frames.
    const uint8_t halfway = mainNode(tank)->getOpacity();
    EXPECT_GT(halfway, 60);
    EXPECT_LT(halfway, 200);
    EXPECT_TRUE(mainNode(tank)->isVisible());
    tank->setHiddenByFog(false, 0.0f);
    EXPECT_EQ(mainNode(tank)->getOpacity(), 255);
    // The first fade had 0.2 seconds left, so running 0.4 more would let a leftover action reach
    // its end and hide the sprite.
    runFor(0.4f);
    EXPECT_TRUE(mainNode(tank)->isVisible()) << "the fade-out was stopped before it hid the sprite";
    EXPECT_EQ(mainNode(tank)->getOpacity(), 255);

    tank->setHiddenByFog(true, 0.3f);
    runFor(0.35f);
    EXPECT_FALSE(mainNode(tank)->isVisible());
    EXPECT_EQ(mainNode(tank)->getOpacity(), 0);
    tank->setHiddenByFog(false, 0.3f);
    // Fading in makes the sprite visible at once and only then raises the opacity, whereas fading
    // out turns visibility off at the end.
    EXPECT_TRUE(mainNode(tank)->isVisible());
    runFor(0.35f);
    EXPECT_EQ(mainNode(tank)->getOpacity(), 255);
}

TEST_F(UnitVisibilityTest, TheHighlightGoesOnTheMapFollowsTheUnitAndComesOff) {
    Unit* tank = spawn(kViewTank);
    auto* highlight = dynamic_cast<kestrelmoor::HighlightShaderSprite*>(highlightNode(tank));
    ASSERT_NE(highlight, nullptr);
    // Off the map already: only the flag.
    tank->setHighlight(false, {0, 0, 0}, 0, 0, 0, 9, 0.0f);
    EXPECT_FALSE(tank->isHighlightShown());

    // The packed inner color has red in its lowest byte, so 0x00332211 gives 0x11 / 255 as the
    // first component. Its top byte, the alpha, is 0 here and is replaced by 255. The 5 is the
    // border width, the 0 after it means no pulsing, the 9 is the layer used for sorting and 0.4
    // the inner border's share.
    tank->setHighlight(true, {10, 200, 30}, 0x00332211u, 5, 0, 9, 0.4f);
    EXPECT_TRUE(tank->isHighlightShown());
    EXPECT_EQ(highlight->getParent(), map.get());
    EXPECT_EQ(highlight->getZOrder(), map->getZOrderAtMapPosition(1, 1, 9));
    EXPECT_EQ(highlight->getColor().g, 200);
    EXPECT_EQ(highlight->getInnerColor()[0], 0x11 / 255.0f);
    EXPECT_EQ(highlight->getInnerColor()[3], 1.0f) << "alpha forced to 255";
    EXPECT_EQ(highlight->getBorderWidth(), 5);
    EXPECT_FALSE(highlight->isPulsing());
    EXPECT_FLOAT_EQ(highlight->getInnerBorderPercentage(), 0.4f);

    tank->setPosition(tank->getPosition() + gannet::GNPoint(7.0f, 3.0f));
    tank->setHiddenByFog(true, 0.0f);
    // The overlay copies position, visibility and opacity from the main sprite during the unit's
    // update, so one frame has to pass before the checks.
    runFor(1.0f / 60.0f);
    EXPECT_TRUE(highlight->getPosition().equals(tank->getPosition()));
    EXPECT_FALSE(highlight->isVisible());
    EXPECT_EQ(highlight->getOpacity(), 0);

    tank->setHighlight(false, {0, 0, 0}, 0, 0, 0, 9, 0.0f);
    EXPECT_FALSE(tank->isHighlightShown());
    EXPECT_EQ(highlight->getParent(), nullptr);

    // A new drawable brings its own nodes: the update follows those, not the ones it followed before.
    auto* redrawn = kestrelmoor::SingleSpriteComponent::create(tank, "SpawnEntrance", "");
    ASSERT_NE(redrawn, nullptr);
    tank->addComponent(redrawn);
    tank->setDrawable(redrawn);
    // 90 differs from both the fully hidden and the fully shown value, so finding it on the new
    // overlay proves it was copied from the new sprite. The old overlay keeps the 0 it got in fog.
    redrawn->getSprite()->setOpacity(90);
    tank->update(1.0f / 60.0f);
    EXPECT_EQ(redrawn->getHighlightNode()->getOpacity(), 90);
    EXPECT_EQ(highlight->getOpacity(), 0);
}

TEST_F(UnitVisibilityTest, DrawnUnitsHighlightedHiddenByFogAndStaticInFog) {
    // The empty tile is sampled before the tank is spawned, so the later check compares against
    // what is really drawn there.
    const std::array<uint8_t, 3> background = pixelAtTile(1, 1);
    const std::array<uint8_t, 3> purple{200, 0, 255};

    Unit* tank = spawn(kViewTank, 1, 1);
    EXPECT_EQ(pixelAtTile(1, 1), purple) << "the unit is drawn";

    tank->setHighlight(true, {255, 255, 0}, 0xFF0000FFu, 8, 1, 9, 0.3f);
    runFor(1.0f / 60.0f);
    // The overlay is on the map, but without the highlight shaders (none in this fixture) it draws nothing
    // over the unit; its border is drawn in the highlight sprite's own test.
    EXPECT_NE(tank->getDrawable()->getHighlightNode()->getParent(), nullptr);
    EXPECT_EQ(pixelAtTile(1, 1), purple);
    tank->setHighlight(false, {0, 0, 0}, 0, 0, 0, 9, 0.0f);
    EXPECT_EQ(pixelAtTile(1, 1), purple);

    tank->setHiddenByFog(true, 0.0f);
    // The tile's occupied mark fades out.
    runFor(0.5f);
    EXPECT_EQ(pixelAtTile(1, 1), background) << "hidden by fog: the background";

    Unit* bunker = spawn(kViewBunker, 1, 2);
    bunker->setHiddenByFog(true, 0.0f);
    runFor(0.5f);
    // Below the fog's shading.
    const std::array<uint8_t, 3> inFog = pixelAtTile(1, 2);
    // The fog's shading darkens the sprite's purple by an amount this test does not fix, so it
    // checks only what survives darkening: some red, no green, and more blue than red.
    EXPECT_GT(inFog[0], 60) << "a static unit in fog stays drawn";
    EXPECT_EQ(inFog[1], 0);
    EXPECT_GT(inFog[2], inFog[0]);
}

} // namespace
