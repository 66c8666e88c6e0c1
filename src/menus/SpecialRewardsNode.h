#pragma once

// The content of the special reward's popup: the offer's title and text and a long button with the
// amount, which runs the owner's callback and closes the popup. Main thread only.

#include "gannet/base_nodes/GNNodeRGBA.h"

#include <functional>

namespace kestrelmoor {

class MenuButtonSpriteWithLabelAndIcon;

class SpecialRewardsNode : public gannet::GNNodeRGBA {
public:
    using Callback = std::function<void()>;

    // An empty callback only closes the popup. Autoreleased; null when the button's frames are missing.
    static SpecialRewardsNode* create(Callback callback);

    void onButtonPressed();
    MenuButtonSpriteWithLabelAndIcon* getButton() const { return mButton; }

private:
    bool initWithCallback(Callback callback);

    Callback mCallback;
    MenuButtonSpriteWithLabelAndIcon* mButton = nullptr;
};

} // namespace kestrelmoor
