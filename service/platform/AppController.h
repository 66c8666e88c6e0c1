#pragma once

// The application shell: launches the window and the game's application object, turns the window's
// focus and minimise changes into director pauses and the application's background and foreground hooks,
// and keeps the data of the local notification that started or reached the program. Main thread only.

#include "gannet/platform/GNLifecycleListener.h"
#include "gannet/platform/GNPlatformWindow.h"
#include "service/platform/PaymentQueue.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gannet {
class GNApplication;
}

namespace mvinternal {

// The user data of a local notification, text keys and values; empty when there is none.
using NotificationData = std::map<std::string, std::string>;

// What the platform hands over at launch.
struct AppLaunchOptions {
    // Size, title and headless mode; the controller sets the surface format.
    gannet::GNWindowOptions window;
    // The notification the program was started from; empty when none.
    NotificationData notification;
};

// A whole run of the program as the command line asks for it.
struct AppRunOptions {
    AppLaunchOptions launch;
    // Quit after this many frames; 0 runs until the window is closed.
    uint64_t frames = 0;
    // Seconds every frame advances the clock, without waiting; 0 runs on the wall clock.
    double fixedFrameTime = 0.0;
    // The last frame is saved there as a PNG (".png") or a JPEG (".jpg", ".jpeg"), whatever the case of
    // the extension; empty: no screenshot.
    std::string screenshotPath;
    // Only the last two frames are drawn (and a run that stops earlier is drawn once at its end, for the
    // screenshot); the others run the game without drawing.
    bool drawShotsOnly = false;
    // Touches and keys replayed from this file (GNInputReplay); empty: none.
    std::string inputPath;
    // Empty: the platform's default folders.
    std::string resourcesPath;
    std::string writablePath;
};

class AppController : public gannet::GNLifecycleListener, public PaymentTransactionObserver {
public:
    // Makes the game's application object, which becomes the shared application; called once at launch.
    using ApplicationFactory = std::function<gannet::GNApplication*()>;

    explicit AppController(ApplicationFactory createApplication);
    // Deletes the game's application object before the window.
    ~AppController() override;

    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    // The controller that launched last; null before launch.
    static AppController* sharedInstance();

    // Builds the window, creates the game's application and runs it (the service library's start, the
    // game's launch, the main loop's start). False, with the reason in error, when the window cannot be
    // made; nothing else is created then.
    bool didFinishLaunching(const AppLaunchOptions& options, std::string* error);

    // The host loop: checks the input file and the folders, deletes the temporary files that killed writes
    // left in the writable folder, launches (headless when the platform has no display), runs the main
    // loop for the frames asked for, feeding it the window's events and the replayed input, saves the
    // screenshot and takes the engine down in order, the sound engine (and with it the sound device) last.
    // Returns the exit status: 0; 1 when the launch or the screenshot fails; 2 when the input file cannot be
    // read, the resource folder is not a readable folder or the writable folder, the one given or the default
    // one, is not a writable one (made with its parents when missing; nothing is launched then), or when the
    // screenshot's name has no picture extension or the surface is too large for a screenshot (no frame runs
    // then); the status given to endHeadlessRun. Reasons go to standard error, one line each, with outside
    // input shown through gnPrintableExcerpt.
    int run(const AppRunOptions& options);

    // For what the game cannot go on from where nobody can answer it (a battle asked for on the command
    // line that cannot be built): with a headless window the reason goes to standard error, the run ends
    // after this frame with the exit status given, no screenshot is saved, and true is returned; with a
    // visible one nothing is written and false is returned.
    bool endHeadlessRun(int status, const std::string& reason);

    // Null before launch.
    gannet::GNPlatformWindow* window() const { return mWindow.get(); }
    const NotificationData& getNotificationData() const { return mNotificationData; }
    // Product ids of purchases seen on the queue; those purchases are still on it, uncredited.
    const std::vector<std::string>& getCachedPayments() const { return mCachedPaymentIdentifiers; }
    void removePaymentListener();

    void applicationWillResignActive() override;
    void applicationDidBecomeActive() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationWillTerminate() {}
    void didReceiveLocalNotification(const NotificationData& data);
    void applicationDidReceiveMemoryWarning() {}

    void paymentQueueUpdatedTransactions(PaymentQueue& queue,
                                         const std::vector<PaymentTransaction>& transactions) override;

private:
    ApplicationFactory mCreateApplication;
    std::unique_ptr<gannet::GNPlatformWindow> mWindow;
    std::unique_ptr<gannet::GNApplication> mApplication;
    NotificationData mNotificationData;
    bool mApplicationJustLaunched = false;
    std::vector<std::string> mCachedPaymentIdentifiers;
    PaymentQueue* mPaymentQueue = nullptr;
    // Set by endHeadlessRun; 0 while the run goes on.
    int mEndStatus = 0;
};

} // namespace mvinternal
