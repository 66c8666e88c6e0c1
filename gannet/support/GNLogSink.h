#pragma once

// Where log lines go. Lines gather in a buffer that is written out at the end of every frame, at once for
// an error, when it grows large, before the process forks and when it exits: a line costs no write of its
// own, and the text and order on the stream are what one write per line would give. Any thread.

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>

namespace gannet {

class GNLogSink {
public:
    // What gathers before it is written out without waiting for the frame's end.
    static constexpr size_t kBufferLimit = 64 * 1024;

    // The sink of standard output, which GNLog writes to. Never destroyed: lines logged while the program
    // ends are still written.
    static GNLogSink& shared();

    // A sink writing to stream (which it does not close).
    explicit GNLogSink(std::FILE* stream);
    ~GNLogSink();
    GNLogSink(const GNLogSink&) = delete;
    GNLogSink& operator=(const GNLogSink&) = delete;

    // Adds the pieces and a line feed as one line; urgent writes it and everything before it out at once.
    void writeLine(std::initializer_list<std::string_view> pieces, bool urgent);
    // Writes out what has gathered.
    void flush();
    // From now on every line is written out at once (the program is ending).
    void writeThrough();
    // Bytes gathered and not yet written.
    size_t pendingBytes();

private:
    void flushLocked();

    std::mutex mMutex;
    std::FILE* mStream;
    std::string mPending;
    bool mWriteThrough = false;
    friend struct GNLogSinkForkGuard;
};

} // namespace gannet
