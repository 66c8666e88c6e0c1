#pragma once

namespace gannet {

// One reading as the source delivered it, x and y turned to the interface's orientation.
struct GNAcceleration {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

class GNAccelerometerDelegate {
public:
    virtual ~GNAccelerometerDelegate() = default;

    // The reading is valid only during the call.
    virtual void didAccelerate(GNAcceleration* acceleration) { (void)acceleration; }
};

} // namespace gannet
