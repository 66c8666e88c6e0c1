#pragma once

// Shared by the colour layer tests: a 480 x 320 window on the director, a projection of one unit a pixel,
// and a way to draw a node over a cleared background and read the window back.

#include "gannet/base/GNDirector.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/shaders/GLStateFixture.h"
#include "gannet/shaders/GNGLStateCache.h"
#include "gannet/support/mxGLMatrix.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "support/TestGLView.h"
#include "support/WindowPixels.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kmtest {

class LayerDrawFixture : public GLStateFixture {
protected:
    void SetUp() override {
        GLStateFixture::SetUp();
        view = new TestGLView(480, 320);
        gannet::GNDirector::sharedDirector()->setOpenGLView(view);
        useOnePixelProjection();
    }

    void TearDown() override {
        FrameStepper::shutDownDirector();
        delete view;
        GLStateFixture::TearDown();
    }

    static void useOnePixelProjection() {
        gannet::mxMat4 ortho;
        gannet::mxMat4OrthographicProjection(&ortho, 0, 480, 0, 320, -1024, 1024);
        gannet::mxGLMatrixMode(gannet::KM_GL_PROJECTION);
        gannet::mxGLLoadMatrix(&ortho);
        gannet::mxGLMatrixMode(gannet::KM_GL_MODELVIEW);
        gannet::mxGLLoadIdentity();
    }

    // Clears to the colour, draws the node where it stands (no transform) and returns the pixels, top row
    // first.
    static std::vector<uint8_t> drawOver(gannet::GNNode* node, float r, float g, float b, const char* name) {
        return renderOver([node] { node->draw(); }, r, g, b, name);
    }

    // The same for the node's whole visit: its transform and its children.
    static std::vector<uint8_t> visitOver(gannet::GNNode* node, float r, float g, float b, const char* name) {
        return renderOver([node] { node->visit(); }, r, g, b, name);
    }

    template <typename Render>
    static std::vector<uint8_t> renderOver(Render render, float r, float g, float b, const char* name) {
        useOnePixelProjection();
        return windowAfter(render, r, g, b, name);
    }

    // The window pixel at GL coordinates (origin bottom left).
    static Rgba pixelAt(const std::vector<uint8_t>& pixels, int x, int y) { return windowPixelAt(pixels, x, y); }

    static void expectNear(const Rgba& actual, const Rgba& expected, int tolerance, const std::string& where,
                           int channels = 3) {
        for (int i = 0; i < channels; ++i) {
            EXPECT_NEAR(actual[static_cast<size_t>(i)], expected[static_cast<size_t>(i)], tolerance)
                << where << " channel " << i;
        }
    }

    TestGLView* view = nullptr;
};

} // namespace kmtest
