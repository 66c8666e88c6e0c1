#pragma once

// Small helpers of the battle HUD's panels: the window, the label scale, the slide of a panel and widths.
// Main thread only.

#include "gannet/base/GNGeometry.h"

#include <cstdint>
#include <string>

namespace gannet {
class GNActionInterval;
class GNNode;
class GNSprite;
} // namespace gannet

namespace kestrelmoor::hud_nodes {

// The battle's game mode from the game context.
int32_t gameMode();
gannet::GNSize windowSize();
// The factor labels are rendered at and scaled down by.
float textScale();
// Sine ease out.
gannet::GNActionInterval* slideTo(float seconds, const gannet::GNPoint& position);
// 0 without a node.
float scaledWidth(gannet::GNNode* node);
// The frame's width stretched to the given width.
void stretchTo(gannet::GNSprite* sprite, float width);

} // namespace kestrelmoor::hud_nodes
