#pragma once

// The base of the loading scenes; holds only what its callers need so far: a step number that the
// subclass's per-frame update advances, once the transition into the scene has finished. Main thread only.

#include "gannet/input/GNKeypadDelegate.h"
#include "gannet/input/GNTouchDelegate.h"
#include "gannet/layers_scenes/GNScene.h"

#include <cstdint>

namespace kestrelmoor {

class LoadingScene : public gannet::GNScene, public gannet::GNKeypadDelegate, public gannet::GNTargetedTouchDelegate {
public:
    int32_t getStep() const { return mStep; }
    void setStep(int32_t step) { mStep = step; }

    // The back key is swallowed while loading.
    void onEnter() override;
    // Stepping starts here.
    void onEnterTransitionDidFinish() override;
    void onExit() override;

private:
    int32_t mStep = 0;
};

} // namespace kestrelmoor
