#pragma once

#include "gannet/base_nodes/GNNode.h"

namespace kestrelmoor {

// The screen that keeps the game paused while the application is away or the player has not come back
// yet; holds only what its callers need so far: showing it pauses the sound and the running scene and
// hands it to the notification layer, resuming undoes both (messages 105, then 106 and 98). Main thread
// only.
class PauseOverlay : public gannet::GNNode {
public:
    // Autoreleased; not shown.
    static PauseOverlay* create();

    void show();
    void resume();
    bool isShown() const { return mShown; }
    // The game stays paused until the player touches the screen.
    void showPauseMenu() { mShowsPauseMenu = true; }
    bool isShowingPauseMenu() const { return mShowsPauseMenu; }

    // Set while an advertisement, the store, a link or the multiplayer service's own screens have taken
    // over: no overlay is shown then.
    static bool isSuppressed();
    static void setSuppressed(bool suppressed);

private:
    bool mShown = false;
    bool mShowsPauseMenu = false;
};

} // namespace kestrelmoor
