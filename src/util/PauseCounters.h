#pragma once

// Process-wide nesting counters through which independent parts of the game (popups, animations,
// cut-scenes, scripts, overlays, the application's background handling) block input or pause the input
// manager without knowing of each other (the sound's counter is in src/audio/AudioPause.h): each takes the counter when it starts and gives it back when it ends, and
// the effect lasts while anyone holds it. Unbalanced calls are tolerated. Main thread only.

namespace kestrelmoor {

// Read by the touch input, buttons and the back key, which ignore input while it is blocked.
void blockInput();
// Never below 0.
void unblockInput();
bool isInputBlocked();
// The counter and its stashed copy back to 0.
void resetInputBlock();
// Stashes the counter and frees input, so that a scene shown on top of the battle is not blocked.
void suspendInputBlock();
// The stashed counter comes back.
void restoreInputBlock();

// Game-controller events stop reaching the game.
void pauseInputManager();
// When the last pause ends every known device is reset, so that no button stays held across the pause;
// then events reach the game again (also after a resume without a pause).
void resumeInputManager();
bool isInputManagerPaused();

// Set while an advertisement, the store, a link or the multiplayer service's own screens have taken over:
// the pause overlay is not shown then.
void setPauseOverlaySuppressed(bool suppressed);
bool isPauseOverlaySuppressed();

} // namespace kestrelmoor
