/*
 * Copies the six affine numbers into and out of 16 floats stored column by column, which puts the
 * translation at 12 and 13.
 */
#include "gannet/support/GNTransformConversion.h"

namespace gannet {

void CGAffineToGL(const GNAffineTransform* t, float* m) {
    for (int k = 0; k < 16; ++k) {
        m[k] = 0.0f;
    }
    m[0] = t->a;
    m[1] = t->b;
    m[4] = t->c;
    m[5] = t->d;
    m[10] = 1.0f;
    m[12] = t->tx;
    m[13] = t->ty;
    m[15] = 1.0f;
}

void GLToCGAffine(const float* m, GNAffineTransform* t) {
    t->a = m[0];
    t->b = m[1];
    t->c = m[4];
    t->d = m[5];
    t->tx = m[12];
    t->ty = m[13];
}

} // namespace gannet
