#pragma once

// The director running in a headless window as the game launches it in the high-resolution set, on the
// build's kit, with a clock that advances a sixtieth of a second a frame however long drawing takes, so
// that every run draws the same frames. Made once; exits when it cannot be made. Main thread only.

#include "gannet/base/GNClock.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/platform/GNEGLView.h"
#include "gannet/platform/GNFileFolders.h"
#include "gannet/platform/GNPlatformWindow.h"
#include "gannet/support/GNFileUtils.h"
#include "src/util/Resolution.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace kmbench {

class FixedFrameClock : public gannet::GNClock {
public:
    void advance() { mMicroseconds += kFrameMicroseconds; }
    bool now(gannet::gn_timeval* time) override {
        time->tv_sec = mMicroseconds / 1000000;
        time->tv_usec = static_cast<int32_t>(mMicroseconds % 1000000);
        return true;
    }

private:
    static constexpr int64_t kFrameMicroseconds = 16667;
    int64_t mMicroseconds = int64_t{1000} * 1000000;
};

inline FixedFrameClock& fixedFrameClock() {
    static FixedFrameClock clock;
    return clock;
}

[[noreturn]] inline void exitWith(const char* program, const std::string& reason) {
    std::fprintf(stderr, "%s: %s\n", program, reason.c_str());
    std::exit(1);
}

// The window of the size, the director on it with the fixed clock, resources read from resourceRoot and
// written to a temporary folder that is removed at exit. Later calls change nothing.
inline void prepareHeadlessDirector(const char* program, int width, int height, const char* resourceRoot) {
    static std::unique_ptr<gannet::GNPlatformWindow> window;
    if (window) {
        return;
    }
    gannet::GNWindowOptions options;
    options.width = width;
    options.height = height;
    options.headless = true;
    std::string error;
    window = gannet::GNPlatformWindow::create(options, &error);
    if (!window) {
        exitWith(program, "no headless window: " + error);
    }
    gannet::GNPoolManager::sharedPoolManager()->push();

    static std::string folder = (std::filesystem::temp_directory_path() / "km-bench-XXXXXX").string();
    if (!mkdtemp(&folder[0])) {
        exitWith(program, "no temporary folder");
    }
    std::atexit([] { std::filesystem::remove_all(folder); });
    gannet::gnSetWritableRootPath(folder);
    gannet::gnSetResourceRootPath(resourceRoot);
    gannet::GNFileUtils::purgeFileUtils();

    // As the launch sets up the high-resolution set.
    gannet::GNDirector::setClock(&fixedFrameClock());
    gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
    director->setOpenGLView(gannet::GNEGLView::sharedOpenGLView());
    kestrelmoor::resolutionLevel = 2;
    kestrelmoor::atlasScaleFactor = 1;
    gannet::GNFileUtils::sharedFileUtils()->setSearchPaths({"gfx-hd"});
    director->setContentScaleFactor(2.0f);
    gannet::GNEGLView::sharedOpenGLView()->setDesignResolutionSize(480, 320, gannet::kResolutionFixedHeight);
    director->setDisplayStats(false);
    director->setDepthTest(false);
    director->setProjection(gannet::kGNDirectorProjection2D);
}

// One frame of the director, a sixtieth of a second after the last.
inline void nextFixedFrame() {
    fixedFrameClock().advance();
    gannet::GNDirector::sharedDirector()->mainLoop();
}

} // namespace kmbench
