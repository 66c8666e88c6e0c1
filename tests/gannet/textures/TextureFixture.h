#pragma once

// Shared by the texture tests: a current context whose configuration knows the real GPU, a 2-D projection
// of one unit a pixel, and ways to see what a texture holds (read through a framebuffer, or drawn).

#include "gannet/shaders/GLStateFixture.h"
#include "gannet/shaders/GNShaderCache.h"
#include "gannet/support/GNConfiguration.h"
#include "gannet/support/mxGLMatrix.h"
#include "gannet/textures/GNTexture2D.h"
#include "support/GLTestContext.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kmtest {

using Bytes = std::vector<unsigned char>;
using Rgba = std::array<int, 4>;

inline void putLittleEndian32(Bytes& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + static_cast<size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
    }
}

class TextureFixture : public GLStateFixture {
protected:
    void SetUp() override {
        GLStateFixture::SetUp();
        gannet::GNConfiguration::purgeConfiguration();
        gannet::GNConfiguration::sharedConfiguration()->gatherGPUInfo();
        gannet::mxMat4 ortho;
        gannet::mxMat4OrthographicProjection(&ortho, 0, 480, 0, 320, -1024, 1024);
        gannet::mxGLMatrixMode(gannet::KM_GL_PROJECTION);
        gannet::mxGLLoadMatrix(&ortho);
        gannet::mxGLMatrixMode(gannet::KM_GL_MODELVIEW);
        gannet::mxGLLoadIdentity();
    }

    void TearDown() override {
        gannet::GNTexture2D::setDefaultAlphaPixelFormat(gannet::kGNTexture2DPixelFormat_RGBA8888);
        gannet::GNTexture2D::PVRImagesHavePremultipliedAlpha(false);
        gannet::GNConfiguration::purgeConfiguration();
        // Tests that provoke GL errors on purpose leave nothing behind for the base check.
        while (glGetError() != GL_NO_ERROR) {
        }
        GLStateFixture::TearDown();
    }

    // A configuration that has not met the GPU: no NPOT, PVRTC or BGRA8888 support, texture size 0.
    static void forgetGPU() { gannet::GNConfiguration::purgeConfiguration(); }

    // The texture's pixels as RGBA bytes, row 0 first, read through a framebuffer (colour-renderable
    // formats only).
    static std::vector<uint8_t> readTexture(GLuint name, int width, int height) {
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        glDeleteFramebuffers(1, &framebuffer);
        return pixels;
    }

    static Rgba texel(const std::vector<uint8_t>& pixels, int width, int x, int y) {
        const uint8_t* p =
            &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    // Clears the window to blue, draws the texture into the rectangle (GL coordinates, one unit a pixel)
    // without blending and returns the window's pixels, top row first.
    static std::vector<uint8_t> drawn(gannet::GNTexture2D* texture, const gannet::GNRect& rect) {
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        gannet::gnGLBlendFunc(GL_ONE, GL_ZERO);
        if (!texture->getShaderProgram()) {
            texture->setShaderProgram(
                gannet::GNShaderCache::sharedShaderCache()->programForKey(gannet::kGNShader_PositionTexture));
        }
        texture->drawInRect(rect);
        return GLTestContext::current().readPixels();
    }

    // The window pixel at GL coordinates (origin bottom left).
    static Rgba windowPixel(const std::vector<uint8_t>& pixels, int x, int y) {
        return texel(pixels, 480, x, 319 - y);
    }

    static void expectNear(const Rgba& actual, const Rgba& expected, int tolerance, const std::string& where,
                           int channels = 4) {
        for (int i = 0; i < channels; ++i) {
            EXPECT_NEAR(actual[static_cast<size_t>(i)], expected[static_cast<size_t>(i)], tolerance)
                << where << " channel " << i;
        }
    }
};

} // namespace kmtest
