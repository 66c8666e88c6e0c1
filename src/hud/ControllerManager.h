#pragma once

#include "gannet/base/GNObject.h"
#include "src/object/GameSingleton.h"

namespace kestrelmoor {

// The game's side of game controllers; holds only what its callers need so far: whether a controller is
// connected and the pause flag that the main menu and popups set when the controller's pause button
// reaches them. Main thread only.
class ControllerManager : public gannet::GNObject, public GameSingleton<ControllerManager> {
public:
    bool isControllerConnected() const { return mControllerConnected; }
    void setControllerConnected(bool connected) { mControllerConnected = connected; }
    bool isPauseFlagSet() const { return mPauseFlag; }
    void setPauseFlag(bool set) { mPauseFlag = set; }

private:
    friend class GameSingleton<ControllerManager>;
    ControllerManager() = default;

    bool mControllerConnected = false;
    bool mPauseFlag = false;
};

} // namespace kestrelmoor
