/*
 * Forwards the delegate and interval to the shared dispatcher, and switches a simulated
 * accelerometer on and off. While on, the simulation receives on a port and the director's
 * scheduler updates it.
 */
#include "gannet/input/GNAccelerometer.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/platform/AccelerometerDispatcher.h"
#include "gannet/platform/AccelerometerSimulation.h"

namespace gannet {

GNAccelerometer::GNAccelerometer() = default;

GNAccelerometer::~GNAccelerometer() {
    // Otherwise the scheduler would go on updating the simulation after this object is gone.
    setSimulationEnabled(false);
}

void GNAccelerometer::setDelegate(GNAccelerometerDelegate* delegate) {
    AccelerometerDispatcher::sharedAccelerometerDispather()->addDelegate(delegate);
}

void GNAccelerometer::setAccelerometerInterval(float interval) {
    AccelerometerDispatcher::sharedAccelerometerDispather()->setAccelerometerInterval(interval);
}

void GNAccelerometer::setSimulationEnabled(bool enabled) {
    if (enabled == mSimulationEnabled) {
        return;
    }
    AccelerometerSimulation* simulation = AccelerometerSimulation::getAccelerometer();
    if (!enabled) {
        mSimulationEnabled = false;
        simulation->stopReceiving();
        if (mSimulationScheduler) {
            // The scheduler kept from switching on holds the entry, even if the director has since
            // been given another.
            mSimulationScheduler->unscheduleUpdateForTarget(simulation);
            mSimulationScheduler.reset();
        }
        return;
    }
    // A failed start leaves the flag false, so a later call tries again.
    if (!simulation->startReceiving(AccelerometerSimulation::kDefaultPort)) {
        return;
    }
    mSimulationEnabled = true;
    mSimulationScheduler = GNDirector::sharedDirector()->getScheduler();
    if (mSimulationScheduler) {
        mSimulationScheduler->scheduleUpdateForTarget(simulation, 0, false);
    }
}

} // namespace gannet
