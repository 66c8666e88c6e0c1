#include "src/hud/ControllerButtonComponent.h"

#include <cctype>

namespace kestrelmoor {

ControllerButtonComponent* ControllerButtonComponent::create(char letter) {
    int code = 0;
    switch (std::tolower(static_cast<unsigned char>(letter))) {
    case 'a': code = 6; break;
    case 'x': code = 7; break;
    case 'b': code = 8; break;
    case 'y': code = 5; break;
    case 'l': code = 9; break;
    case 'r': code = 10; break;
    default: break;
    }
    auto* component = new ControllerButtonComponent(code);
    component->autorelease();
    return component;
}

} // namespace kestrelmoor
