#pragma once

// The benchmarks' one headless GL ES context (SDL's offscreen driver), made current; created on first use
// together with an autorelease pool. Exits when no context can be made.

#include "gannet/base/GNPoolManager.h"
#include "gannet/platform/GNPlatformWindow.h"
#include "gannet/support/GNConfiguration.h"
#include "gannet/support/mxGLMatrix.h"
#include "gannet/support/mxMat4.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace kmbench {

inline gannet::GNPlatformWindow& headlessGLContext() {
    static std::unique_ptr<gannet::GNPlatformWindow> window;
    if (!window) {
        gannet::GNWindowOptions options;
        options.headless = true;
        std::string error;
        window = gannet::GNPlatformWindow::create(options, &error);
        if (!window) {
            std::fprintf(stderr, "no headless GL context: %s\n", error.c_str());
            std::exit(1);
        }
        gannet::GNPoolManager::sharedPoolManager()->push();
    }
    window->makeCurrent();
    return *window;
}

// The context for benchmarks that draw: a 480 x 320 projection of one unit a pixel, the GPU's texture
// limits known, and an empty scissor that keeps the software rasteriser out of every frame, so the
// subject is the CPU work of writing and sending vertices, and the draw calls themselves.
inline gannet::GNPlatformWindow& headlessDrawingContext() {
    gannet::GNPlatformWindow& window = headlessGLContext();
    static bool configured = false;
    if (!configured) {
        gannet::GNConfiguration::sharedConfiguration()->gatherGPUInfo();
        configured = true;
    }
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

} // namespace kmbench
