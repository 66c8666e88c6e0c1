/*
 * Keeps the input block and the input manager's pauses as two separate counters, plus a plain flag
 * for the pause overlay. Blocking input only changes what isInputBlocked answers, while pausing
 * also switches the input manager off.
 */
#include "src/util/PauseCounters.h"

#include "service/input/InputManager.h"

#include <cstdint>

namespace kestrelmoor {

namespace {

int32_t inputBlock = 0;
int32_t stashedInputBlock = 0;
int32_t inputManagerPauses = 0;
bool pauseOverlaySuppressed = false;

} // namespace

void blockInput() {
    ++inputBlock;
}

void unblockInput() {
    if (inputBlock > 0) {
        --inputBlock;
    }
}

bool isInputBlocked() {
    return inputBlock > 0;
}

void resetInputBlock() {
    inputBlock = 0;
    stashedInputBlock = 0;
}

void suspendInputBlock() {
    // Holds one level only: a second suspend before the restore would replace the stashed count
    // with 0.
    stashedInputBlock = inputBlock;
    inputBlock = 0;
}

void restoreInputBlock() {
    // Overwrites the counter, so blocks taken since the suspend are dropped.
    inputBlock = stashedInputBlock;
}

void pauseInputManager() {
    ++inputManagerPauses;
    mvutil::InputManager::sharedInstance()->setEnabled(false);
}

void resumeInputManager() {
    // From 2 the count falls to 1 and the pause goes on; from 1 the devices are reset; from 0 it
    // falls to -1, which is put back to 0 below.
    const int32_t previous = inputManagerPauses--;
    if (previous > 1) {
        return;
    }
    mvutil::InputManager* manager = mvutil::InputManager::sharedInstance();
    if (previous == 1) {
        for (const std::string& name : manager->getDeviceNames()) {
            if (mvutil::InputDevice* device = manager->getDevice(name)) {
                device->reset();
            }
        }
    }
    inputManagerPauses = 0;
    manager->setEnabled(true);
}

bool isInputManagerPaused() {
    return inputManagerPauses > 0;
}

void setPauseOverlaySuppressed(bool suppressed) {
    pauseOverlaySuppressed = suppressed;
}

bool isPauseOverlaySuppressed() {
    return pauseOverlaySuppressed;
}

} // namespace kestrelmoor
