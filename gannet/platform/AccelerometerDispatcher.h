#pragma once

#include "gannet/input/GNAccelerometerDelegate.h"
#include "gannet/platform/AccelerometerSimulation.h"

namespace gannet {

// Interface orientations that readings are turned to.
enum {
    kGNInterfaceOrientationPortrait = 1,
    kGNInterfaceOrientationPortraitUpsideDown = 2,
    kGNInterfaceOrientationLandscapeRight = 3,
    kGNInterfaceOrientationLandscapeLeft = 4,
};

// Holds the engine's one receiver, takes the platform source's readings and turns x and y to the
// interface orientation before handing them on. Implemented by the platform layer; main thread only.
class AccelerometerDispatcher : public AccelerometerSimulationDelegate {
public:
    static AccelerometerDispatcher* sharedAccelerometerDispather();

    // Null clears the receiver and detaches from the source.
    void addDelegate(GNAccelerometerDelegate* delegate);
    GNAccelerometerDelegate* getDelegate() const { return mDelegate; }
    void setAccelerometerInterval(float interval);

    void accelerometerDidAccelerate(AccelerometerSimulation* accelerometer,
                                    const UIAccelerationSimulation& acceleration) override;

    // The desktop has no status bar: the platform layer sets the orientation; portrait until then.
    void setStatusBarOrientation(int orientation) { mStatusBarOrientation = orientation; }
    int getStatusBarOrientation() const { return mStatusBarOrientation; }

private:
    GNAccelerometerDelegate* mDelegate = nullptr;
    GNAcceleration mAcceleration;
    int mStatusBarOrientation = kGNInterfaceOrientationPortrait;
};

} // namespace gannet
