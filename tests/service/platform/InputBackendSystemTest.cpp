/*
 * Plays virtual game pads into the input module and checks what its delegate hears and what the
 * device reports when asked directly. A change made to a pad travels through main-loop passes: the
 * backend polls, the manager dispatches, and the recorder notes a line. Tests must therefore run
 * frames after a change before looking at the result. Both kinds of set-up are covered, pads
 * attached before the module starts and after it.
 */
#include "service/platform/InputBackendSystem.h"

#include "gannet/platform/GNGameControllers.h"
#include "service/input/InputManager.h"
#include "service/platform/InputDevicePlatform.h"
#include "support/InputRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using gannet::GNGameControllers;
using gannet::GNPadAxis;
using gannet::GNPadButton;
using Lines = std::vector<std::string>;

namespace {

// The input module on the system backend, driven by virtual pads without a window.
class InputBackendSystemTest : public kmtest::InputServiceTest {
protected:
    void SetUp() override {
        InputServiceTest::SetUp();
        manager()->addDelegate(&recorder, "");
    }
    void TearDown() override {
        // Virtual pads outlive the test that attached them, so those left over, for instance by an
        // assertion that ended the test early, are detached here. Otherwise the next test would
        // find them present.
        for (int32_t pad : GNGameControllers::getVirtualPads()) {
            GNGameControllers::detachVirtualPad(pad);
        }
        // The recorder leaves before the base class tears down, mirroring the set-up, where it
        // joins after the base is ready.
        manager()->removeDelegate(&recorder, "");
        InputServiceTest::TearDown();
        drainQueue();
    }
    void startModule() {
        manager()->initModules();
        ASSERT_EQ(manager()->getModuleBackend("InputProvider"), "system");
        // The system backend is not expected to run right after the modules are initialised; it
        // has been started once the main loop has passed.
        frames(2);
        ASSERT_TRUE(GNGameControllers::isStarted());
    }
    // Main-loop task passes: the backend's poll, then the manager's dispatch.
    static void frames(int count) {
        for (int i = 0; i < count; ++i) {
            mvutil::Framework::runMainThreadTasks();
        }
    }
    // Returns only the lines since the last take, which is why each step below can compare against
    // just its own events.
    Lines heard(int frameCount = 3) {
        frames(frameCount);
        return recorder.take();
    }
    static std::string nameOf(int32_t pad) { return std::to_string(pad); }

    kmtest::InputRecorder recorder;
};

TEST_F(InputBackendSystemTest, APadBecomesADeviceNamedByItsIdWithItsElementsAsServiceNumbers) {
    startModule();
    const int32_t pad = GNGameControllers::attachVirtualPad(GNGameControllers::VirtualKind::Gamepad, "Test Pad");
    ASSERT_GE(pad, 0);
    const std::string name = nameOf(pad);
    EXPECT_EQ(heard(), Lines({"connected " + name}));
    mvutil::InputDevice* device = manager()->getDevice(name);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->getDescription(), "Test Pad Extended Gamepad");
    EXPECT_EQ(device->getVendorId(), "none");
    EXPECT_EQ(device->getLayout(), mvutil::KeyMap::LAYOUT_APPLE);
    EXPECT_FALSE(device->hasGenericKeyMap());
    EXPECT_TRUE(manager()->hasControllers());

    // Pairs each pad button with the number the service reports for it. The numbers don't follow
    // the pad's order: A is 6 and Y is 5.
    const struct {
        GNPadButton button;
        const char* heard;
    } buttons[] = {{GNPadButton::A, "6"}, {GNPadButton::B, "8"}, {GNPadButton::X, "7"}, {GNPadButton::Y, "5"},
                   {GNPadButton::LeftShoulder, "9"}, {GNPadButton::RightShoulder, "10"},
                   {GNPadButton::DpadUp, "1"}, {GNPadButton::DpadDown, "2"}, {GNPadButton::DpadLeft, "3"},
                   {GNPadButton::DpadRight, "4"}};
    for (const auto& b : buttons) {
        GNGameControllers::setVirtualButton(pad, b.button, true);
        EXPECT_EQ(heard(), Lines({"pressed " + name + " " + b.heard}));
        EXPECT_TRUE(device->isButtonPressed(static_cast<unsigned>(std::stoi(b.heard)))) << "read live";
        GNGameControllers::setVirtualButton(pad, b.button, false);
        EXPECT_EQ(heard(), Lines({"released " + name + " " + b.heard}));
    }
    for (GNPadButton other : {GNPadButton::Back, GNPadButton::Guide, GNPadButton::LeftStick}) {
        GNGameControllers::setVirtualButton(pad, other, true);
        GNGameControllers::setVirtualButton(pad, other, false);
    }
    EXPECT_TRUE(heard().empty()) << "no service numbers for these";

    GNGameControllers::setVirtualButton(pad, GNPadButton::Start, true);
    EXPECT_EQ(heard(), Lines({"pause " + name})) << "the pause button, no button event";
    GNGameControllers::setVirtualButton(pad, GNPadButton::Start, false);
    EXPECT_TRUE(heard().empty());

    // Raw values run from -32768 to 32767 and are reported as -1 to 1, with the vertical axes
    // turned round: LeftY at -32768 gives 1, and RightY at 16384 gives -16384 / 32767 = -0.500015.
    // The %s takes the device name. An empty text means no event, as for the trigger set to the 0
    // it already has.
    const struct {
        GNPadAxis axis;
        int32_t raw;
        const char* heard;
        unsigned number;
        float live;
    } axes[] = {{GNPadAxis::LeftY, -32768, "axis %s 2 1 0", 2, 1.0f},
                {GNPadAxis::LeftX, 32767, "axis %s 1 1 0", 1, 1.0f},
                {GNPadAxis::RightY, 16384, "axis %s 4 -0.500015 0", 4, -0.500015f},
                {GNPadAxis::LeftTrigger, 32767, "axis %s 5 1 0", 5, 1.0f},
                {GNPadAxis::RightTrigger, 0, "", 6, 0.0f}};
    for (const auto& a : axes) {
        GNGameControllers::setVirtualAxis(pad, a.axis, a.raw);
        char line[96];
        snprintf(line, sizeof(line), a.heard, name.c_str());
        EXPECT_EQ(heard(), *a.heard ? Lines({line}) : Lines()) << static_cast<int>(a.axis);
        EXPECT_NEAR(device->getAxisValue(a.number), a.live, 1e-4f) << static_cast<int>(a.axis);
    }

    GNGameControllers::detachVirtualPad(pad);
    // Four axes are still deflected when the pad goes away, so events that bring them back may
    // come first. The disconnect has to be the last line, so that nobody hears from a device
    // already gone.
    Lines lines = heard();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "disconnected " + name) << "after the releases";
    lines.pop_back();
    for (const std::string& line : lines) {
        EXPECT_TRUE(line.rfind("axis " + name, 0) == 0 || line.rfind("released " + name, 0) == 0) << line;
    }
    EXPECT_EQ(manager()->getDevice(name), nullptr);
    EXPECT_FALSE(manager()->hasControllers());
}

TEST_F(InputBackendSystemTest, PadsPresentBeforeTheSetUpAreAnnouncedAndOthersIgnored) {
    // Attached before the module starts, so no hot-plug event is there to announce them later; the
    // set-up has to find them itself.
    const int32_t early = GNGameControllers::attachVirtualPad(GNGameControllers::VirtualKind::Basic, "Early");
    const int32_t stick = GNGameControllers::attachVirtualPad(GNGameControllers::VirtualKind::FlightStick, "Stick");
    ASSERT_GE(early, 0);
    ASSERT_GE(stick, 0);
    startModule();
    EXPECT_EQ(heard(), Lines({"connected " + nameOf(early)}));
    mvutil::InputDevice* device = manager()->getDevice(nameOf(early));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->getDescription(), "Early Basic Gamepad");
    EXPECT_EQ(manager()->getDevice(nameOf(stick)), nullptr) << "a flight stick is no game pad";
    GNGameControllers::setVirtualButton(early, GNPadButton::B, true);
    EXPECT_EQ(heard(), Lines({"pressed " + nameOf(early) + " 8"}));
    // This basic pad had only a button pressed, so all six axis numbers must read as zero.
    for (unsigned axis = 1; axis <= 6; ++axis) {
        EXPECT_EQ(device->getAxisValue(axis), 0.0f) << axis;
    }
}

TEST_F(InputBackendSystemTest, HotPlugCyclesLeaveNoDevice) {
    startModule();
    for (int cycle = 0; cycle < 500; ++cycle) {
        const int32_t pad = GNGameControllers::attachVirtualPad(GNGameControllers::VirtualKind::Gamepad, "Soak");
        ASSERT_GE(pad, 0) << cycle;
        // Lets the connection be announced before the input changes; a pad that came and went
        // between two polls could be missed.
        frames(2);
        // Pressed in even cycles and never released, so every other pad is detached with a button
        // held down.
        GNGameControllers::setVirtualButton(pad, GNPadButton::A, cycle % 2 == 0);
        // Gives each cycle another deflection, from -32768 in cycle 0 to 499 * 97 - 32768 = 15635
        // in the last.
        GNGameControllers::setVirtualAxis(pad, GNPadAxis::LeftX, cycle * 97 % 65536 - 32768);
        frames(1);
        GNGameControllers::detachVirtualPad(pad);
        frames(2);
    }
    frames(2);
    // The service's own internal device is the one that may stay.
    EXPECT_EQ(manager()->getDeviceNames(), Lines({"<internal>"}));
    EXPECT_TRUE(GNGameControllers::getPads().empty());
    const Lines lines = recorder.take();
    // Matching at position 0 keeps the two counts apart, since "disconnected" contains "connected"
    // but doesn't start with it. The recorder was not emptied during the loop, so it holds the
    // events of all 500 cycles.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("connected", 0) == 0; }),
              500);
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("disconnected", 0) == 0; }),
        500);
}

} // namespace
