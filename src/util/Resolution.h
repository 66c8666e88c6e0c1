#pragma once

// The values that describe the resolution set the launch chose, and whether the start-up has finished.
// The application delegate sets the resolution values once, before the first scene; main thread only.

namespace kestrelmoor {

// 0 low set, 1 medium set, 2 high set.
extern int resolutionLevel;
// 2 in the low set, 1 in the medium and high sets: atlas labels multiply their cell size by it and scale
// themselves by its inverse.
extern int atlasScaleFactor;
// 1, or 2 in the low set of a second-generation tablet: TTF labels multiply their font size by it and
// scale themselves by its inverse.
extern int labelScaleFactor;
// In the low set: whether the screen alone would have allowed the high set (memory or texture size
// refused it).
extern bool highResolutionScreen;
// Set when the splash scene exits; the background and foreground handling waits for it.
extern bool startupDone;

} // namespace kestrelmoor
