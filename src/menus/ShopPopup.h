#pragma once

// The content of the popup the battle HUD shows when the player lacks gold or asks for the shop; holds
// only what its callers need so far: the message, as wide as asked. Main thread only.

#include "gannet/base/GNGeometry.h"
#include "gannet/base_nodes/GNNodeRGBA.h"

#include <string>

namespace gannet {
class GNLabelTTF;
} // namespace gannet

namespace kestrelmoor {

class ShopPopup : public gannet::GNNodeRGBA {
public:
    // Only the width of the size counts; the height follows the message. Autoreleased; null when the
    // initialisation fails.
    static ShopPopup* create(const std::string& message, const gannet::GNSize& size);

    gannet::GNLabelTTF* getMessageLabel() const { return mMessage; }

private:
    bool initWithMessage(const std::string& message, const gannet::GNSize& size);

    gannet::GNLabelTTF* mMessage = nullptr;
};

} // namespace kestrelmoor
