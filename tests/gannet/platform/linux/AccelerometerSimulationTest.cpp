/*
 * Feeds text readings to the shared accelerometer source in three ways: straight into the parser,
 * through processNotification(), and as UDP datagrams sent to its loopback reader. Received
 * datagrams wait until handlePendingReadings() passes them to the delegate, here a collector owned
 * by the fixture. Tests open the reader on port 0, which lets the system choose a free port, and
 * ask getPort() for the result.
 */
#include "gannet/platform/AccelerometerSimulation.h"
#include "support/LogCapture.h"
#include "support/LoopbackDatagram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace gannet;

namespace {

// Keeps every reading with the thread that delivered it, at the same index in both vectors. There
// is no lock, so it relies on delivery happening on the test's own thread.
class Collector : public AccelerometerSimulationDelegate {
public:
    void accelerometerDidAccelerate(AccelerometerSimulation*,
                                    const UIAccelerationSimulation& reading) override {
        readings.push_back(reading);
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<UIAccelerationSimulation> readings;
    std::vector<std::thread::id> threads;
};

// Every test leaves the shared source closed and without a delegate.
class AccelerometerSimulationTest : public testing::Test {
protected:
    void SetUp() override { simulation->setDelegate(&collector); }
    void TearDown() override {
        simulation->stopReceiving();
        // The source outlives the fixture, and the collector dies with it, so the pointer must not
        // stay behind.
        simulation->setDelegate(nullptr);
    }

    // Hands readings over as the frames would, for at most two seconds.
    void pumpUntil(size_t count) {
        // Datagrams arrive some time after they are sent, hence the polling. A timeout is not
        // reported here; the caller's check of the number of readings fails instead.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (collector.readings.size() < count && std::chrono::steady_clock::now() < deadline) {
            simulation->handlePendingReadings();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    AccelerometerSimulation* simulation = AccelerometerSimulation::getAccelerometer();
    Collector collector;
};

bool listedInProcNetUdp(const std::string& localAddress) {
    std::ifstream table("/proc/net/udp");
    std::string line;
    while (std::getline(table, line)) {
        // The spaces make the address match as a whole column and not as part of a longer one.
        if (line.find(" " + localAddress + " ") != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(AccelerometerSimulationParseTest, ReadsFieldsOneToFourAndRejectsBadReadings) {
    struct Case {
        const char* text;
        bool accepted;
        double timestamp, x, y, z;
    };
    // Field 0 is skipped, four more are needed and further ones are ignored. A number is read as
    // far as it goes: "2.5xyz" gives 2.5, "0x10" stops at the x and gives 0, and "abc", "nan" and
    // "inf" give 0 too. Underflow also becomes 0, but a value too large for a double rejects the
    // whole reading.
    const Case cases[] = {
        {"0,1.5,0.2,0.4,-0.9", true, 1.5, 0.2, 0.4, -0.9},
        {"label,1,2,3", false, 0, 0, 0, 0},
        {"label,1,2,3,4,extra,more", true, 1, 2, 3, 4},
        {"label,abc,2.5xyz, +3e2,-.5", true, 0, 2.5, 300, -0.5},
        {",,,,", true, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
        {"label,1,nan,inf,0x10", true, 1, 0, 0, 0},
        {"label,1e-400,2,3,4", true, 0, 2, 3, 4},
        {"label,1,1e999,3,4", false, 0, 0, 0, 0},
        {"label,1,2,-1e400,4", false, 0, 0, 0, 0},
        {"label,7e,2.,.5e1x,4", true, 7, 2, 5, 4},
    };
    for (const Case& each : cases) {
        UIAccelerationSimulation reading;
        const bool accepted = AccelerometerSimulation::parseReading(each.text, &reading);
        EXPECT_EQ(accepted, each.accepted) << each.text;
        // The values are compared only for accepted readings; what a rejected one leaves in the
        // output is not pinned down.
        if (accepted && each.accepted) {
            EXPECT_DOUBLE_EQ(reading.timestamp, each.timestamp) << each.text;
            EXPECT_DOUBLE_EQ(reading.x, each.x) << each.text;
            EXPECT_DOUBLE_EQ(reading.y, each.y) << each.text;
            EXPECT_DOUBLE_EQ(reading.z, each.z) << each.text;
        }
    }
}

TEST_F(AccelerometerSimulationTest, UpdateIntervalDoesNotChangeDelivery) {
    simulation->setUpdateInterval(0.5);
    EXPECT_DOUBLE_EQ(simulation->getUpdateInterval(), 0.5);
    simulation->processNotification("a,1,0,0,0");
    simulation->processNotification("a,2,0,0,0");
    // Both readings arrive although far less than 0.5 seconds passed between them, and without
    // handlePendingReadings(): this path calls the delegate directly.
    EXPECT_EQ(collector.readings.size(), 2u);
}

TEST_F(AccelerometerSimulationTest, ReaderHandsDatagramsToTheDelegateOnTheCallingThread) {
    ASSERT_TRUE(simulation->startReceiving(0));
    const uint16_t port = simulation->getPort();
    ASSERT_NE(port, 0);

    // The longest datagram, with the reading in front and padding in a sixth field.
    std::string full = "full,3,0.5,-0.5,1";
    // The extra 1 is the comma: 17 characters, the comma and kMaxDatagramLength - 18 digits add up
    // to exactly the limit.
    full += "," + std::string(AccelerometerSimulation::kMaxDatagramLength - full.size() - 1, '7');
    ASSERT_EQ(full.size(), AccelerometerSimulation::kMaxDatagramLength);

    ASSERT_TRUE(kmtest::sendLoopbackDatagram(port, "first,1,0.1,0.2,0.3"));
    // This one and the next two, the empty and the overflowing datagram, must be dropped without
    // ending the reader. An empty datagram is received with length 0, which does not mean end of
    // stream in UDP.
    ASSERT_TRUE(kmtest::sendLoopbackDatagram(port, "short,2,0.1,0.2"));
    ASSERT_TRUE(kmtest::sendLoopbackDatagram(port, ""));
    ASSERT_TRUE(kmtest::sendLoopbackDatagram(port, "bad,2,1e999,0,0"));
    ASSERT_TRUE(kmtest::sendLoopbackDatagram(port, full));
    ASSERT_TRUE(kmtest::sendLoopbackDatagram(port, "last,4,0,0,0"));
    pumpUntil(3);

    ASSERT_EQ(collector.readings.size(), 3u);
    EXPECT_DOUBLE_EQ(collector.readings[0].timestamp, 1.0);
    EXPECT_DOUBLE_EQ(collector.readings[0].z, 0.3);
    EXPECT_DOUBLE_EQ(collector.readings[1].timestamp, 3.0);
    EXPECT_DOUBLE_EQ(collector.readings[1].x, 0.5);
    EXPECT_DOUBLE_EQ(collector.readings[1].y, -0.5);
    EXPECT_DOUBLE_EQ(collector.readings[2].timestamp, 4.0);
    for (std::thread::id id : collector.threads) {
        EXPECT_EQ(id, std::this_thread::get_id());
    }
}

TEST_F(AccelerometerSimulationTest, ReaderListensOnLoopbackOnly) {
    if (!std::ifstream("/proc/net/udp")) {
        GTEST_SKIP() << "no /proc/net/udp to read the bound address from";
    }
    ASSERT_TRUE(simulation->startReceiving(0));
    char port[8];
    // The table shows ports as four upper-case hex digits, so 5353 would be 14E9.
    std::snprintf(port, sizeof(port), "%04X", simulation->getPort());
    EXPECT_TRUE(listedInProcNetUdp(std::string("0100007F:") + port));
    EXPECT_FALSE(listedInProcNetUdp(std::string("00000000:") + port));
}

TEST_F(AccelerometerSimulationTest, StoppingClosesThePortAndDropsWhatWasNotHandled) {
    ASSERT_TRUE(simulation->startReceiving(0));
    const uint16_t port = simulation->getPort();
    // Starting again while open succeeds and keeps the socket: asking for port 0 does not move it
    // to a new port.
    EXPECT_TRUE(simulation->startReceiving(0));
    EXPECT_EQ(simulation->getPort(), port);

    ASSERT_TRUE(kmtest::sendLoopbackDatagram(port, "late,1,0,0,0"));
    // Gives the reader time to take the datagram in, so that stopping has a waiting reading to
    // drop.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    simulation->stopReceiving();
    EXPECT_FALSE(simulation->isReceiving());
    EXPECT_EQ(simulation->getPort(), 0);
    simulation->handlePendingReadings();
    EXPECT_TRUE(collector.readings.empty());

    // Binding the same port succeeds only if the reader really let go of it.
    kmtest::LoopbackPortHolder holder(port);
    EXPECT_TRUE(holder.bound());
}

TEST_F(AccelerometerSimulationTest, BusyPortIsReportedAndLeavesTheReaderClosed) {
    // Opened and closed only to learn a port number that was free a moment ago.
    ASSERT_TRUE(simulation->startReceiving(0));
    const uint16_t port = simulation->getPort();
    simulation->stopReceiving();
    kmtest::LoopbackPortHolder holder(port);
    ASSERT_TRUE(holder.bound());

    kmtest::LogCapture capture;
    EXPECT_FALSE(simulation->startReceiving(port));
    EXPECT_NE(capture.take().find("Gannet: Error: gannet: AccelerometerSimulation: cannot bind 127.0.0.1:"),
              std::string::npos);
    EXPECT_FALSE(simulation->isReceiving());
}
