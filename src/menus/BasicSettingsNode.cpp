#include "src/menus/BasicSettingsNode.h"

namespace kestrelmoor {

BasicSettingsNode* BasicSettingsNode::create(int /*mode*/) {
    return gannet::gnCreateAutoreleased<BasicSettingsNode>([](BasicSettingsNode* node) { return node->init(); });
}

void BasicSettingsNode::setEnabled(bool enabled) {
    for (MenuButton* button : mButtons) {
        button->setEnabled(enabled);
    }
}

} // namespace kestrelmoor
