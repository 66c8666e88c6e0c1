#pragma once

// The headless GL context of the drawing benchmarks and the floor they are measured against: quads in a
// plain buffer, drawn with one indexed call of the program the engine's batches use.

#include "gannet/base/GNTypes.h"
#include "gannet/platform/GNPlatformWindow.h"
#include "gannet/shaders/GNGLProgram.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/support/GNConfiguration.h"
#include "gannet/support/mxGLMatrix.h"
#include "gannet/support/mxMat4.h"

#include "support/HeadlessGL.h"

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace kmbench {

// Made current with an empty scissor, which keeps the software rasteriser out of every frame: the subject
// is the CPU work of writing and sending quads, and the draw call itself.
inline gannet::GNPlatformWindow& glContext() {
    static const bool gpuInfoGathered = [] {
        headlessGLContext();
        // Texture loads check image sizes against what the GPU takes.
        gannet::GNConfiguration::sharedConfiguration()->gatherGPUInfo();
        return true;
    }();
    (void)gpuInfoGathered;
    gannet::GNPlatformWindow& window = headlessGLContext();
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 0, 0);
    gannet::mxMat4 ortho;
    gannet::mxMat4OrthographicProjection(&ortho, 0, 480, 0, 320, -1024, 1024);
    gannet::mxGLMatrixMode(gannet::KM_GL_PROJECTION);
    gannet::mxGLLoadMatrix(&ortho);
    gannet::mxGLMatrixMode(gannet::KM_GL_MODELVIEW);
    gannet::mxGLLoadIdentity();
    return window;
}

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

    // Replaces the first quads.size() quads with one glBufferSubData.
    void update(const std::vector<gannet::gnV3F_C4B_T2F_Quad>& quads) {
        glBindBuffer(GL_ARRAY_BUFFER, mBuffers[0]);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(gannet::gnV3F_C4B_T2F_Quad) * quads.size()),
                        quads.data());
    }
    // Sends all quads anew with one glBufferData.
    void replace(const std::vector<gannet::gnV3F_C4B_T2F_Quad>& quads) {
        glBindBuffer(GL_ARRAY_BUFFER, mBuffers[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(gannet::gnV3F_C4B_T2F_Quad) * quads.size()),
                     quads.data(), GL_DYNAMIC_DRAW);
    }

    // One draw call of the batch program over every quad, with the texture.
    void draw(GLuint texture) const {
        gannet::GNGLProgram* program =
            gannet::GNShaderCache::sharedShaderCache()->programForKey(gannet::kGNShader_PositionTextureColor);
        program->use();
        program->setUniformsForBuiltins();
        gannet::gnGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gannet::gnGLBindTexture2D(texture);
        gannet::gnGLEnableVertexAttribs(gannet::kGNVertexAttribFlag_PosColorTex);
        glBindBuffer(GL_ARRAY_BUFFER, mBuffers[0]);
        const auto stride = static_cast<GLsizei>(sizeof(gannet::gnV3F_C4B_T2F));
        glVertexAttribPointer(gannet::kGNVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(gannet::gnV3F_C4B_T2F, vertices)));
        glVertexAttribPointer(gannet::kGNVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(gannet::gnV3F_C4B_T2F, colors)));
        glVertexAttribPointer(gannet::kGNVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(gannet::gnV3F_C4B_T2F, texCoords)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mBuffers[1]);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mCount * 6), GL_UNSIGNED_SHORT, nullptr);
    }

private:
    size_t mCount;
    GLuint mBuffers[2] = {0, 0};
};

} // namespace kmbench
