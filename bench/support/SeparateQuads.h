#pragma once

// A drawing floor: count quads of 24 points from one buffer, each its own draw call with the engine's
// sprite program and the given texture, as a frame of that many separate sprites would draw them; or,
// with quadsPerDraw above 1, that many quads a draw call, as a frame of batched sprites would.

#include "gannet/base/GNTypes.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/textures/GNTexture2D.h"

#include "FloorDraw.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kmbench {

class SeparateQuads {
public:
    SeparateQuads(size_t count, gannet::GNTexture2D* texture, size_t quadsPerDraw = 1)
        : mCount(count), mPerDraw(quadsPerDraw < 1 ? 1 : quadsPerDraw), mTexture(texture) {
        std::vector<gannet::gnV3F_C4B_T2F_Quad> quads(count);
        std::vector<GLushort> indices;
        for (size_t i = 0; i < count; ++i) {
            const float x = 20.0f + static_cast<float>(i % 20) * 44.0f;
            const float y = 30.0f + static_cast<float>(i / 20 % 10) * 60.0f;
            const gannet::gnColor4B white{255, 255, 255, 255};
            quads[i].bl = {{x, y, 0}, white, {0, 1}};
            quads[i].br = {{x + 24, y, 0}, white, {1, 1}};
            quads[i].tl = {{x, y + 24, 0}, white, {0, 0}};
            quads[i].tr = {{x + 24, y + 24, 0}, white, {1, 0}};
            const auto first = static_cast<GLushort>(i * 4);
            indices.insert(indices.end(), {first, static_cast<GLushort>(first + 1), static_cast<GLushort>(first + 2),
                                           static_cast<GLushort>(first + 3), static_cast<GLushort>(first + 2),
                                           static_cast<GLushort>(first + 1)});
        }
        glGenBuffers(2, mBuffers);
        glBindBuffer(GL_ARRAY_BUFFER, mBuffers[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(gannet::gnV3F_C4B_T2F_Quad) * count),
                     quads.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mBuffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(GLushort) * indices.size()),
                     indices.data(), GL_STATIC_DRAW);
    }
    ~SeparateQuads() {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glDeleteBuffers(2, mBuffers);
    }
    SeparateQuads(const SeparateQuads&) = delete;
    SeparateQuads& operator=(const SeparateQuads&) = delete;

    void step() {
        glBindBuffer(GL_ARRAY_BUFFER, mBuffers[0]);
        // The first quad through the shared floor draw sets the program, blend, texture and pointers.
        const auto quadsAt = [this](size_t first) { return static_cast<GLsizei>(std::min(mPerDraw, mCount - first) * 6); };
        kmbench::drawBoundTriangles(mProgram, mTexture->getName(), mBuffers[1], quadsAt(0), 3);
        for (size_t i = mPerDraw; i < mCount; i += mPerDraw) {
            glDrawElements(GL_TRIANGLES, quadsAt(i), GL_UNSIGNED_SHORT, reinterpret_cast<void*>(i * 6 * sizeof(GLushort)));
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glFlush();
    }

private:
    size_t mCount;
    size_t mPerDraw;
    gannet::GNTexture2D* mTexture;
    GLuint mBuffers[2] = {0, 0};
    gannet::GNGLProgram* mProgram =
        gannet::GNShaderCache::sharedShaderCache()->programForKey(gannet::kGNShader_PositionTextureColor);
};

} // namespace kmbench
