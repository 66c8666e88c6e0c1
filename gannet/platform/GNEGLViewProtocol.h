/*
 * Holds the sizes, viewport, scale and delegates of a view as protected state, which a platform
 * view completes by supplying the pure virtual calls. Touches enter through the four handleTouches
 * calls as parallel arrays, the way GNPlatformWindow::handleTouches fills them.
 * GNPlatformWindow::onKeyboardNotification reads the viewport and scale back to turn surface
 * pixels into design units.
 */
#pragma once

#include "gannet/base/GNGeometry.h"

#include <cstdint>

namespace gannet {

class EGLTouchDelegate;
class GNMouseDelegate;

enum ResolutionPolicy : int32_t {
    kResolutionExactFit = 0,
    kResolutionNoBorder = 1,
    kResolutionShowAll = 2,
    kResolutionFixedHeight = 3,
    kResolutionFixedWidth = 4,
    kResolutionUnKnown = 5,
};

// Engine touches that can be down at once.
constexpr int GN_MAX_TOUCHES = 15;

// The platform-neutral view: frame size in pixels, design size in points, the policy between them, and
// the conversion of platform touches to engine touches.
class GNEGLViewProtocol {
public:
    // Until the setters run, the scale is 1 on both axes, the policy is kResolutionUnKnown, the
    // view name is empty and both delegates are null.
    GNEGLViewProtocol() = default;
    virtual ~GNEGLViewProtocol() = default;

    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void setIMEKeyboardState(bool open) = 0;

    virtual const GNSize& getFrameSize() const;
    virtual void setFrameSize(float width, float height);
    virtual GNSize getVisibleSize() const;
    virtual GNPoint getVisibleOrigin() const;
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    virtual const GNSize& getDesignResolutionSize() const;
    virtual void setTouchDelegate(EGLTouchDelegate* delegate);
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    virtual GNRect getScissorRect();
    virtual void setViewName(const char* viewName);
    // Entry i of ids, xs and ys describes one finger, so all three arrays must hold at least num
    // entries. GNPlatformWindow passes ids straight from the platform, so they can be any integer
    // and are not indexes into the engine's touches.
    virtual void handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void setMouseDelegate(GNMouseDelegate* delegate);
    virtual void handleMouseDown(int button, float x, float y);
    virtual void handleMouseUp(int button, float x, float y);
    virtual void handleMouseValue(int32_t value);
    virtual void handleMouseMove(float x, float y);

    // Points into the view's own 50-byte buffer, so the pointer is valid only as long as the view
    // is.
    const char* getViewName() const { return mViewName; }
    const GNRect& getViewPortRect() const { return mViewPortRect; }
    // Surface pixels per design unit: the keyboard code divides pixel values by it, and tests it
    // for zero first.
    float getScaleX() const { return mScaleX; }
    float getScaleY() const { return mScaleY; }
    ResolutionPolicy getResolutionPolicy() const { return mResolutionPolicy; }

    // Forgets every engine touch (the touch table is process-wide).
    static void resetTouches();

protected:
    EGLTouchDelegate* mDelegate = nullptr;
    GNMouseDelegate* mMouseDelegate = nullptr;
    GNSize mScreenSize;
    GNSize mDesignResolutionSize;
    GNRect mViewPortRect;
    char mViewName[50] = {};
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    ResolutionPolicy mResolutionPolicy = kResolutionUnKnown;

private:
    enum class EndKind { Ended, Cancelled };
    void endTouches(EndKind kind, int num, intptr_t ids[], float xs[], float ys[]);
    GNPoint toDesignPoints(float x, float y) const;
};

} // namespace gannet
