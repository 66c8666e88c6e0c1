#include "service/platform/AppController.h"

#include "gannet/base/GNDirector.h"
#include "gannet/platform/GNApplication.h"
#include "service/core/Framework.h"

namespace mvinternal {

namespace {
AppController* sharedController = nullptr;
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
