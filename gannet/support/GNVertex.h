#pragma once

// Geometry helpers for ribbons: a poly-line widened to a triangle strip, and where two lines cross.

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNTypes.h"

#include <cstdint>

namespace gannet {

// Fills vertices[2i] and vertices[2i + 1], the two edges of a ribbon of the given width, for the points
// offset to offset + count - 1 (the vertices array holds two per point), then swaps pairs where the strip
// would twist. Nothing for fewer than two points in all.
void gnVertexLineToPolygon(const GNPoint* points, float stroke, gnVertex2F* vertices, uint32_t offset,
                           uint32_t count);

// Where line C-D crosses line A-B, as a fraction of A-B (0 at A, 1 at B). False when either line has no
// length or the lines are parallel.
bool gnVertexLineIntersect(const gnVertex2F& A, const gnVertex2F& B, const gnVertex2F& C, const gnVertex2F& D,
                           float* s);

} // namespace gannet
