#include "service/core/Framework.h"

#include "gannet/base/GNServiceHooks.h"
#include "service/bridge/LambdaReceiver.h"
#include "service/core/WorkerThread.h"
#include "service/framework/ServiceModules.h"
#include "service/platform/Platform.h"
#include "service/platform/PlatformMainQueue.h"

#include <mutex>
#include <utility>
#include <vector>

namespace mvutil {

namespace {

using TaskList = std::vector<std::function<void()>>;

struct MainThreadQueue {
    std::mutex mutex;
    TaskList lists[2];
    // Both set from the start, so that a task posted before the library's start waits instead of being lost.
    TaskList* current = &lists[0];
    TaskList* pending = &lists[1];
    std::function<void()> inputUpdate;
    std::function<void()> soundUpdate;
};

// Never destroyed: singletons released at program exit may still post to it.
MainThreadQueue& queue() {
    static MainThreadQueue* instance = new MainThreadQueue();
    return *instance;
}

bool started = false;

} // namespace

void Framework::startOnce() {
    if (started) {
        return;
    }
    mvinternal::Platform::setup();
    mvinternal::registerModules();
    mvinternal::LambdaReceiver::sharedInstance()->registerWithHandler();
    // Made here, on the main thread: its first users may post from any thread.
    WorkerThread::sharedInstance();
    gannet::setMainThreadTaskRunner(&Framework::runMainThreadTasks);
    started = true;
}

void Framework::runOnMainThread(std::function<void()> task) {
    MainThreadQueue& tasks = queue();
    std::lock_guard<std::mutex> lock(tasks.mutex);
    tasks.pending->push_back(std::move(task));
}

void Framework::runMainThreadTasks() {
    // The platform's main queue first: backends that answer there have their answers run below, a frame
    // after the request.
    mvinternal::PlatformMainQueue::drain();
    MainThreadQueue& tasks = queue();
    TaskList* running;
    {
        std::lock_guard<std::mutex> lock(tasks.mutex);
        std::swap(tasks.current, tasks.pending);
        running = tasks.current;
    }
    // By index: nothing else touches this list until the next swap, which is ours. An empty task would
    // throw out of the main loop, so it is passed over.
    for (size_t i = 0; i < running->size(); ++i) {
        if ((*running)[i]) {
            (*running)[i]();
        }
    }
    while (!running->empty()) {
        running->pop_back();
    }
    if (tasks.inputUpdate) {
        tasks.inputUpdate();
    }
    if (tasks.soundUpdate) {
        tasks.soundUpdate();
    }
}

void Framework::setInputUpdateFunction(std::function<void()> function) {
    queue().inputUpdate = std::move(function);
}

void Framework::setSoundUpdateFunction(std::function<void()> function) {
    queue().soundUpdate = std::move(function);
}

} // namespace mvutil
