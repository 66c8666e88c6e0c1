#pragma once

// The flat pose-and-quad loop the skeleton benchmarks are measured against, without the skeleton runtime
// around it: a bone's world transform from its parent's and its own values, a region's quad from its
// bone's, and the quads of one skeleton drawn with one call through a texture atlas, as the skeleton node
// draws them.

#include "gannet/base/GNTypes.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/textures/GNTextureAtlas.h"

#include <GLES2/gl2.h>

namespace kmbench {

// [a b; c d] and the position: a point (px, py) of the bone's space lies at (a px + b py + x, c px + d py + y).
struct FlatBoneWorld {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
};

// The bone at (x, y) in its parent's space (null for a root), turned by the angle whose cosine and sine are
// given, then scaled.
inline FlatBoneWorld poseBone(const FlatBoneWorld* parent, float x, float y, float cosine, float sine, float scaleX,
                              float scaleY) {
    const float la = cosine * scaleX;
    const float lb = -sine * scaleY;
    const float lc = sine * scaleX;
    const float ld = cosine * scaleY;
    if (!parent) {
        return {la, lb, lc, ld, x, y};
    }
    const FlatBoneWorld& p = *parent;
    return {p.a * la + p.b * lc, p.a * lb + p.b * ld, p.c * la + p.d * lc,
            p.c * lb + p.d * ld, p.a * x + p.b * y + p.x, p.c * x + p.d * y + p.y};
}

// A region's quad: corners and texture coordinates as (x, y) pairs, top left, bottom left, top right,
// bottom right, in the bone's space.
inline gannet::gnV3F_C4B_T2F_Quad regionQuad(const FlatBoneWorld& bone, const float corners[8], const float uv[8],
                                             gannet::gnColor4B color) {
    gannet::gnV3F_C4B_T2F vertices[4];
    for (int k = 0; k < 4; ++k) {
        const float px = corners[2 * k];
        const float py = corners[2 * k + 1];
        vertices[k] = {{bone.a * px + bone.b * py + bone.x, bone.c * px + bone.d * py + bone.y, 0.0f},
                       color,
                       {uv[2 * k], uv[2 * k + 1]}};
    }
    return {vertices[0], vertices[1], vertices[2], vertices[3]};
}

// The first count quads written into the atlas's buffer, drawn with one call and let go.
inline void drawWrittenQuads(gannet::GNTextureAtlas* atlas, gannet::GNGLProgram* program, size_t count,
                              GLenum blendSource, GLenum blendDestination) {
    program->use();
    program->setUniformsForBuiltins();
    atlas->increaseTotalQuadsWith(static_cast<unsigned int>(count));
    gannet::gnGLBlendFunc(blendSource, blendDestination);
    atlas->drawQuads();
    atlas->removeAllQuads();
}

} // namespace kmbench
