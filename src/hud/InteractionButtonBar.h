#pragma once

// The row of the selected unit's interaction buttons in the battle HUD: which buttons show, their layout,
// pulse and cost badges. A stand-in that the action bar replaces. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNode.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace kestrelmoor {

class GlobalHud;
class MenuButtonToggleSprite;
class Unit;

class InteractionButtonBar : public gannet::GNNode {
public:
    static constexpr float kButtonGap = 4.0f;
    static constexpr float kBottomMargin = 6.0f;
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr int32_t kPulseActionTag = 40;

    // Autoreleased; the HUD is not retained (it holds the bar).
    static InteractionButtonBar* create(GlobalHud* hud);

    // For the selected unit of the active player, when that player is not computer-controlled: the buttons
    // of its components whose show rules hold, in the fixed order and without the hidden tags, visible,
    // enabled and linked for a controller, in a row at the foot of the window; the highlighted tags pulse,
    // the badges are brought up to date and the unit gets task 130. Any other unit empties the bar.
    void showButtons(Unit* unit);
    // The buttons leave the bar (they stay with their components).
    void clear();
    // Slides the row below the window's edge; the next showButtons brings it back.
    void slideAway();
    // The grey overlay of each badge is shown when the owner's gold (brought in and earned) is below the
    // price.
    void updateCostBadges(const Unit* unit);

    void setHiddenTags(std::set<int32_t> tags) { mHiddenTags = std::move(tags); }
    void setHighlightTags(std::set<int32_t> tags) { mHighlightTags = std::move(tags); }
    std::vector<MenuButtonToggleSprite*> getButtons() const;

private:
    // The buttons whose show rules hold, in the HUD's order.
    static std::vector<MenuButtonToggleSprite*> collectButtons(Unit* unit);
    void layOut();
    static void pulse(MenuButtonToggleSprite* button);

    GlobalHud* mHud = nullptr;
    std::vector<gannet::GNRetained<MenuButtonToggleSprite>> mButtons;
    std::set<int32_t> mHiddenTags;
    std::set<int32_t> mHighlightTags;
};

} // namespace kestrelmoor
