#pragma once

namespace mvutil {

// Holds only what its callers need so far: the full-screen and rewarded-video ad service's answers, none of which
// reaches the game yet. Called on the main thread.
class InterstitialDelegate {
public:
    virtual ~InterstitialDelegate() = default;
};

} // namespace mvutil
