#pragma once

// The HUD's one text at a time: a subtitle or an interaction-button tooltip, with at most one tooltip
// waiting aside while a subtitle covers it. A subtitle whose tag is 1 is fading out. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNode.h"
#include "src/hud/InteractionButtonTooltip.h"
#include "src/hud/Subtitle.h"

#include <string>

namespace kestrelmoor {

class SubtitleSlot : public gannet::GNObject {
public:
    static constexpr int kFadingOutTag = 1;

    // The owner (the HUD, not retained) takes the texts as children. Autoreleased.
    static SubtitleSlot* create(gannet::GNNode* owner);

    Subtitle* getSubtitle() const { return mCurrent.get(); }
    Subtitle* getTooltipAside() const { return mAside.get(); }
    // A wide, centred subtitle of font size 9 for the text.
    void showSubtitleText(const std::string& text, int style, float duration, float delay);
    // A negative duration keeps it shown.
    void showSubtitle(Subtitle* subtitle, float duration, float delay);
    void removeSubtitle();
    // Fades the current one out and brings back a tooltip set aside.
    void dismissSubtitle();
    void dismissSubtitleOfStyle(int style);
    void showTooltip(const std::string& text, int buttonId, int unitId);
    void dismissTooltip();
    // -1 when no tooltip is shown or waiting.
    int getTooltipButtonId() const;

    // A popup opened: the current text stops; one fading out goes, another hides.
    void onPopupOpened();
    // The popup closed: the current text fades back in after half a second.
    void onPopupClosed();
    // The controls went away: the current text stops and hides.
    void hide();

private:
    gannet::GNNode* mOwner = nullptr;
    gannet::GNRetained<Subtitle> mCurrent;
    gannet::GNRetained<InteractionButtonTooltip> mAside;
};

} // namespace kestrelmoor
