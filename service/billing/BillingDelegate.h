#pragma once

namespace mvutil {

// Holds only what its callers need so far: the in-app purchase service's answers, none of which reaches the game
// yet. Called on the main thread.
class BillingDelegate {
public:
    virtual ~BillingDelegate() = default;
};

} // namespace mvutil
