#pragma once

// Offers a title, a message and an image to the desktop's ways of sharing them.

#include "service/platform/PlatformSeam.h"

#include <functional>
#include <string>

namespace mvinternal {

// Main thread only.
class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    // The image path may be empty. done runs once, on the main thread, whatever the outcome.
    virtual void share(const std::string& title, const std::string& message, const std::string& imagePath,
                       std::function<void()> done) = 0;
};

using ShareSheetSeam = PlatformSeam<ShareSheet>;
template <> ShareSheet& PlatformSeam<ShareSheet>::native();

} // namespace mvinternal
