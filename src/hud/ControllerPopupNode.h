#pragma once

#include "gannet/sprite_nodes/GNSprite.h"

#include <string>

namespace gannet {
class GNLabelTTF;
}

namespace kestrelmoor {

// The content of the controller help popup: the controller picture with the labels of its buttons.
// Main thread only.
class ControllerPopupNode : public gannet::GNSprite {
public:
    // Labels never grow wider than this; longer texts are squeezed.
    static constexpr float kLabelWidth = 95.0f;

    // Null when a frame of the picture is missing. Autoreleased.
    static ControllerPopupNode* create();
    bool initPopup();

    // A black label of the help texts, aligned 0 left, 1 centre, 2 right (anchored on that side), squeezed
    // horizontally to kLabelWidth when wider.
    static gannet::GNLabelTTF* createLabel(const std::string& text, int alignment);
};

} // namespace kestrelmoor
