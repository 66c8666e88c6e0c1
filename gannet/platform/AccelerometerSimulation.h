#pragma once

// The simulated platform accelerometer: readings arrive as text datagrams "label,timestamp,x,y,z" on a UDP
// port of the loopback address. A thread of their own receives them; the main thread hands them to the
// delegate, one reading per datagram. Implemented by the Linux platform layer.

#include "gannet/base/GNObject.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace gannet {

// One reading as the source sent it.
struct UIAccelerationSimulation {
    double timestamp = 0.0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

class AccelerometerSimulation;

class AccelerometerSimulationDelegate {
public:
    virtual ~AccelerometerSimulationDelegate() = default;
    virtual void accelerometerDidAccelerate(AccelerometerSimulation* accelerometer,
                                            const UIAccelerationSimulation& acceleration) = 0;
};

class AccelerometerSimulation : public GNObject {
public:
    static constexpr uint16_t kDefaultPort = 10552;
    static constexpr size_t kMaxDatagramLength = 1024;

    // The process-wide source, created on first use; it opens nothing by itself.
    static AccelerometerSimulation* getAccelerometer();

    ~AccelerometerSimulation() override;

    // Not retained.
    void setDelegate(AccelerometerSimulationDelegate* delegate) { mDelegate = delegate; }
    AccelerometerSimulationDelegate* delegate() const { return mDelegate; }
    // Stored only: every datagram still gives one reading.
    void setUpdateInterval(double interval) { mUpdateInterval = interval; }
    double getUpdateInterval() const { return mUpdateInterval; }

    // Binds the port (0 picks a free one) on 127.0.0.1 only and starts the receive thread. False, with an
    // error logged, when the socket cannot be opened or bound; true at once when already receiving.
    bool startReceiving(uint16_t port);
    // Joins the receive thread, closes the socket and drops the readings not yet handled.
    void stopReceiving();
    bool isReceiving() const { return mUdpSocket >= 0; }
    // The bound port; 0 while not receiving.
    uint16_t getPort() const { return mPort; }

    // The main thread's step, run by the scheduler once per frame while receiving.
    void update(float dt) override;
    // Hands every reading received so far to the delegate, oldest first; without a delegate they are dropped.
    void handlePendingReadings();
    // Delivers one datagram's text; a malformed or non-finite reading is dropped.
    void processNotification(const std::string& text);

    // Fields 1 to 4 of at least five comma-separated fields are the timestamp, x, y and z, each the leading
    // decimal number of its field (0 without one). False for fewer fields or a value that is not finite.
    static bool parseReading(const std::string& text, UIAccelerationSimulation* reading);

private:
    AccelerometerSimulation() = default;

    void threadLoop();

    AccelerometerSimulationDelegate* mDelegate = nullptr;
    double mUpdateInterval = 0.0;
    UIAccelerationSimulation mAccObject;
    // Guards mNotifications, the only state the receive thread shares.
    std::mutex mNotificationLock;
    std::deque<std::string> mNotifications;
    int mUdpSocket = -1;
    // Written to when the receive thread must stop.
    int mWakePipe[2] = {-1, -1};
    uint16_t mPort = 0;
    std::thread mThread;
};

} // namespace gannet
