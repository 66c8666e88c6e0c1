#pragma once

#include "gannet/actions/GNActionInterval.h"

#include <cstdint>

namespace gannet {
class GNRGBAProtocol;
} // namespace gannet

namespace kestrelmoor {

// The fade of one tile marker sprite, kept with the tile and aimed anew by every show and hide of that
// marker: a show fades from the sprite's opacity to the marker's; a hide fades to nothing, then hides the
// sprite and, when asked, takes it off its parent later. Marking a wide area again and again thus makes
// no action object per tile, and a fade already running on its sprite is restarted where it is. Run on
// one sprite at a time. Main thread only.
class MarkerFade : public gannet::GNActionInterval {
public:
    // Autoreleased.
    static MarkerFade* create();

    void aimShow(float seconds, uint8_t opacity);
    // detachSeconds 0: the hidden sprite stays on its parent.
    void aimHide(float fadeSeconds, float detachSeconds);

    void startWithTarget(gannet::GNNode* target) override;
    void update(float t) override;

private:
    bool mHiding = false;
    float mFadeSeconds = 0.0f;
    float mDetachSeconds = 0.0f;
    uint8_t mToOpacity = 0;
    uint8_t mFromOpacity = 0;
    bool mFromTaken = false;
    bool mHidden = false;
    gannet::GNRGBAProtocol* mColoured = nullptr;
};

} // namespace kestrelmoor
