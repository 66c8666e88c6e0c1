#pragma once

#include "gannet/base/GNRetained.h"
#include "gannet/input/GNAccelerometerDelegate.h"

namespace gannet {

class GNScheduler;

// The engine's side of the accelerometer: one receiver at a time. Readings come only from the simulated
// source, text datagrams on UDP port 10552 of 127.0.0.1, which stays closed until enabled here.
class GNAccelerometer {
public:
    GNAccelerometer();
    ~GNAccelerometer();

    GNAccelerometer(const GNAccelerometer&) = delete;
    GNAccelerometer& operator=(const GNAccelerometer&) = delete;

    // Not retained: a receiver clears itself (null) before it goes away.
    void setDelegate(GNAccelerometerDelegate* delegate);
    // Stored by the source; the simulated source still delivers one reading per datagram.
    void setAccelerometerInterval(float interval);

    // Opens or closes the simulated source; readings are handed out once per frame by the director's
    // scheduler. Stays off when the port cannot be bound.
    void setSimulationEnabled(bool enabled);
    bool isSimulationEnabled() const { return mSimulationEnabled; }

private:
    bool mSimulationEnabled = false;
    // The scheduler that runs the source's per-frame step while it is open.
    GNRetained<GNScheduler> mSimulationScheduler;
};

} // namespace gannet
