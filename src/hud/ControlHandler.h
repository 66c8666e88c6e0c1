#pragma once

// A screen's controller navigation between its buttons; holds only what its callers need so far. The
// controller layer of this game is inert, so none of its operations has an effect. Main thread only.

#include "gannet/base_nodes/GNNode.h"

#include <cstdint>

namespace kestrelmoor {

class MenuButton;

class ControlHandler : public gannet::GNNode {
public:
    // 1 for popups, 0 elsewhere. Autoreleased.
    static ControlHandler* create(uint8_t inputGroup);

    void activate() {}
    void deactivate() {}
    void addNode(MenuButton* button) { (void)button; }
    void selectNode(MenuButton* button) { (void)button; }

    uint8_t getInputGroup() const { return mInputGroup; }

private:
    uint8_t mInputGroup = 0;
};

} // namespace kestrelmoor
