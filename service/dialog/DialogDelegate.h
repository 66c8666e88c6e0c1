#pragma once

namespace mvutil {

// Holds only what its callers need so far: the dialog service's answers, none of which reaches the game
// yet. Called on the main thread.
class DialogDelegate {
public:
    virtual ~DialogDelegate() = default;
};

} // namespace mvutil
