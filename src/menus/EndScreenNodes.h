#pragma once

// Nodes both end screens (single-player and multiplayer) make: the side buttons and the bursts of sparks.
// Main thread only.

#include "gannet/base/GNGeometry.h"
#include "src/menus/MenuButton.h"

namespace gannet {
class GNNode;
} // namespace gannet

namespace kestrelmoor {

class MenuButtonSprite;

// A plate on the screen's left or right edge with the icon (its pressed frame is icon + "Pressed"), moved by
// the offset and scaled; null when the kit lacks the plate.
MenuButtonSprite* createEndSideButton(bool right, const char* icon, float iconOffset, float iconScale,
                                      MenuButton::Callback callback);
// A burst of count sparks from the point, added to the parent: they fly, fall, shrink and go. Hidden and
// still until the delay has passed.
void burstSparks(gannet::GNNode* parent, int count, const gannet::GNPoint& point, float delay);

} // namespace kestrelmoor
