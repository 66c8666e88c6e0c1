/*
 * Passes accelerometer readings on to a single delegate, remapping x and y by the status bar
 * orientation first. It is registered with the simulation only while it has a delegate, and the
 * simulation then calls it back with each reading.
 */
#include "gannet/platform/AccelerometerDispatcher.h"

namespace gannet {

AccelerometerDispatcher* AccelerometerDispatcher::sharedAccelerometerDispather() {
    static AccelerometerDispatcher sharedDispatcher;
    return &sharedDispatcher;
}

void AccelerometerDispatcher::addDelegate(GNAccelerometerDelegate* delegate) {
    mDelegate = delegate;
    AccelerometerSimulation::getAccelerometer()->setDelegate(delegate ? this : nullptr);
}

void AccelerometerDispatcher::setAccelerometerInterval(float interval) {
    AccelerometerSimulation::getAccelerometer()->setUpdateInterval(interval);
}

void AccelerometerDispatcher::accelerometerDidAccelerate(AccelerometerSimulation* accelerometer,
                                                         const UIAccelerationSimulation& acceleration) {
    (void)accelerometer;
    if (!mDelegate) {
        return;
    }
    const double x = acceleration.x;
    const double y = acceleration.y;
    mAcceleration.z = acceleration.z;
    mAcceleration.timestamp = acceleration.timestamp;
    switch (mStatusBarOrientation) {
    case kGNInterfaceOrientationPortraitUpsideDown:
        mAcceleration.x = -y;
        mAcceleration.y = -x;
        break;
    // With x 0.2 and y -0.9 this gives x 0.9 and y 0.2; landscape left gives -0.9 and -0.2.
    case kGNInterfaceOrientationLandscapeRight:
        mAcceleration.x = -y;
        mAcceleration.y = x;
        break;
    case kGNInterfaceOrientationLandscapeLeft:
        mAcceleration.x = y;
        mAcceleration.y = -x;
        break;
    default:
        mAcceleration.x = x;
        mAcceleration.y = y;
        break;
    }
    // The delegate gets a pointer to the member, which the next reading overwrites, so it must
    // copy values it wants to keep.
    mDelegate->didAccelerate(&mAcceleration);
}

} // namespace gannet
