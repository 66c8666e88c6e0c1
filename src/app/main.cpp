// Entry point of the game: hands the launch to the application shell and runs the platform's loop,
// driven by the command line.
#include "src/app/AppDelegate.h"
#include "src/app/LaunchOptions.h"
#include "gannet/base/GNDirector.h"
#include "gannet/platform/GNDirectorCaller.h"
#include "gannet/platform/GNInputReplay.h"
#include "gannet/platform/GNPlatformWindow.h"
#include "gannet/platform/GNRunLoop.h"
#include "gannet/platform/linux/GNFileUtilsLinux.h"
#include "gannet/support/GNImage.h"
#include "service/platform/AppController.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace gannet;

namespace {

bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            return true;
        }
    }
    return false;
}

bool saveScreenshot(GNPlatformWindow& window, const std::string& path) {
    // A presented frame was kept; a frame that was never presented is still in the back buffer.
    std::vector<uint8_t> pixels = window.getCapturedFrame();
    if (pixels.empty()) {
        window.makeCurrent();
        pixels = window.readPixels();
    }
    auto* image = new GNImage();
    const bool saved =
        image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()), GNImage::kFmtRawData,
                                 window.getWidth(), window.getHeight(), 8) &&
        image->saveToFile(path.c_str(), true);
    image->release();
    return saved;
}

} // namespace

int main(int argc, char** argv) {
    LaunchOptions options;
    std::string error;
    if (!LaunchOptions::parse(argc, argv, &options, &error)) {
        std::fprintf(stderr, "kestrelmoor: %s\n%s", error.c_str(), LaunchOptions::usage());
        return 2;
    }
    if (options.help) {
        std::fputs(LaunchOptions::usage(), stdout);
        return 0;
    }

    GNInputReplay replay;
    if (!options.inputPath.empty() && !replay.loadFile(options.inputPath, &error)) {
        std::fprintf(stderr, "kestrelmoor: %s: %s\n", options.inputPath.c_str(), error.c_str());
        return 2;
    }
    if (!options.headless && !hasDisplay()) {
        std::fprintf(stderr,
                     "kestrelmoor: no display (DISPLAY and WAYLAND_DISPLAY are unset), running headless\n");
        options.headless = true;
    }
    if (options.headless) {
        // Headless runs make no sound, unless the caller chose the drivers.
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    if (!options.resourcesDir.empty()) {
        GNFileUtilsLinux::setResourceRootPath(options.resourcesDir);
    }
    if (!options.dataDir.empty()) {
        GNFileUtilsLinux::setWritableRootPath(options.dataDir);
    }

    GNRunLoop& runLoop = GNRunLoop::mainRunLoop();
    if (options.fixedDeltaTime > 0.0) {
        runLoop.setFixedFrameTime(options.fixedDeltaTime);
    }
    int status = 0;
    {
        mvinternal::AppController controller([] { return new kestrelmoor::AppDelegate(); });
        mvinternal::AppLaunchOptions launch;
        launch.window.width = options.width;
        launch.window.height = options.height;
        launch.window.headless = options.headless;
        launch.notification = options.notificationData;
        if (!controller.didFinishLaunching(launch, &error)) {
            std::fprintf(stderr, "kestrelmoor: %s\n", error.c_str());
            runLoop.setFixedFrameTime(0.0);
            return 1;
        }
        GNPlatformWindow& window = *controller.window();
        window.setCapturesFrames(!options.screenshotPath.empty());
        runLoop.setEventSource([&](uint64_t framesFired) {
            const bool open = window.pollEvents();
            replay.deliver(framesFired, window);
            return open;
        });
        runLoop.run(options.frames);
        runLoop.setEventSource(nullptr);

        if (!options.screenshotPath.empty() && !saveScreenshot(window, options.screenshotPath)) {
            std::fprintf(stderr, "kestrelmoor: cannot write the screenshot %s\n",
                         options.screenshotPath.c_str());
            status = 1;
        }
        // Take the engine down as the end of the game does: the next main loop purges the director.
        GNDirector::sharedDirector()->end();
        GNDirector::sharedDirector()->mainLoop();
        GNDirectorCaller::destroy();
    }
    runLoop.setFixedFrameTime(0.0);
    return status;
}
