#pragma once

namespace gannet {

// How the window's focus and minimising reach the application shell: losing focus is resigning active,
// minimising is entering the background. Install it with GNPlatformWindow::setLifecycleListener.
class GNLifecycleListener {
public:
    virtual ~GNLifecycleListener() = default;

    virtual void applicationWillResignActive() {}
    virtual void applicationDidBecomeActive() {}
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
};

} // namespace gannet
