#pragma once

#include "src/hud/FullscreenOverlay.h"

namespace gannet {
class GNLabelTTF;
}

namespace kestrelmoor {

// The dark screen that keeps the game paused while the application is away or the player has not come
// back yet: the menu background, "T_GAME_PAUSE_MENU" and the hint to touch. Showing it pauses the sound and
// the running scene (message 105) and puts it on the notification layer; a tap, a controller button or the
// back key resumes (messages 106 and 98). Main thread only.
class PauseOverlay : public FullscreenOverlay {
public:
    // Autoreleased; not shown.
    static PauseOverlay* create();
    bool initOverlay();

    // Draws a frame at once, so the overlay is on screen before the application leaves the foreground.
    void show();
    void resume();
    // Builds both texts anew (the language may have changed while the application was away).
    void refreshTexts();
    bool wereTextsRefreshed() const { return mTextsRefreshed; }
    gannet::GNLabelTTF* getTitle() const { return mTitle; }
    gannet::GNLabelTTF* getHint() const { return mHint; }

    // Between a show and a resume; popups ignore the back key then.
    static bool isShown();
    // Set while an advertisement, the store, a link or the multiplayer service's own screens have taken
    // over: no overlay is shown then.
    static bool isSuppressed();
    static void setSuppressed(bool suppressed);

private:
    void makeTexts();

    gannet::GNLabelTTF* mTitle = nullptr;
    gannet::GNLabelTTF* mHint = nullptr;
    bool mTextsRefreshed = false;
};

} // namespace kestrelmoor
