#pragma once

// How the view hands touch sets to the engine; the touch dispatcher implements it.

namespace gannet {

class GNSet;
class GNEvent;

class EGLTouchDelegate {
public:
    virtual void touchesBegan(GNSet* touches, GNEvent* event) = 0;
    virtual void touchesMoved(GNSet* touches, GNEvent* event) = 0;
    virtual void touchesEnded(GNSet* touches, GNEvent* event) = 0;
    virtual void touchesCancelled(GNSet* touches, GNEvent* event) = 0;
    virtual ~EGLTouchDelegate() = default;
};

} // namespace gannet
