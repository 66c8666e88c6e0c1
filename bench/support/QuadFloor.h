#pragma once

// The floor the quad-drawing benchmarks are measured against: quads in a plain buffer, drawn with one
// indexed call of the program the engine's batches use.

#include "gannet/base/GNTypes.h"
#include "gannet/shaders/GNShaderCache.h"

#include "FloorDraw.h"
#include "HeadlessGL.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kmbench {

// A vertex buffer for count quads and the index buffer that draws them.
class FlatQuads {
public:
    explicit FlatQuads(size_t count) : mCount(count) {
        std::vector<GLushort> indices(count * 6);
        for (size_t i = 0; i < count; ++i) {
            const auto first = static_cast<GLushort>(i * 4);
            const GLushort quad[6] = {first,
                                      static_cast<GLushort>(first + 1),
                                      static_cast<GLushort>(first + 2),
                                      static_cast<GLushort>(first + 3),
                                      static_cast<GLushort>(first + 2),
                                      static_cast<GLushort>(first + 1)};
            std::copy(quad, quad + 6, &indices[i * 6]);
        }
        glGenBuffers(2, mBuffers);
        glBindBuffer(GL_ARRAY_BUFFER, mBuffers[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(gannet::gnV3F_C4B_T2F_Quad) * count), nullptr,
                     GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mBuffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(GLushort) * indices.size()),
                     indices.data(), GL_STATIC_DRAW);
    }
    ~FlatQuads() {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glDeleteBuffers(2, mBuffers);
    }
    FlatQuads(const FlatQuads&) = delete;
    FlatQuads& operator=(const FlatQuads&) = delete;

    // Replaces the first count quads with one glBufferSubData.
    void update(const gannet::gnV3F_C4B_T2F_Quad* quads, size_t count) {
        glBindBuffer(GL_ARRAY_BUFFER, mBuffers[0]);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(gannet::gnV3F_C4B_T2F_Quad) * count),
                        quads);
    }
    // Replaces the first quads.size() quads.
    void update(const std::vector<gannet::gnV3F_C4B_T2F_Quad>& quads) { update(quads.data(), quads.size()); }
    // Sends all quads anew with one glBufferData.
    void replace(const std::vector<gannet::gnV3F_C4B_T2F_Quad>& quads) {
        glBindBuffer(GL_ARRAY_BUFFER, mBuffers[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(gannet::gnV3F_C4B_T2F_Quad) * quads.size()),
                     quads.data(), GL_DYNAMIC_DRAW);
    }

    // One draw call of the batch program over every quad, with the texture.
    void draw(GLuint texture) const {
        glBindBuffer(GL_ARRAY_BUFFER, mBuffers[0]);
        drawBoundTriangles(mProgram, texture, mBuffers[1], static_cast<GLsizei>(mCount * 6), 3);
    }

private:
    size_t mCount;
    // Looked up once: the lookup by name allocates, which the engine's draw does not do.
    gannet::GNGLProgram* mProgram =
        gannet::GNShaderCache::sharedShaderCache()->programForKey(gannet::kGNShader_PositionTextureColor);
    GLuint mBuffers[2] = {0, 0};
};

} // namespace kmbench
