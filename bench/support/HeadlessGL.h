#pragma once

// The headless GL context the drawing benchmarks share, made current with a 480 x 320 projection of one
// unit a pixel and an empty scissor: the software rasteriser stays out of every frame, so the subject is the
// CPU work of writing and sending vertices, and the draw calls themselves.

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
        // Textures made from images check their size against what the GPU takes.
        gannet::GNConfiguration::sharedConfiguration()->gatherGPUInfo();
    }
    window->makeCurrent();
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 0, 0);
    gannet::mxMat4 ortho;
    gannet::mxMat4OrthographicProjection(&ortho, 0, 480, 0, 320, -1024, 1024);
    gannet::mxGLMatrixMode(gannet::KM_GL_PROJECTION);
    gannet::mxGLLoadMatrix(&ortho);
    gannet::mxGLMatrixMode(gannet::KM_GL_MODELVIEW);
    gannet::mxGLLoadIdentity();
    return *window;
}

} // namespace kmbench
