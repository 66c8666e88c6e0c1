#pragma once

// The more-games service's answer. Called on the main thread.

#include <string>

namespace mvutil {

class MoreGamesDelegate {
public:
    virtual ~MoreGamesDelegate() = default;

    // The player left the more-games screen through its continue button (at once when there was nothing
    // to show).
    virtual void onPlayButtonClicked(const std::string& moduleId) = 0;
};

} // namespace mvutil
