#pragma once

// Vertices of flat-coloured triangle strips in map space, as the map border and the tile meshes draw them.
// Main thread only.

#include "gannet/base/GNTypes.h"

#include <cstddef>
#include <cstdint>

namespace kestrelmoor {

// Position and premultiplied colour; the GL vertex format of the strips (12 bytes).
struct ColorVertex {
    gannet::gnVertex2F position;
    gannet::gnColor4B color;
};
static_assert(sizeof(ColorVertex) == 12);

// The colour with each channel multiplied by opacity / 255 (truncated) and the given alpha.
gannet::gnColor4B premultiplied(gannet::gnColor4B color, uint8_t opacity);

// Draws the vertices as one triangle strip with the program already in use: blending (one, one minus
// source alpha), position and colour arrays, one draw call counted.
void drawColorStrip(const ColorVertex* vertices, size_t count);

} // namespace kestrelmoor
