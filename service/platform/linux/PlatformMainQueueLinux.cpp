// The main queue is a FIFO under a lock, drained by the service library's task step; timers keep their
// due time on the director's clock, so a test's stepping clock moves them too.

#include "service/platform/PlatformMainQueue.h"

#include "gannet/base/GNClock.h"
#include "gannet/base/GNDirector.h"

#include <algorithm>
#include <limits>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace mvinternal {

namespace {

struct MainQueue {
    std::mutex mutex;
    std::vector<std::function<void()>> blocks;
    // By due time in microseconds, then by id: equal times fire in the order they were scheduled.
    std::map<std::pair<int64_t, uint64_t>, std::function<void()>> timers;
    uint64_t lastTimerId = 0;
};

// Never destroyed: objects released at program exit may still post.
MainQueue& queue() {
    static MainQueue* instance = new MainQueue();
    return *instance;
}

bool readMicroseconds(int64_t* microseconds) {
    gannet::gn_timeval now;
    if (!gannet::GNDirector::getClock()->now(&now)) {
        return false;
    }
    *microseconds = now.tv_sec * 1000000 + now.tv_usec;
    return true;
}

} // namespace

void PlatformMainQueue::dispatchAsync(std::function<void()> block) {
    if (!block) {
        return;
    }
    MainQueue& main = queue();
    std::lock_guard<std::mutex> lock(main.mutex);
    main.blocks.push_back(std::move(block));
}

uint64_t PlatformMainQueue::scheduleTimer(double seconds, std::function<void()> block) {
    MainQueue& main = queue();
    const uint64_t id = ++main.lastTimerId;
    int64_t now = 0;
    readMicroseconds(&now);
    // A delay that is not positive (or not a number) fires at the next drain; an endless one never.
    const double latest = static_cast<double>(std::numeric_limits<int64_t>::max() / 2);
    const double delay = seconds > 0.0 ? std::min(seconds * 1e6, latest) : 0.0;
    const int64_t due = now + static_cast<int64_t>(delay);
    std::lock_guard<std::mutex> lock(main.mutex);
    main.timers.emplace(std::make_pair(due, id), std::move(block));
    return id;
}

void PlatformMainQueue::cancelTimer(uint64_t timerId) {
    MainQueue& main = queue();
    std::lock_guard<std::mutex> lock(main.mutex);
    for (auto timer = main.timers.begin(); timer != main.timers.end(); ++timer) {
        if (timer->first.second == timerId) {
            main.timers.erase(timer);
            return;
        }
    }
}

void PlatformMainQueue::drain() {
    MainQueue& main = queue();
    std::vector<std::function<void()>> running;
    {
        std::lock_guard<std::mutex> lock(main.mutex);
        running.swap(main.blocks);
    }
    for (std::function<void()>& block : running) {
        block();
    }
    int64_t now = 0;
    if (!readMicroseconds(&now)) {
        return;
    }
    for (;;) {
        std::function<void()> block;
        {
            std::lock_guard<std::mutex> lock(main.mutex);
            auto first = main.timers.begin();
            if (first == main.timers.end() || first->first.first > now) {
                return;
            }
            block = std::move(first->second);
            main.timers.erase(first);
        }
        if (block) {
            block();
        }
    }
}

} // namespace mvinternal
