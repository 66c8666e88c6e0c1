#pragma once

// Holds only what its callers need so far: the more-games service's answer. Called on the main thread.

namespace mvutil {

class MoreGamesDelegate {
public:
    virtual ~MoreGamesDelegate() = default;

    // The player left the more-games screen through its play button.
    virtual void onPlayButtonClicked() = 0;
};

} // namespace mvutil
