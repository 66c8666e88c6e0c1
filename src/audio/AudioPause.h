#pragma once

// The nesting counter through which popups, overlays and the application's background handling pause the
// game's sound without knowing of each other: each takes it when it starts and gives it back when it ends,
// and the sound stays off while anyone holds it. Unbalanced calls are tolerated. Main thread only.

namespace kestrelmoor {

// Mutes music and effects (once the sound system has started) and pauses every playing sound.
void pauseAudio();
// When the last pause ends the sounds resume and the profile's volumes come back.
void resumeAudio();
bool isAudioPaused();

} // namespace kestrelmoor
