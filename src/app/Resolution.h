#pragma once

// The values that describe the chosen resolution set; holds only what its callers need so far (the atlas
// labels' cell scale). Set once at launch, main thread only.

namespace kestrelmoor {

// 2 in the low set, 1 in the medium and high sets: atlas labels multiply their cell size by it and scale
// themselves by its inverse.
extern int atlasScaleFactor;

} // namespace kestrelmoor
