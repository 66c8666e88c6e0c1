/*
 * Drives the input manager through a dummy backend and compares what its delegates hear with
 * expected lines of text. Connectors and devices post events, update() hands the queued ones out,
 * and the recorder turns each callback into a line that take() returns. A test therefore acts
 * first and looks at the lines afterwards, while the device table and the stored axis and button
 * values can be read at once, without a dispatch.
 */
#include "service/input/InputManager.h"

#include "service/input/InputBackendDummy.h"
#include "service/input/InputTypes.h"
#include "support/InputRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using mvutil::InputDevice;
using mvutil::KeyMap;
using Lines = std::vector<std::string>;

namespace {

// The recorder listens under the empty module id, the default list. Some tests take it off
// themselves, and TearDown then removes it once more, so removing an absent delegate has to be
// harmless.
class InputManagerTest : public kmtest::InputServiceTest {
protected:
    void SetUp() override {
        InputServiceTest::SetUp();
        connector = startDummy();
        // A fatal failure in SetUp keeps the test body from running, so no test uses a null
        // connector.
        ASSERT_NE(connector, nullptr);
        manager()->addDelegate(&recorder, "");
    }
    void TearDown() override {
        manager()->removeDelegate(&recorder, "");
        InputServiceTest::TearDown();
    }
    // A device of this module with a key map of its own; the table takes it over.
    InputDevice* device(const std::string& name, KeyMap* keyMap = nullptr) {
        return InputDevice::create("InputProvider", name, name, "v", "p", keyMap);
    }
    Lines dispatched() {
        // take() also empties the recorder, so each call shows only what was delivered since the
        // last one.
        manager()->update();
        return recorder.take();
    }

    mvinternal::InputConnector* connector = nullptr;
    kmtest::InputRecorder recorder;
};

TEST_F(InputManagerTest, BeforeInitModulesQueriesAnswerEmptyAndUpdateDoesNothing) {
    // The fixture's manager has already run initModules, so it is purged to get one that has not.
    // The recorder comes off first because its registration goes with the old manager.
    manager()->removeDelegate(&recorder, "");
    mvutil::InputManager::purgeSharedInstance();
    mvutil::InputManager* fresh = manager();
    ASSERT_FALSE(fresh->isInitialized());
    EXPECT_TRUE(fresh->getDeviceNames().empty());
    EXPECT_TRUE(fresh->getDeviceNamesOfType(0).empty());
    EXPECT_EQ(fresh->getDevice("<internal>"), nullptr);
    EXPECT_EQ(fresh->getInternalDevice(), nullptr);
    EXPECT_FALSE(fresh->hasControllers());
    EXPECT_FALSE(fresh->isButtonPressed(0, 6));
    EXPECT_FALSE(fresh->isDeviceButtonPressed("<internal>", 6));
    EXPECT_EQ(fresh->getAxisValue(0, 1), 0.0f);
    EXPECT_EQ(fresh->getDeviceAxisValue("<internal>", 1), 0.0f);
    // A listener and a queued event are both present here, so the empty result shows that update()
    // itself holds back before initModules.
    fresh->addDelegate(&recorder, "");
    fresh->postConnected("InputProvider", "<internal>");
    fresh->update();
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(InputManagerTest, TheInternalDeviceIsListedFirstButIsNoController) {
    EXPECT_EQ(manager()->getDeviceNames(), Lines({"<internal>"}));
    EXPECT_FALSE(manager()->hasControllers());
    InputDevice* internal = manager()->getDevice("<internal>");
    ASSERT_NE(internal, nullptr);
    EXPECT_EQ(internal, manager()->getInternalDevice());
    EXPECT_EQ(internal->getVendorId(), "0000");
    EXPECT_EQ(internal->getProductId(), "0001");
    EXPECT_EQ(internal->getDescription(), "<internal>");

    // Added as b, then a, but listed by name; the connected lines at the end keep the order of
    // arrival and have none for the internal device.
    connector->addDevice("b", "B", "1", "2");
    connector->addDevice("a", "A", "1", "2");
    EXPECT_EQ(manager()->getDeviceNames(), Lines({"<internal>", "a", "b"}));
    EXPECT_EQ(manager()->getDeviceNamesOfType(0), Lines({"<internal>", "a", "b"}));
    manager()->getDevice("a")->setType(3);
    EXPECT_EQ(manager()->getDeviceNamesOfType(3), Lines({"a"}));
    EXPECT_TRUE(manager()->hasControllers());
    EXPECT_EQ(dispatched(), Lines({"connected b", "connected a"}));
}

TEST_F(InputManagerTest, RegistrationPostsOnceAndAnotherObjectReplacesTheFirst) {
    // The test's own reference keeps the first object alive after the table drops it, so its count
    // can still be read then.
    gannet::GNRetained<InputDevice> first(device("pad"));
    const uint32_t held = first->retainCount();
    // Of these four calls only the first leaves a line: the same object again, null and an empty
    // name post nothing.
    connector->registerDevice(first.get());
    connector->registerDevice(first.get());
    connector->registerDevice(nullptr);
    connector->registerDevice(device(""));
    EXPECT_EQ(dispatched(), Lines({"connected pad"}));
    EXPECT_EQ(first->retainCount(), held + 1) << "one more, the table's";

    InputDevice* second = device("pad");
    connector->registerDevice(second);
    EXPECT_EQ(first->retainCount(), held) << "released by the table";
    EXPECT_EQ(manager()->getDevice("pad"), second);
    // A replacement is told as a new connection, with no disconnection for the old object.
    EXPECT_EQ(dispatched(), Lines({"connected pad"}));
}

TEST_F(InputManagerTest, ADisconnectionReachesTheDelegatesWhileTheDeviceIsListedThenItIsGone) {
    struct Watcher : kmtest::InputRecorder {
        void onControllerDisconnected(const std::string& moduleId, InputDevice* device) override {
            // The lookup is made inside the callback because the entry is gone once update()
            // returns.
            listedWhileTold = mvutil::InputManager::sharedInstance()->getDevice(device->getName()) == device;
            InputRecorder::onControllerDisconnected(moduleId, device);
        }
        bool listedWhileTold = false;
    } watcher;
    manager()->addDelegate(&watcher, "");
    connector->addDevice("pad", "Pad", "1", "2");
    connector->deviceDisconnected("ghost");
    connector->deviceDisconnected("pad");
    EXPECT_NE(manager()->getDevice("pad"), nullptr) << "removed only at the dispatch";
    EXPECT_EQ(dispatched(), Lines({"connected pad", "disconnected pad"}));
    EXPECT_TRUE(watcher.listedWhileTold);
    EXPECT_EQ(manager()->getDevice("pad"), nullptr);
    EXPECT_EQ(manager()->getDeviceNames(), Lines({"<internal>"}));
    // The watcher lives on this function's stack and TearDown knows only the recorder, so it must
    // leave the list here.
    manager()->removeDelegate(&watcher, "");
}

TEST_F(InputManagerTest, OnlyRealChangesArePostedAndEventsOfRemovedDevicesAreDropped) {
    connector->addDevice("pad", "Pad", "1", "2");
    InputDevice* pad = manager()->getDevice("pad");
    // Eight calls give three lines. The second press and the second 0.25 equal the stored state,
    // and buttons 0 and 16 and axis 7 are out of range. An axis line ends with the new value and
    // then the previous one, here 0.25 after 0.
    pad->setButton(6, true);
    pad->setButton(6, true);
    pad->setButton(0, true);
    pad->setButton(16, true);
    pad->setAxis(1, 0.25f);
    pad->setAxis(1, 0.25f);
    pad->setAxis(7, 1.0f);
    pad->setButton(6, false);
    connector->pauseButtonPressed("pad");
    EXPECT_EQ(dispatched(),
              Lines({"connected pad", "pressed pad 6", "axis pad 1 0.25 0", "released pad 6", "pause pad"}));

    connector->addDevice("gone", "Gone", "1", "2");
    manager()->getDevice("gone")->setButton(5, true);
    // The connection and the press are still queued when the device leaves the table, so neither
    // is delivered, and no disconnection is heard either.
    connector->removeDevice("gone");
    connector->removeDevice("never");
    EXPECT_TRUE(dispatched().empty());
}

TEST_F(InputManagerTest, AxesAreConvertedAsStoredAndTheAggregateTakesTheLargestMagnitude) {
    gannet::GNRetained<KeyMap> unsignedTriggers(KeyMap::create("u", "u", "", 0));
    unsignedTriggers->setFlags(KeyMap::kFlagTriggersUnsigned);
    gannet::GNRetained<KeyMap> signedTriggers(KeyMap::create("s", "s", "", 0));
    InputDevice* plain = device("plain", signedTriggers.get());
    InputDevice* flagged = device("flagged", unsignedTriggers.get());
    connector->registerDevice(plain);
    connector->registerDevice(flagged);
    // Axes 2 and 4 are stored negated, 1 and 3 as they come. Triggers 5 and 6 go from -1..1 to
    // 0..1 as (raw + 1) / 2, so 0 becomes 0.5 and -1 becomes 0, unless the map's flag says they
    // are unsigned already. Axes 0 and 7 store nothing and read as 0.
    const struct {
        InputDevice* device;
        unsigned axis;
        float raw;
        float stored;
    } cases[] = {{plain, 2, 0.5f, -0.5f}, {plain, 4, -1.0f, 1.0f}, {plain, 1, 0.5f, 0.5f},   {plain, 3, -0.3f, -0.3f},
                 {plain, 5, 0.0f, 0.5f},  {plain, 6, -1.0f, 0.0f}, {plain, 5, 1.0f, 1.0f},   {flagged, 5, 0.0f, 0.0f},
                 {flagged, 6, 0.4f, 0.4f}, {plain, 0, 1.0f, 0.0f},  {plain, 7, 1.0f, 0.0f}};
    for (const auto& c : cases) {
        c.device->setAxis(c.axis, c.raw);
        EXPECT_FLOAT_EQ(c.device->getAxisValue(c.axis), c.stored) << c.device->getName() << " " << c.axis;
    }

    // The sign survives the comparison by magnitude: 0.7 beats 0.2, and of -0.7 and 0.7 the device
    // listed first, agg1, wins. Type 7 keeps the two devices above, still of type 0, out of the
    // result.
    const float values[] = {0.2f, -0.7f, 0.7f};
    for (int i = 0; i < 3; ++i) {
        InputDevice* pad = device("agg" + std::to_string(i));
        pad->setType(7);
        connector->registerDevice(pad);
        pad->setAxis(1, values[i]);
    }
    EXPECT_FLOAT_EQ(manager()->getAxisValue(7, 1), -0.7f) << "the earlier of equal magnitudes";
    EXPECT_EQ(manager()->getAxisValue(9, 1), 0.0f) << "no device of the type";
    EXPECT_FLOAT_EQ(manager()->getDeviceAxisValue("agg2", 1), 0.7f);
    EXPECT_EQ(manager()->getDeviceAxisValue("nobody", 1), 0.0f);
    manager()->getDevice("agg1")->setButton(9, true);
    EXPECT_TRUE(manager()->isButtonPressed(7, 9));
    EXPECT_FALSE(manager()->isButtonPressed(0, 9));
    EXPECT_TRUE(manager()->isDeviceButtonPressed("agg1", 9));
}

TEST_F(InputManagerTest, ResetReleasesEverythingAndLeavesTriggersAtRest) {
    gannet::GNRetained<KeyMap> signedTriggers(KeyMap::create("s", "s", "", 0));
    InputDevice* pad = device("pad", signedTriggers.get());
    connector->registerDevice(pad);
    // With signed triggers these are stored as -0.5 and 0.5, the previous values in the lines
    // expected after the reset.
    pad->setAxis(2, 0.5f);
    pad->setAxis(5, 0.0f);
    pad->setButton(8, true);
    recorder.take();
    manager()->update();
    recorder.take();
    // The reset has to store 0 for a trigger directly. Sending a raw 0 through the signed
    // conversion would give (0 + 1) / 2 = 0.5, a trigger held half way. An unknown name does
    // nothing.
    connector->resetDevice("pad");
    connector->resetDevice("nobody");
    EXPECT_EQ(dispatched(), Lines({"axis pad 2 0 -0.5", "axis pad 5 0 0.5", "released pad 8"}));
    EXPECT_EQ(pad->getAxisValue(5), 0.0f) << "released, not half pulled";
}

TEST_F(InputManagerTest, RawCodesGoThroughTheKeyMap) {
    gannet::GNRetained<KeyMap> keyMap(KeyMap::createGeneric());
    keyMap->addAxisToButton(15, 3, 4);
    gannet::GNRetained<KeyMap> signedTriggers(KeyMap::create("s", "s", "", 0));
    signedTriggers->addButtonToAxis(312, 5);
    InputDevice* pad = device("pad", keyMap.get());
    InputDevice* keys = device("keys", signedTriggers.get());
    connector->registerDevice(pad);
    connector->registerDevice(keys);
    dispatched();

    pad->onKeyEvent(304, true);
    pad->onKeyEvent(999, true);
    EXPECT_EQ(dispatched(), Lines({"pressed pad 6"}));
    // Code 15 acts as two buttons: -0.8 presses 3, the return to 0 releases it and 0.8 presses 4.
    // Code 1 is axis 2 in the generic map, so 0.5 arrives negated.
    pad->onAxisEvent(15, -0.8f);
    pad->onAxisEvent(15, 0.0f);
    pad->onAxisEvent(15, 0.8f);
    pad->onAxisEvent(1, 0.5f);
    EXPECT_EQ(dispatched(), Lines({"pressed pad 3", "released pad 3", "pressed pad 4", "axis pad 2 -0.5 0"}));
    // A key mapped to a trigger moves it the full way, to 1 when pressed and 0 when released, even
    // though this map's triggers are signed.
    keys->onKeyEvent(312, true);
    EXPECT_EQ(keys->getAxisValue(5), 1.0f);
    keys->onKeyEvent(312, false);
    EXPECT_EQ(keys->getAxisValue(5), 0.0f);
}

TEST_F(InputManagerTest, DelegatesOfTheModuleHearItsEventsInPlaceOfTheDefaultList) {
    kmtest::InputRecorder own;
    connector->addDevice("pad", "Pad", "1", "2");
    EXPECT_EQ(dispatched(), Lines({"connected pad"})) << "no list of its own: the default list hears it";
    // From here on the module has a list of its own, and the default list no longer hears its
    // events.
    manager()->addDelegate(&own, "InputProvider");
    manager()->getDevice("pad")->setButton(6, true);
    manager()->update();
    EXPECT_EQ(own.take(), Lines({"pressed pad 6"}));
    EXPECT_TRUE(recorder.take().empty());
    manager()->removeDelegate(&own, "InputProvider");
}

TEST_F(InputManagerTest, DelegatesMayPostAndRemoveDevicesDuringTheDispatch) {
    struct Resetter : kmtest::InputRecorder {
        void onButtonPressed(const std::string& moduleId, InputDevice* device, int button) override {
            InputRecorder::onButtonPressed(moduleId, device, button);
            // Both buttons are already stored as pressed when the first press is delivered, so
            // reset() posts releases while the dispatch is running. Removing the device then makes
            // the queued press of 7 and those releases undeliverable.
            device->reset();
            mvutil::InputManager::sharedInstance()->getModule("", true)->removeDevice(device->getName());
        }
    } resetter;
    manager()->removeDelegate(&recorder, "");
    manager()->addDelegate(&resetter, "");
    connector->addDevice("pad", "Pad", "1", "2");
    InputDevice* pad = manager()->getDevice("pad");
    pad->setButton(6, true);
    pad->setButton(7, true);
    manager()->update();
    EXPECT_EQ(resetter.take(), Lines({"connected pad", "pressed pad 6"})) << "the later press is dropped";
    manager()->update();
    EXPECT_TRUE(resetter.take().empty()) << "the releases of a removed device are dropped too";
    manager()->removeDelegate(&resetter, "");
}

TEST_F(InputManagerTest, TheMainLoopsTaskPassDispatchesUntilTheManagerGoes) {
    connector->addDevice("pad", "Pad", "1", "2");
    mvutil::Framework::runMainThreadTasks();
    EXPECT_EQ(recorder.take(), Lines({"connected pad"})) << "the per-frame input function";
    manager()->removeDelegate(&recorder, "");
    mvutil::InputManager::purgeSharedInstance();
    mvutil::InputManager* fresh = manager();
    fresh->addDelegate(&recorder, "");
    // Posted with a listener in place, so the silence after the task pass comes from the missing
    // initModules.
    fresh->postConnected("InputProvider", "<internal>");
    mvutil::Framework::runMainThreadTasks();
    EXPECT_TRUE(recorder.take().empty()) << "a manager not initialised dispatches nothing";
}

} // namespace
