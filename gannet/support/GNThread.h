#pragma once

namespace gannet {

// Gives a worker thread the platform's autorelease scope for as long as the object lives. A worker
// keeps one on its stack and calls createAutoreleasePool first.
class GNThread {
public:
    GNThread() = default;
    ~GNThread();
    GNThread(const GNThread&) = delete;
    GNThread& operator=(const GNThread&) = delete;

    void createAutoreleasePool();

private:
    // The platform's pool object; null until created.
    void* mAutoreleasePool = nullptr;
};

} // namespace gannet
