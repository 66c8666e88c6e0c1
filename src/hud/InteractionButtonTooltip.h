#pragma once

#include "src/hud/Subtitle.h"

#include <string>

namespace kestrelmoor {

// The subtitle that explains an interaction button while it is on; it remembers the button and the unit,
// so the HUD can keep it aside and bring it back. Main thread only.
class InteractionButtonTooltip : public Subtitle {
public:
    static constexpr int kTooltipStyle = 3;

    // A wide, centred subtitle of style 3 at font size 9. Autoreleased.
    static InteractionButtonTooltip* create(const std::string& text, int buttonId, int unitId);

    int getButtonId() const { return mButtonId; }
    int getUnitId() const { return mUnitId; }

private:
    int mButtonId = -1;
    int mUnitId = -1;
};

} // namespace kestrelmoor
