#include "service/platform/AppController.h"

#include "gannet/base/GNDirector.h"
#include "gannet/platform/GNApplication.h"
#include "gannet/platform/GNFileFolders.h"
#include "gannet/platform/GNInputReplay.h"
#include "gannet/platform/GNRunLoop.h"
#include "gannet/platform/GNStopRequest.h"
#include "gannet/support/GNConfiguration.h"
#include "gannet/support/GNFileUtils.h"
#include "gannet/support/GNImage.h"
#include "gannet/support/GNImageCodecs.h"
#include "gannet/support/GNLog.h"
#include "gannet/support/GNUserDefault.h"
#include "service/audio/SoundEngine.h"
#include "service/core/Framework.h"
#include "service/platform/FrameworkWrapper.h"
#include "service/platform/PlatformShell.h"
#include "service/platform/UrlOpener.h"

#include <cctype>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace mvinternal {

namespace {

AppController* sharedController = nullptr;

// A run without a screen starts no browser: the address only goes to the log.
class LoggedUrlOpener : public UrlOpener {
public:
    bool open(const std::string& url) override {
        gannet::GNLog("Opening %s", gannet::gnQuotedExcerpt(url).c_str());
        return true;
    }
};

// Why the surface cannot be saved as a picture: more pixels than a picture of the engine holds, or a side
// longer than the context's textures; "" when it can.
std::string screenshotSizeProblem(int width, int height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height) + " pixels";
    if (!gannet::gnImageSizeFits(width, height)) {
        return "a picture of " + size + " is larger than the largest screenshot (" +
               std::to_string(gannet::kGNMaxImagePixels) + " pixels)";
    }
    const int maxTextureSide = gannet::GNConfiguration::sharedConfiguration()->getMaxTextureSize();
    if (maxTextureSide > 0 && (width > maxTextureSide || height > maxTextureSide)) {
        return "a picture of " + size + " is larger than the largest texture of the GL context (" +
               std::to_string(maxTextureSide) + " pixels a side)";
    }
    return std::string();
}

// The picture format the screenshot's name asks for, whatever the case of its extension; kFmtUnKnown for
// any but .png, .jpg and .jpeg.
gannet::GNImage::EImageFormat screenshotFormat(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return gannet::GNImage::kFmtUnKnown;
    }
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (extension == "png") {
        return gannet::GNImage::kFmtPng;
    }
    return extension == "jpg" || extension == "jpeg" ? gannet::GNImage::kFmtJpg
                                                     : gannet::GNImage::kFmtUnKnown;
}

// A screenshot too large to be taken is refused before the frames run rather than after them.
std::string screenshotProblemBeforeFrames(const std::string& path, const gannet::GNPlatformWindow& window) {
    return path.empty() ? std::string() : screenshotSizeProblem(window.getWidth(), window.getHeight());
}

// "" when saved, else the reason.
std::string saveScreenshot(gannet::GNPlatformWindow& window, const std::string& path) {
    // A presented frame was kept; a frame that was never presented is still in the back buffer.
    std::vector<uint8_t> pixels = window.getCapturedFrame();
    if (pixels.empty()) {
        window.makeCurrent();
        pixels = window.readPixels();
    }
    if (pixels.empty()) {
        return "no frame could be read from the surface";
    }
    auto* image = new gannet::GNImage();
    std::string reason;
    if (!image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()),
                                  gannet::GNImage::kFmtRawData, window.getWidth(), window.getHeight(), 8)) {
        reason = screenshotSizeProblem(window.getWidth(), window.getHeight());
        if (reason.empty()) {
            reason = "the frame cannot be made into a picture";
        }
    } else if (!image->saveToFileInFormat(path.c_str(), screenshotFormat(path), true, &reason) &&
               reason.empty()) {
        reason = "the picture cannot be written";
    }
    image->release();
    return reason;
}

} // namespace

AppController::AppController(ApplicationFactory createApplication)
    : mCreateApplication(std::move(createApplication)) {}

AppController::~AppController() {
    removePaymentListener();
    if (mWindow) {
        mWindow->setLifecycleListener(nullptr);
    }
    mApplication.reset();
    mWindow.reset();
    if (sharedController == this) {
        sharedController = nullptr;
    }
}

AppController* AppController::sharedInstance() {
    return sharedController;
}

bool AppController::didFinishLaunching(const AppLaunchOptions& options, std::string* error) {
    sharedController = this;
    mNotificationData = options.notification;
    mApplicationJustLaunched = true;

    // The window is the engine's GL view: RGBA8 colour, 16-bit depth, no multisampling; every finger of
    // a touch event is passed on.
    gannet::GNWindowOptions windowOptions = options.window;
    windowOptions.rgb565 = false;
    windowOptions.depthBits = 16;
    windowOptions.stencilBits = 0;
    windowOptions.multiSampling = false;
    windowOptions.numberOfSamples = 0;
    mWindow = gannet::GNPlatformWindow::create(windowOptions, error);
    if (!mWindow) {
        return false;
    }
    mWindow->setLifecycleListener(this);
    // No root view controller and no system version check here: the window shows the view itself.

    mCachedPaymentIdentifiers.clear();
    mPaymentQueue = PaymentQueue::defaultQueue();
    if (mPaymentQueue) {
        mPaymentQueue->addTransactionObserver(this);
    }

    if (mCreateApplication) {
        mApplication.reset(mCreateApplication());
    }
    // The window is shown from its creation and there is no status bar to hide.

    gannet::GNApplication::setServiceLibraryStart(
        [](gannet::GNApplication*) { mvutil::Framework::startOnce(); });
    if (gannet::GNApplication* application = gannet::GNApplication::sharedApplication()) {
        application->run();
    }
    return true;
}

int AppController::run(const AppRunOptions& options) {
    // Temporary files changed before this are what earlier runs left.
    const auto started = std::chrono::system_clock::now();
    const std::string program = FrameworkWrapper::getPackageName();
    auto report = [&program](const std::string& text) {
        // After the log lines so far, as they would read on a terminal.
        gannet::gnFlushLog();
        std::fprintf(stderr, "%s: %s\n", program.c_str(), text.c_str());
    };
    std::string error;
    gannet::GNInputReplay replay;
    if (!options.inputPath.empty() && !replay.loadFile(options.inputPath, &error)) {
        report("--input " + gannet::gnQuotedExcerpt(options.inputPath) + ": " + error);
        return 2;
    }
    if (!options.screenshotPath.empty() &&
        screenshotFormat(options.screenshotPath) == gannet::GNImage::kFmtUnKnown) {
        report("--screenshot " + gannet::gnQuotedExcerpt(options.screenshotPath) +
               ": the name must end in .png, .jpg or .jpeg");
        return 2;
    }
    if (!options.resourcesPath.empty()) {
        const std::string problem = gannet::gnResourceFolderProblem(options.resourcesPath);
        if (!problem.empty()) {
            report("--resources " + gannet::gnQuotedExcerpt(options.resourcesPath) + ": " + problem);
            return 2;
        }
    }
    if (!options.writablePath.empty()) {
        const std::string problem = gannet::gnPrepareWritableFolder(options.writablePath);
        if (!problem.empty()) {
            report("--data-dir " + gannet::gnQuotedExcerpt(options.writablePath) + ": " + problem);
            return 2;
        }
    } else {
        // The default folder serves under the same rule as one given.
        const std::string folder = gannet::gnGetWritableRootPath();
        if (folder.empty()) {
            report("no data folder: no home folder is known; give one with --data-dir");
            return 2;
        }
        const std::string problem = gannet::gnPrepareWritableFolder(folder);
        if (!problem.empty()) {
            report("data folder " + gannet::gnQuotedExcerpt(folder) + ": " + problem);
            return 2;
        }
    }
    AppLaunchOptions launch = options.launch;
    if (!launch.window.headless && !gannet::GNPlatformWindow::hasDisplay()) {
        // Without a frame count nothing would ever end an invisible run.
        if (options.frames == 0) {
            report("no display (neither DISPLAY nor WAYLAND_DISPLAY is set); run with a display, or with "
                   "--headless and --frames N");
            return 2;
        }
        report("no display, running headless");
        launch.window.headless = true;
    }
    if (launch.window.headless) {
        // Headless runs make no sound, unless the caller chose the drivers.
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        static LoggedUrlOpener loggedOpener;
        UrlOpenerSeam::replace(&loggedOpener);
    } else {
        quietSoundLibraryDiagnostics();
    }
    if (!options.resourcesPath.empty()) {
        gannet::gnSetResourceRootPath(options.resourcesPath);
    }
    if (!options.writablePath.empty()) {
        gannet::gnSetWritableRootPath(options.writablePath);
    }
    gannet::GNFileUtils::removeLeftoverTemporaryFiles(
        gannet::GNFileUtils::sharedFileUtils()->getWritablePath(), started);
    // Before the shell observes the payment queue, so that purchases left open by an earlier run wait on it.
    installStore();

    gannet::GNRunLoop& runLoop = gannet::GNRunLoop::mainRunLoop();
    runLoop.setFixedFrameTime(options.fixedFrameTime);
    int status = 0;
    // From the launch on, which may already run a battle's scripts.
    gannet::gnInstallStopSignals();
    if (!didFinishLaunching(launch, &error)) {
        report(error);
        status = 1;
    } else if (const std::string problem = screenshotProblemBeforeFrames(options.screenshotPath, *mWindow);
               !problem.empty()) {
        report("--screenshot " + gannet::gnQuotedExcerpt(options.screenshotPath) + ": " + problem);
        status = 2;
        gannet::GNDirector::shutDown();
    } else {
        gannet::GNPlatformWindow& view = *mWindow;
        view.setCapturesFrames(!options.screenshotPath.empty());
        // The loop's count goes on from earlier runs.
        const uint64_t lastFrame = runLoop.getFramesFired() + options.frames;
        runLoop.setEventSource([&view, &replay, &options, lastFrame](uint64_t framesFired) {
            if (options.drawShotsOnly) {
                // The frame before the last too: what a frame shows may be settled by the one before.
                gannet::GNDirector::sharedDirector()->setDrawsFrames(options.frames > 0 &&
                                                                     framesFired + 2 >= lastFrame);
            }
            const bool open = view.pollEvents();
            replay.deliver(framesFired, view);
            return open && !gannet::gnStopRequested();
        });
        runLoop.run(options.frames);
        runLoop.setEventSource(nullptr);
        status = mEndStatus;
        if (gannet::gnStopRequested()) {
            // Asked to stop between two frames: what the player set is kept.
            gannet::GNUserDefault::sharedUserDefault()->flush();
            report(std::string("stopped by ") + (gannet::gnStopSignal() == SIGINT ? "SIGINT" : "SIGTERM"));
        }
        gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
        if (options.drawShotsOnly && !options.screenshotPath.empty() && status == 0 && !director->drewLastFrame()) {
            // A run that stopped before its last frames still leaves the screen it ended on.
            director->redrawScene();
        }
        const std::string reason =
            options.screenshotPath.empty() || status != 0 ? "" : saveScreenshot(view, options.screenshotPath);
        if (!reason.empty()) {
            report("cannot write the screenshot " + gannet::gnQuotedExcerpt(options.screenshotPath) + ": " +
                   reason);
            status = 1;
        }
        gannet::GNDirector::shutDown();
    }
    // The game's teardown is never called (as on the phone), but a program that ends here closes its sound
    // device and context itself: no frame runs after the director's end that could ask for sound again.
    mvutil::SoundEngine::purgeSharedInstance();
    runLoop.setFixedFrameTime(0.0);
    return status;
}

bool AppController::endHeadlessRun(int status, const std::string& reason) {
    if (!mWindow || !mWindow->isHeadless()) {
        return false;
    }
    gannet::gnFlushLog();
    std::fprintf(stderr, "%s: %s\n", FrameworkWrapper::getPackageName().c_str(), reason.c_str());
    mEndStatus = status;
    gannet::GNRunLoop::mainRunLoop().stop();
    return true;
}

void AppController::removePaymentListener() {
    if (mPaymentQueue) {
        mPaymentQueue->removeTransactionObserver(this);
        mPaymentQueue = nullptr;
    }
}

void AppController::applicationWillResignActive() {
    gannet::GNDirector::sharedDirector()->pause();
}

void AppController::applicationDidBecomeActive() {
    if (mApplicationJustLaunched) {
        mApplicationJustLaunched = false;
    } else if (gannet::GNApplication* application = gannet::GNApplication::sharedApplication()) {
        application->applicationWillEnterForeground();
    }
    gannet::GNDirector::sharedDirector()->resume();
}

void AppController::applicationDidEnterBackground() {
    if (gannet::GNApplication* application = gannet::GNApplication::sharedApplication()) {
        application->applicationDidEnterBackground();
    }
}

void AppController::applicationWillEnterForeground() {
    mNotificationData.clear();
}

void AppController::didReceiveLocalNotification(const NotificationData& data) {
    mNotificationData = data;
}

void AppController::paymentQueueUpdatedTransactions(PaymentQueue&,
                                                    const std::vector<PaymentTransaction>& transactions) {
    // A purchase is finished only by whoever credits it: the billing backend, which takes the queue over
    // and is handed every unfinished transaction again. Finishing it here would lose a paid purchase.
    for (const PaymentTransaction& transaction : transactions) {
        if (transaction.state == PaymentTransaction::kStatePurchased) {
            mCachedPaymentIdentifiers.push_back(transaction.productIdentifier);
        }
    }
}

} // namespace mvinternal
