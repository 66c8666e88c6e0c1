#pragma once

#include <cstdint>

namespace gannet {

// Keypad message types.
enum gnKeypadMessage : int {
    kTypeBackClicked = 1,
    kTypeMenuClicked = 2,
};

// Receiver of the back and menu keys. A receiver object is always also a GNObject.
class GNKeypadDelegate {
public:
    virtual ~GNKeypadDelegate() = default;

    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
    // The value is passed through unchanged.
    virtual void keypadValueA(intptr_t value) { (void)value; }
    virtual void keypadValueB(intptr_t value) { (void)value; }
};

} // namespace gannet
