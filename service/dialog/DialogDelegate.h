#pragma once

#include <string>

namespace mvutil {

// The dialog service's answer: which button the player pressed in a module's dialog. Called on the main
// thread, a frame after the press.
class DialogDelegate {
public:
    virtual ~DialogDelegate() = default;
    // Button 0 is the dialog's positive button (policy, like, rate now, purchase), 1 its back, later or
    // cancel button.
    virtual void onDialogButtonPressed(const std::string& moduleId, int button) = 0;
};

} // namespace mvutil
