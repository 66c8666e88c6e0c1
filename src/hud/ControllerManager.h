#pragma once

// Follows whether a game controller is connected; holds only what its callers need so far. The
// controller layer of this game is inert: no controller is ever reported connected. Main thread only.

namespace kestrelmoor {

class ControllerManager {
public:
    // Made on first use.
    static ControllerManager* sharedInstance();
    static void purgeSharedInstance();

    bool isConnected() const { return mConnected; }

private:
    bool mConnected = false;
};

} // namespace kestrelmoor
