#pragma once

namespace mvutil {

// Holds only what its callers need so far: the dialog service's answers. Called on the main thread.
class DialogDelegate {
public:
    virtual ~DialogDelegate() = default;

    // A button of a requested dialog was pressed.
    virtual void onDialogButtonPressed() {}
};

} // namespace mvutil
