/*
 * Carries the view protocol's requests to the platform window, looking the window up on every call
 * because it may be absent. The single shared view is built on demand and held by a plain pointer,
 * which both the purge and the destructor clear.
 */
#include "gannet/platform/GNEGLView.h"

#include "gannet/platform/GNDirectorCaller.h"
#include "gannet/platform/GNPlatformWindow.h"

namespace gannet {

namespace {

GNEGLView* sharedView = nullptr;

struct SharedViewAtExit {
    ~SharedViewAtExit() { GNEGLView::purgeSharedOpenGLView(); }
};

} // namespace

GNEGLView* GNEGLView::sharedOpenGLView() {
    // Constructed on the first call, so its destructor purges the view at process exit. If the
    // view is already gone by then, deleting null does nothing.
    static SharedViewAtExit destroyAtExit;
    if (!sharedView) {
        sharedView = new GNEGLView();
    }
    return sharedView;
}

void GNEGLView::purgeSharedOpenGLView() {
    delete sharedView;
    sharedView = nullptr;
}

GNEGLView::GNEGLView() {
    GNPlatformWindow* window = GNPlatformWindow::sharedEGLView();
    // Without a window both sizes start at zero, and setFrameSize has to supply them later.
    const float width = window ? static_cast<float>(window->getWidth()) : 0.0f;
    const float height = window ? static_cast<float>(window->getHeight()) : 0.0f;
    mScreenSize = GNSize(width, height);
    mDesignResolutionSize = mScreenSize;
}

GNEGLView::~GNEGLView() {
    // The director destroys the view it replaces; the next sharedOpenGLView must not hand it out again.
    if (sharedView == this) {
        sharedView = nullptr;
    }
}

void GNEGLView::end() {
    // The frame driver goes first, taking its display link along, so it runs no further frame on a
    // window being removed.
    GNDirectorCaller::destroy();
    if (GNPlatformWindow* window = GNPlatformWindow::sharedEGLView()) {
        window->removeFromSuperview();
    }
}

bool GNEGLView::isOpenGLReady() {
    return GNPlatformWindow::sharedEGLView() != nullptr;
}

void GNEGLView::swapBuffers() {
    if (GNPlatformWindow* window = GNPlatformWindow::sharedEGLView()) {
        window->swapBuffers();
    }
}

void GNEGLView::setIMEKeyboardState(bool open) {
    GNPlatformWindow* window = GNPlatformWindow::sharedEGLView();
    if (!window) {
        return;
    }
    if (open) {
        window->becomeFirstResponder();
    } else {
        window->resignFirstResponder();
    }
}

bool GNEGLView::setContentScaleFactor(float contentScaleFactor) {
    // Only the scales change here; the viewport rectangle keeps the value from the last
    // setDesignResolutionSize.
    mScaleX = mScaleY = contentScaleFactor;
    if (GNPlatformWindow* window = GNPlatformWindow::sharedEGLView()) {
        window->setNeedsLayout();
    }
    return true;
}

} // namespace gannet
