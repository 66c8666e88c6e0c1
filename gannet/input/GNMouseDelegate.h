#pragma once

#include <cstdint>

namespace gannet {

// Receiver of pointer events. A receiver object is always also a GNObject.
class GNMouseDelegate {
public:
    virtual ~GNMouseDelegate() = default;

    // Returning true captures the pointer until the matching release.
    virtual bool mouseDown(int button, float x, float y) {
        (void)button;
        (void)x;
        (void)y;
        return false;
    }
    virtual void mouseUp(int button, float x, float y) {
        (void)button;
        (void)x;
        (void)y;
    }
    // The value is passed through unchanged.
    virtual void mouseValue(int32_t value) { (void)value; }
    virtual void mouseMoved(float x, float y) {
        (void)x;
        (void)y;
    }
};

} // namespace gannet
