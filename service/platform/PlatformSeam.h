#pragma once

// Where a platform interface of the service library finds its implementation: the Linux one from
// service/platform/linux/, unless a test has put a double in its place.

#include <atomic>

namespace mvinternal {

template <class Interface> class PlatformSeam {
public:
    // Any thread.
    static Interface& get() {
        Interface* replacement = sReplacement.load();
        return replacement ? *replacement : native();
    }
    // For tests: the double serves every later call until null puts the native one back. Returns the
    // double it replaces (null for the native one).
    static Interface* replace(Interface* replacement) { return sReplacement.exchange(replacement); }

private:
    // Defined once per interface by its Linux layer.
    static Interface& native();

    static inline std::atomic<Interface*> sReplacement{nullptr};
};

} // namespace mvinternal
