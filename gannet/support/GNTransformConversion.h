#pragma once

// Conversions between the 2-D affine transform of the nodes and a 4x4 column-major GL matrix.

#include "gannet/base/GNAffineTransform.h"

namespace gannet {

// Writes all 16 elements: the 2-D part, the translation, 1 on the z and w diagonal, 0 elsewhere.
void CGAffineToGL(const GNAffineTransform* t, float* m);
// Reads the 2-D part and the translation; the other elements are ignored.
void GLToCGAffine(const float* m, GNAffineTransform* t);

} // namespace gannet
