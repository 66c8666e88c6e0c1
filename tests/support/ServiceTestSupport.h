#pragma once

// Shared pieces of the service library's tests: a started library with fresh folders, a bounded wait for
// answers from other threads, and doubles for the platform layers that would reach outside the test.

#include "gannet/base/GNPoolManager.h"
#include "gannet/support/GNUserDefault.h"
#include "service/core/Framework.h"
#include "service/platform/DialogPresenter.h"
#include "service/platform/HttpTransport.h"
#include "service/platform/UrlOpener.h"
#include "support/ResourceFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace kmtest {

// Puts a double in place of a platform layer for as long as it lives.
template <class Interface> class ScopedSeam {
public:
    explicit ScopedSeam(Interface* replacement)
        : mPrevious(mvinternal::PlatformSeam<Interface>::replace(replacement)) {}
    ~ScopedSeam() { mvinternal::PlatformSeam<Interface>::replace(mPrevious); }
    ScopedSeam(const ScopedSeam&) = delete;
    ScopedSeam& operator=(const ScopedSeam&) = delete;

private:
    Interface* mPrevious;
};

// Runs the main-thread queue until done() holds; false when the limit passes first. Answers that come from
// a transport thread need a moment, so the wait is by the clock, bounded.
inline bool runMainThreadTasksUntil(const std::function<bool()>& done,
                                    std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        mvutil::Framework::runMainThreadTasks();
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The library started once per process; every test gets fresh folders, user defaults and an autorelease
// pool of its own, and an empty main-thread queue.
class ServiceLibraryTest : public testing::Test {
protected:
    void SetUp() override {
        gannet::GNPoolManager::sharedPoolManager()->push();
        gannet::GNUserDefault::purgeSharedUserDefault();
        mvutil::Framework::startOnce();
        drainQueue();
    }
    void TearDown() override {
        drainQueue();
        gannet::GNUserDefault::purgeSharedUserDefault();
        gannet::GNPoolManager::purgePoolManager();
    }
    static void drainQueue() {
        mvutil::Framework::runMainThreadTasks();
        mvutil::Framework::runMainThreadTasks();
    }

    ResourceFolders folders;
};

class RecordingUrlOpener : public mvinternal::UrlOpener {
public:
    bool open(const std::string& url) override {
        opened.push_back(url);
        return opens;
    }
    std::vector<std::string> opened;
    bool opens = true;
};

// Keeps every alert with its button callback; the test presses the buttons.
class RecordingDialogPresenter : public mvinternal::DialogPresenter {
public:
    void present(const mvinternal::AlertDescription& alert, ButtonPressed pressed) override {
        alerts.push_back(alert);
        buttons.push_back(std::move(pressed));
    }
    void press(size_t alert, int buttonIndex) {
        if (alert < buttons.size() && buttons[alert]) {
            buttons[alert](buttonIndex);
        }
    }
    std::vector<mvinternal::AlertDescription> alerts;
    std::vector<ButtonPressed> buttons;
};

// Answers every request at once with the reply the test chose, and keeps the requests.
class CannedHttpTransport : public mvinternal::HttpTransport {
public:
    mvinternal::HttpTransportResponse perform(const mvinternal::HttpTransportRequest& request) override {
        requests.push_back(request);
        return reply;
    }
    void send(mvinternal::HttpTransportRequest request, Completion completion) override {
        requests.push_back(request);
        completion(reply);
    }
    mvinternal::HttpTransportResponse reply;
    std::vector<mvinternal::HttpTransportRequest> requests;
};

} // namespace kmtest
