#pragma once

// Stand-in frames of the small popup and its two side buttons: a frame of 200 x 80 points (margins 20 and
// 16, 48 points of room for the content). Needs the placeholder map frames; main thread only.

#include "support/PlaceholderMapFrames.h"

namespace kmtest {

inline void addSmallPopupFrames() {
    addSizedFrame("PopupSmall_01", 200.0f, 40.0f);
    addSizedFrame("PopupSmall_04", 200.0f, 40.0f);
    addSizedFrame("PopupSmall_02", 200.0f, 20.0f);
    addSizedFrame("PopupSmall_03", 200.0f, 20.0f);
    addSizedFrame("PopupScroHandle", 8.0f, 30.0f);
    addSizedFrame("PopupScrollHandleBottom", 8.0f, 4.0f);
    addSizedFrame("PopupScrollBar", 8.0f, 10.0f);
    addSizedFrame("ButtonRight1", 48.0f, 40.0f);
    addSizedFrame("ButtonLeft1", 48.0f, 40.0f);
    addSizedFrame("IconConfirm", 32.0f, 32.0f);
    addSizedFrame("IconCancel", 32.0f, 32.0f);
}

} // namespace kmtest
