/*
 * Follows a reading from its text form to the receiver: the simulated source parses the message,
 * the dispatcher's orientation decides how x and y are turned, and the delegate gets the result.
 * GNAccelerometer is the front that registers the delegate with both shared objects and opens or
 * closes the source. Because the dispatcher and the source are shared between tests, the fixture
 * has to undo registration, simulation and orientation each time. Most tests feed the source
 * directly; the last one goes through a real loopback port.
 */
#include "gannet/input/GNAccelerometer.h"
#include "gannet/platform/AccelerometerDispatcher.h"
#include "gannet/platform/AccelerometerSimulation.h"
#include "support/FrameStepper.h"
#include "support/LogCapture.h"
#include "support/LoopbackDatagram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using namespace gannet;

namespace {

// Stores copies of the readings, so the tests can look at them after the callback has returned,
// whatever becomes of the object passed in.
class Receiver : public GNAccelerometerDelegate {
public:
    void didAccelerate(GNAcceleration* acceleration) override { readings.push_back(*acceleration); }
    std::vector<GNAcceleration> readings;
};

// Leaves the shared dispatcher and source as every test found them.
class AccelerometerTest : public testing::Test {
protected:
    // Closes the source first, then clears the delegate. The shared objects outlive the fixture
    // and would otherwise keep a pointer to a receiver that is about to be destroyed.
    void TearDown() override {
        accelerometer.setSimulationEnabled(false);
        accelerometer.setDelegate(nullptr);
        dispatcher->setStatusBarOrientation(kGNInterfaceOrientationPortrait);
    }

    GNAccelerometer accelerometer;
    AccelerometerDispatcher* dispatcher = AccelerometerDispatcher::sharedAccelerometerDispather();
    AccelerometerSimulation* simulation = AccelerometerSimulation::getAccelerometer();
    Receiver receiver;
};

} // namespace

// The message carries the timestamp in its second field, followed by x, y and z. Landscape right
// turns (0.2, 0.4) into (-y, x) = (-0.4, 0.2) and landscape left into (y, -x) = (0.4, -0.2).
// Values that name no orientation, here 0 and 7, behave like portrait, and z is left alone.
TEST_F(AccelerometerTest, ReadingsTurnWithTheInterfaceOrientation) {
    struct Case {
        int orientation;
        double x, y;
    };
    const Case cases[] = {
        {kGNInterfaceOrientationPortrait, 0.2, 0.4},
        {kGNInterfaceOrientationPortraitUpsideDown, -0.4, -0.2},
        {kGNInterfaceOrientationLandscapeRight, -0.4, 0.2},
        {kGNInterfaceOrientationLandscapeLeft, 0.4, -0.2},
        {0, 0.2, 0.4},
        {7, 0.2, 0.4},
    };
    accelerometer.setDelegate(&receiver);
    for (const Case& each : cases) {
        // Emptied for each orientation, so that the size check proves exactly one reading per
        // message.
        receiver.readings.clear();
        dispatcher->setStatusBarOrientation(each.orientation);
        simulation->processNotification("0,1.5,0.2,0.4,-0.9");
        ASSERT_EQ(receiver.readings.size(), 1u) << "orientation " << each.orientation;
        const GNAcceleration& reading = receiver.readings[0];
        EXPECT_DOUBLE_EQ(reading.x, each.x) << "orientation " << each.orientation;
        EXPECT_DOUBLE_EQ(reading.y, each.y) << "orientation " << each.orientation;
        EXPECT_DOUBLE_EQ(reading.z, -0.9);
        EXPECT_DOUBLE_EQ(reading.timestamp, 1.5);
    }
}

TEST_F(AccelerometerTest, WithoutReceiverReadingsAreDropped) {
    accelerometer.setDelegate(&receiver);
    // Clearing the delegate must reach both the dispatcher and the source. The receiver is
    // registered first so that there is something to remove.
    accelerometer.setDelegate(nullptr);
    EXPECT_EQ(dispatcher->getDelegate(), nullptr);
    EXPECT_EQ(simulation->delegate(), nullptr);
    simulation->processNotification("0,1.5,0.2,0.4,-0.9");
    EXPECT_TRUE(receiver.readings.empty());
}

TEST_F(AccelerometerTest, IntervalReachesTheSource) {
    // 0.25 is exact in binary, so it survives the step from float to double and can be compared
    // without a tolerance.
    accelerometer.setAccelerometerInterval(0.25f);
    EXPECT_DOUBLE_EQ(simulation->getUpdateInterval(), 0.25);
}

TEST_F(AccelerometerTest, SimulatedSourceStaysClosedUntilEnabled) {
    EXPECT_FALSE(accelerometer.isSimulationEnabled());
    // Registering a receiver alone must not open the port; that takes setSimulationEnabled(true).
    accelerometer.setDelegate(&receiver);
    EXPECT_FALSE(simulation->isReceiving());
}

// One test for everything on the fixed port, so no two tests of this suite compete for it.
TEST_F(AccelerometerTest, EnabledSourceUsesTheFixedLoopbackPortAndTheDirectorsFrames) {
    bool portWasFree = false;
    {
        // Probes the port in a block of its own, so that the holder lets go of it before the
        // source tries to bind.
        kmtest::LoopbackPortHolder probe(AccelerometerSimulation::kDefaultPort);
        portWasFree = probe.bound();
    }
    // If another process has the port, the part that needs it free is skipped. The part after this
    // block still holds, since the port is taken either way.
    if (portWasFree) {
        kmtest::FrameStepper stepper;
        accelerometer.setDelegate(&receiver);
        accelerometer.setSimulationEnabled(true);
        ASSERT_TRUE(accelerometer.isSimulationEnabled());
        EXPECT_EQ(simulation->getPort(), AccelerometerSimulation::kDefaultPort);
        ASSERT_TRUE(kmtest::sendLoopbackDatagram(AccelerometerSimulation::kDefaultPort, "0,2,0.1,0.2,0.3"));

        // Readings reach the receiver from the director's frames.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        // The datagram arrives on its own schedule, so the loop steps frames until it shows up,
        // for at most two seconds. The steady clock keeps that limit independent of changes to the
        // system time.
        while (receiver.readings.empty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            stepper.step();
        }
        // Stops here when the wait ran out, since the next line reads the first element.
        ASSERT_EQ(receiver.readings.size(), 1u);
        EXPECT_DOUBLE_EQ(receiver.readings[0].timestamp, 2.0);

        accelerometer.setSimulationEnabled(false);
        EXPECT_FALSE(simulation->isReceiving());

        // An accelerometer that goes away closes the source it opened.
        {
            // The source was closed just above, so this object is the one that opens it, and its
            // destructor at the end of the block has to close it again.
            GNAccelerometer owner;
            owner.setSimulationEnabled(true);
            EXPECT_TRUE(simulation->isReceiving());
        }
        EXPECT_FALSE(simulation->isReceiving());
    }

    // Occupies the port so that the bind fails. Enabling must then leave the simulation off, with
    // the address and port named in the log.
    kmtest::LoopbackPortHolder holder(AccelerometerSimulation::kDefaultPort);
    kmtest::LogCapture capture;
    accelerometer.setSimulationEnabled(true);
    EXPECT_FALSE(accelerometer.isSimulationEnabled());
    EXPECT_FALSE(simulation->isReceiving());
    EXPECT_NE(capture.take().find("cannot bind 127.0.0.1:10552"), std::string::npos);
}
