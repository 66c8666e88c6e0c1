#pragma once

#include <string>

namespace mvutil {

// Holds only what its callers need so far: the dialog service's answers, of which a pressed button
// reaches the game. Called on the main thread.
class DialogDelegate {
public:
    virtual ~DialogDelegate() = default;
    // A button of a shown dialog was pressed; nothing unless overridden.
    virtual void onDialogButtonPressed(const std::string& moduleId, int button) {
        (void)moduleId;
        (void)button;
    }
};

} // namespace mvutil
