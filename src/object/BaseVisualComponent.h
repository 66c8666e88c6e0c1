#pragma once

#include "src/object/Component.h"

#include "gannet/sprite_nodes/GNSprite.h"

namespace kestrelmoor {

// The base of the components that draw a game object: its main node, its highlight node and its second
// sprite (the one it leaves on the ground). Main thread only.
class BaseVisualComponent : public Component {
public:
    // The object's main node (fades with the object; fire and bomb sprites go on it).
    virtual gannet::GNSprite* getSprite() = 0;
    // The highlight node (a HighlightShaderSprite) that the object lays out with the main one and puts on
    // the map while it is highlighted; may be null.
    virtual gannet::GNSprite* getHighlightSprite() = 0;
    // The second sprite: the one the unit leaves on the ground; null for none.
    virtual gannet::GNSprite* getGroundSprite() { return nullptr; }
    // The nodes the unit fades and highlights: the main sprite and the highlight sprite unless a drawable
    // draws through other nodes.
    virtual gannet::GNNodeRGBA* getMainNode() { return getSprite(); }
    virtual gannet::GNNodeRGBA* getHighlightNode() { return getHighlightSprite(); }
    // The main sprite's angle in degrees.
    virtual float getRotation() const = 0;
};

} // namespace kestrelmoor
