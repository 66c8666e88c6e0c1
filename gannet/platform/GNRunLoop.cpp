/*
 * Drives the main thread's frames: run repeats refresh, which asks the event source first and then
 * calls the targets of the display links that are due. Each fired link counts as one frame, and
 * that count feeds both the event source and the frame limit of run. Normally a steady-clock
 * deadline paces the loop; with a fixed frame time it does not wait, and the director reads a
 * clock owned by this loop, which has to be withdrawn before the loop is destroyed.
 */
#include "gannet/platform/GNRunLoop.h"

#include "gannet/base/GNAssert.h"
#include "gannet/base/GNDirector.h"
#include "gannet/platform/GNDisplayLink.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

namespace gannet {

namespace {

// Longest fixed frame time taken; beyond it the clock arithmetic would overflow in a long run.
constexpr double kMaxFixedFrameTime = 3600.0;

} // namespace

GNRunLoop& GNRunLoop::mainRunLoop() {
    static GNRunLoop runLoop;
    return runLoop;
}

GNRunLoop::~GNRunLoop() {
    uninstallClock();
    // Walks a copy, so an invalidate that takes its link out of mLinks cannot break the iteration.
    const std::vector<Entry> links = mLinks;
    for (const Entry& entry : links) {
        entry.link->invalidate();
    }
}

void GNRunLoop::setEventSource(std::function<bool(uint64_t)> source) {
    mEventSource = std::move(source);
}

// The address alone is not enough: a link destroyed during a refresh may be followed by a new one
// at the same address, but with another serial.
bool GNRunLoop::isRegistered(const Entry& entry) const {
    return std::any_of(mLinks.begin(), mLinks.end(), [&](const Entry& other) {
        return other.link == entry.link && other.serial == entry.serial;
    });
}

bool GNRunLoop::refresh() {
    if (mEventSource && !mEventSource(mFramesFired)) {
        mStopped = true;
    }
    if (mStopped) {
        return false;
    }
    // Due links are collected first and fired afterwards, so a target may add or remove links
    // without changing mLinks while it is walked.
    std::vector<Entry> due;
    for (const Entry& entry : mLinks) {
        if (entry.link->countRefresh()) {
            due.push_back(entry);
        }
    }
    for (const Entry& entry : due) {
        // An earlier target may have removed or destroyed this link (the director's purge destroys the
        // frame driver), and the target may destroy its own link: call a copy.
        if (!isRegistered(entry)) {
            continue;
        }
        std::function<void()> target = entry.link->getTarget();
        if (mFixedFrameTime > 0.0) {
            mFixedClock.advance();
        }
        ++mFramesFired;
        if (target) {
            target();
        }
    }
    return !mStopped;
}

void GNRunLoop::run(uint64_t maxFrames) {
    using Clock = std::chrono::steady_clock;
    const auto tick =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kRefreshInterval));
    mStopped = false;
    // With 100 frames fired and maxFrames 3 the limit is 103. It is checked between refreshes, so
    // two links firing in each would end at 104.
    const uint64_t lastFrame = mFramesFired + maxFrames;
    auto nextTick = Clock::now();
    while (maxFrames == 0 || mFramesFired < lastFrame) {
        if (!refresh()) {
            break;
        }
        if (mFixedFrameTime > 0.0) {
            continue;
        }
        nextTick += tick;
        const auto now = Clock::now();
        if (nextTick < now) {
            // Fell behind (a long frame): start counting ticks again instead of rushing to catch up.
            nextTick = now;
        } else {
            std::this_thread::sleep_until(nextTick);
        }
    }
}

void GNRunLoop::setFixedFrameTime(double seconds) {
    // A rejected value, NaN included, leaves the current frame time and clock as they were.
    if (!gnCheck(std::isfinite(seconds) && seconds >= 0.0 && seconds <= kMaxFixedFrameTime,
                 "fixed frame time must be between 0 and 3600 seconds")) {
        return;
    }
    mFixedFrameTime = seconds;
    if (seconds > 0.0) {
        mFixedClock.start(seconds);
        GNDirector::setClock(&mFixedClock);
    } else {
        uninstallClock();
    }
}

void GNRunLoop::uninstallClock() {
    // A clock that other code has installed since then stays in place.
    if (GNDirector::getClock() == &mFixedClock) {
        GNDirector::setClock(nullptr);
    }
}

void GNRunLoop::addDisplayLink(GNDisplayLink* link) {
    if (link && !hasDisplayLink(link)) {
        mLinks.push_back({link, mNextSerial++});
    }
}

void GNRunLoop::removeDisplayLink(GNDisplayLink* link) {
    mLinks.erase(
        std::remove_if(mLinks.begin(), mLinks.end(), [&](const Entry& entry) { return entry.link == link; }),
        mLinks.end());
}

bool GNRunLoop::hasDisplayLink(const GNDisplayLink* link) const {
    return std::any_of(mLinks.begin(), mLinks.end(), [&](const Entry& entry) { return entry.link == link; });
}

} // namespace gannet
