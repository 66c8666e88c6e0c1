#pragma once

#include "gannet/base/GNObject.h"
#include "src/hud/InertInputDelegate.h"
#include "src/object/GameSingleton.h"

namespace kestrelmoor {

// The game's side of game controllers. The controller layer of this game is inert: the manager listens to
// the input service but ignores every callback, so no controller is ever reported connected. Main thread
// only.
class ControllerManager : public gannet::GNObject,
                          public InertInputDelegate,
                          public GameSingleton<ControllerManager> {
public:
    // Makes the manager and registers it with the input service; a second call only reports it.
    static void init();
    // Unregisters and lets the manager go.
    static void purge();

    bool isControllerConnected() const { return mConnected; }
    // No controller ever connects here; tests stand one in.
    void setControllerConnected(bool connected) { mConnected = connected; }
    // Whether the controller's pause button may open the battle's pause popup.
    bool isPauseButtonEnabled() const { return mPauseButtonEnabled; }
    void setPauseButtonEnabled(bool enabled) { mPauseButtonEnabled = enabled; }


private:
    friend class GameSingleton<ControllerManager>;
    ControllerManager() = default;
    void onCreated();
    void onPurged();

    bool mConnected = false;
    bool mPauseButtonEnabled = false;
};

} // namespace kestrelmoor
