#include "gannet/support/GNLogSink.h"

#include <pthread.h>

#include <cstdlib>

namespace gannet {

// A forked child would otherwise write the parent's gathered lines a second time when it exits: the
// buffer is written out, and kept locked, across the fork.
struct GNLogSinkForkGuard {
    static void before() {
        GNLogSink& sink = GNLogSink::shared();
        sink.mMutex.lock();
        sink.flushLocked();
    }
    static void after() { GNLogSink::shared().mMutex.unlock(); }
};

namespace {

void writeThroughAtExit() {
    GNLogSink::shared().writeThrough();
}

} // namespace

GNLogSink& GNLogSink::shared() {
    static GNLogSink* sink = [] {
        auto* made = new GNLogSink(stdout);
        std::atexit(&writeThroughAtExit);
        pthread_atfork(&GNLogSinkForkGuard::before, &GNLogSinkForkGuard::after, &GNLogSinkForkGuard::after);
        return made;
    }();
    return *sink;
}

GNLogSink::GNLogSink(std::FILE* stream) : mStream(stream) {
    mPending.reserve(kBufferLimit);
}

GNLogSink::~GNLogSink() {
    flush();
}

void GNLogSink::writeLine(std::initializer_list<std::string_view> pieces, bool urgent) {
    std::lock_guard<std::mutex> lock(mMutex);
    for (std::string_view piece : pieces) {
        mPending.append(piece.data(), piece.size());
    }
    mPending.push_back('\n');
    if (urgent || mWriteThrough || mPending.size() >= kBufferLimit) {
        flushLocked();
    }
}

void GNLogSink::flush() {
    std::lock_guard<std::mutex> lock(mMutex);
    flushLocked();
}

void GNLogSink::writeThrough() {
    std::lock_guard<std::mutex> lock(mMutex);
    mWriteThrough = true;
    flushLocked();
}

size_t GNLogSink::pendingBytes() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mPending.size();
}

void GNLogSink::flushLocked() {
    if (mPending.empty()) {
        return;
    }
    // Through the stream, so that text others write to it with stdio stays in order with the lines.
    std::fwrite(mPending.data(), 1, mPending.size(), mStream);
    std::fflush(mStream);
    mPending.clear();
}

} // namespace gannet
