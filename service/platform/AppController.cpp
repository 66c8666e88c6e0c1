#include "service/platform/AppController.h"

#include "gannet/base/GNDirector.h"
#include "gannet/platform/GNApplication.h"
#include "gannet/platform/GNFileFolders.h"
#include "gannet/platform/GNInputReplay.h"
#include "gannet/platform/GNRunLoop.h"
#include "gannet/support/GNImage.h"
#include "service/core/Framework.h"
#include "service/platform/FrameworkWrapper.h"

#include <cstdio>
#include <cstdlib>

namespace mvinternal {

namespace {

AppController* sharedController = nullptr;

bool saveScreenshot(gannet::GNPlatformWindow& window, const std::string& path) {
    // A presented frame was kept; a frame that was never presented is still in the back buffer.
    std::vector<uint8_t> pixels = window.getCapturedFrame();
    if (pixels.empty()) {
        window.makeCurrent();
        pixels = window.readPixels();
    }
    auto* image = new gannet::GNImage();
    const bool saved =
        image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()), gannet::GNImage::kFmtRawData,
                                 window.getWidth(), window.getHeight(), 8) &&
        image->saveToFile(path.c_str(), true);
    image->release();
    return saved;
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
    const std::string program = FrameworkWrapper::getPackageName();
    auto report = [&program](const std::string& text) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), text.c_str());
    };
    std::string error;
    gannet::GNInputReplay replay;
    if (!options.inputPath.empty() && !replay.loadFile(options.inputPath, &error)) {
        report(options.inputPath + ": " + error);
        return 2;
    }
    AppLaunchOptions launch = options.launch;
    if (!launch.window.headless && !gannet::GNPlatformWindow::hasDisplay()) {
        report("no display, running headless");
        launch.window.headless = true;
    }
    if (launch.window.headless) {
        // Headless runs make no sound, unless the caller chose the drivers.
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    if (!options.resourcesPath.empty()) {
        gannet::gnSetResourceRootPath(options.resourcesPath);
    }
    if (!options.writablePath.empty()) {
        gannet::gnSetWritableRootPath(options.writablePath);
    }

    gannet::GNRunLoop& runLoop = gannet::GNRunLoop::mainRunLoop();
    runLoop.setFixedFrameTime(options.fixedFrameTime);
    int status = 0;
    if (!didFinishLaunching(launch, &error)) {
        report(error);
        status = 1;
    } else {
        gannet::GNPlatformWindow& view = *mWindow;
        view.setCapturesFrames(!options.screenshotPath.empty());
        runLoop.setEventSource([&view, &replay](uint64_t framesFired) {
            const bool open = view.pollEvents();
            replay.deliver(framesFired, view);
            return open;
        });
        runLoop.run(options.frames);
        runLoop.setEventSource(nullptr);
        if (!options.screenshotPath.empty() && !saveScreenshot(view, options.screenshotPath)) {
            report("cannot write the screenshot " + options.screenshotPath);
            status = 1;
        }
        gannet::GNDirector::shutDown();
    }
    runLoop.setFixedFrameTime(0.0);
    return status;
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
