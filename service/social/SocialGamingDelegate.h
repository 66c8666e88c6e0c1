#pragma once

namespace mvutil {

// Holds only what its callers need so far: the social gaming service's answers, none of which reaches the
// game yet. Called on the main thread.
class SocialGamingDelegate {
public:
    virtual ~SocialGamingDelegate() = default;
};

} // namespace mvutil
