#pragma once

#include "src/object/Component.h"

namespace gannet {
class GNSprite;
}

namespace kestrelmoor {

// The base of the components that draw a game object; holds only what its callers need so far
// (GameObject::setDrawable, the map's unit remains). Main thread only.
class BaseVisualComponent : public Component {
public:
    // The object's main sprite.
    virtual gannet::GNSprite* getSprite() = 0;
    // The second sprite the object lays out with the main one; may be null.
    virtual gannet::GNSprite* getHighlightSprite() = 0;
    // The sprite the unit leaves on the ground; null for none.
    virtual gannet::GNSprite* getGroundSprite() { return nullptr; }
    // The main sprite's angle in degrees.
    virtual float getRotation() const = 0;
};

} // namespace kestrelmoor
