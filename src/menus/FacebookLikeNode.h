#pragma once

#include "gannet/base_nodes/GNNodeRGBA.h"

#include <functional>

namespace kestrelmoor {

class MenuButtonSpriteWithLabelAndIcon;

// The content of the popup that invites the player to the maker's social page for a one-time gift of gold:
// a header, a text and a green button. The button opens the page on every press and grants the gift once
// per profile; the shop's like item grants the same gift through visitPageAndReward. Main thread only.
class FacebookLikeNode : public gannet::GNNodeRGBA {
public:
    using Callback = std::function<void()>;

    static constexpr int32_t kRewardGold = 1000;

    // The callback runs once: after the button was pressed, or when the node leaves the stage unpressed
    // (the popup went another way), so its owner is never left waiting. Autoreleased; null when the
    // button's frames are missing.
    static FacebookLikeNode* create(Callback callback);

    // Opens the page (only an https address of the setting) and, when the profile has not had the gift,
    // credits it, saves, tells the game outside tutorials and reports it. True when gold was granted.
    static bool visitPageAndReward();

    void onLikePressed();
    void onExit() override;

    MenuButtonSpriteWithLabelAndIcon* getRewardButton() const { return mRewardButton; }

private:
    bool initWithCallback(Callback callback);
    void runCallback();

    Callback mCallback;
    MenuButtonSpriteWithLabelAndIcon* mRewardButton = nullptr;
};

} // namespace kestrelmoor
