#pragma once

// The service library's start and its main-thread task queue: any thread posts work, the director's main
// loop runs it once per frame on the main thread.

#include <functional>

namespace mvutil {

class Framework {
public:
    // The one-time start: device facts and configuration, the service modules, the lambda receiver, and
    // the queue's step handed to the engine's main loop. Later calls do nothing. Main thread.
    static void startOnce();

    // Any thread; usable before startOnce (such tasks run in the first frame after it).
    static void runOnMainThread(std::function<void()> task);

    // One frame's step, on the main thread: runs the tasks posted before it began (tasks they post run in
    // the next frame), then the input and the sound function when set.
    static void runMainThreadTasks();

    // An empty function switches it off. Main thread.
    static void setInputUpdateFunction(std::function<void()> function);
    static void setSoundUpdateFunction(std::function<void()> function);

    // The same two steps under the names the service side uses.
    static void initialize() { startOnce(); }
    static void processMainThreadTasks() { runMainThreadTasks(); }
};

} // namespace mvutil
