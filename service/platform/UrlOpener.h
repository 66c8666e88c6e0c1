#pragma once

// Hands an address to the desktop's handler for it (the browser for web pages).

#include "service/platform/PlatformSeam.h"

#include <string>

namespace mvinternal {

// Main thread only.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when no handler could be started.
    virtual bool open(const std::string& url) = 0;
};

using UrlOpenerSeam = PlatformSeam<UrlOpener>;
template <> UrlOpener& PlatformSeam<UrlOpener>::native();

} // namespace mvinternal
