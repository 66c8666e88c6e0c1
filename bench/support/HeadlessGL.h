#pragma once

// The benchmarks' one headless GL ES context (SDL's offscreen driver), made current; created on first use
// together with an autorelease pool. Exits when no context can be made.

#include "gannet/base/GNPoolManager.h"
#include "gannet/platform/GNPlatformWindow.h"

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

} // namespace kmbench
