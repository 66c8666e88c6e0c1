#pragma once

// The headless GL ES context of a benchmark program: made on first use (the program ends when there is
// none), current on return, with an autorelease pool pushed and the GPU's limits known to the
// configuration.

#include "gannet/base/GNPoolManager.h"
#include "gannet/platform/GNPlatformWindow.h"
#include "gannet/support/GNConfiguration.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace kmbench {

inline gannet::GNPlatformWindow& headlessContext() {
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
        window->makeCurrent();
        gannet::GNConfiguration::sharedConfiguration()->gatherGPUInfo();
    }
    window->makeCurrent();
    return *window;
}

} // namespace kmbench
