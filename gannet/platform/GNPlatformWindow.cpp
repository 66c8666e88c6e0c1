/*
 * Carries the platform-independent half of the game window: the list of live windows, frame
 * presentation, layout, the on-screen keyboard protocol, composed text and the way touches and
 * keys reach the engine. pollEvents drives it by pumping the platform's events, then delivering
 * queued keyboard notifications, then laying out if asked. Gaining or losing first responder only
 * queues notifications, so handlers hear of it in a later step of the poll and not inside the
 * call. Once a DidShow is delivered, mKeyboardShown diverts touches from the engine until DidHide.
 * The text input handler is one pointer shared by all windows.
 */
#include "gannet/platform/GNPlatformWindow.h"

#include "gannet/base/GNDirector.h"
#include "gannet/input/GNKeypadDispatcher.h"
#include "gannet/platform/GNEGLView.h"
#include "gannet/platform/GNTextInputHandler.h"
#include "gannet/support/GNLog.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace gannet {

namespace {

// Every window alive, oldest first; the shared view is the newest. Never destroyed, so that windows held
// in statics can still leave it at exit.
std::vector<GNPlatformWindow*>& liveWindows() {
    static auto* windows = new std::vector<GNPlatformWindow*>();
    return *windows;
}

// Not owned: it must stay valid until it is replaced or set to null. Null is allowed, and each use
// tests for it.
GNTextInputHandler* textInputHandler = nullptr;

// The caret sits this far (points) above the keyboard, the height of a small system font.
constexpr float kSmallSystemFontSize = 12.0f;

} // namespace

GNPlatformWindow::GNPlatformWindow(const GNWindowOptions& options)
    : mRGB565(options.rgb565), mDepthBits(options.depthBits), mStencilBits(options.stencilBits),
      mMultiSampling(options.multiSampling) {
    liveWindows().push_back(this);
}

// Removes the window wherever it stands in the list, so windows may be destroyed in any order. If
// it was the newest, the next newest becomes the shared view.
GNPlatformWindow::~GNPlatformWindow() {
    auto& windows = liveWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

// Records the resting position. doAnimationWhenKeyboardMove measures from mOriginalRect and
// onKeyboardNotification flips with the height of mFrame, so this has to run once the bounds are
// known and before either of them.
void GNPlatformWindow::rememberOriginalFrame() {
    const GNSize bounds = getBoundsSize();
    mOriginalRect = GNRect(0.0f, 0.0f, bounds.width, bounds.height);
    mFrame = mOriginalRect;
}

// Null when no window is alive.
GNPlatformWindow* GNPlatformWindow::sharedEGLView() {
    const auto& windows = liveWindows();
    return windows.empty() ? nullptr : windows.back();
}

void GNPlatformWindow::setTextInputHandler(GNTextInputHandler* handler) {
    textInputHandler = handler;
}

GNTextInputHandler* GNPlatformWindow::getTextInputHandler() {
    return textInputHandler;
}

// glGetError returns one recorded error and clears it, so an error found here may come from any GL
// call since the last check, not just from the function named.
void GNPlatformWindow::checkGLError(const char* function, int line) {
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        gnFlushLog();
        std::printf("OpenGL error 0x%04X in %s %d\n", error, function, line);
        std::fflush(stdout);
    }
}

void GNPlatformWindow::swapBuffers() {
    // A frame stepped with no context current (a test of rules) drew nothing to show.
    if (!hasCurrentContext()) {
        return;
    }
    // Read before presenting, because a back buffer need not keep its contents across a swap.
    if (mCapturesFrames) {
        readPixelsInto(mCapturedFrame);
    }
    presentRenderbuffer();
    checkGLError("swapBuffers", __LINE__);
}

uint32_t GNPlatformWindow::pixelFormat() const {
    return mRGB565 ? GL_RGB565 : GL_RGBA8_OES;
}

// Returns 0 for no depth buffer, and then a requested stencil is ignored too. With a stencil, the
// combined 24/8 format is used whatever the depth: 16 depth bits and 8 stencil bits give 24/8,
// while 16 bits alone give the 16-bit format.
uint32_t GNPlatformWindow::depthFormat() const {
    if (mDepthBits <= 0) {
        return 0;
    }
    if (mStencilBits > 0) {
        return GL_DEPTH24_STENCIL8_OES;
    }
    return mDepthBits > 16 ? GL_DEPTH_COMPONENT24_OES : GL_DEPTH_COMPONENT16;
}

std::string GNPlatformWindow::description() const {
    char text[96];
    std::snprintf(text, sizeof(text), "<GNPlatformWindow = %p | size = %ix%i>",
                  static_cast<const void*>(this), mBackingWidth, mBackingHeight);
    return text;
}

void GNPlatformWindow::layoutSubviews() {
    // Cleared first, so that a layout requested while the scene is drawn below is kept for the
    // next poll and not lost.
    mNeedsLayout = false;
    // The framebuffer check and the drawing below act on the current context, so it has to be this
    // window's.
    makeCurrent();
    // The colour storage is taken once; later layouts keep its size.
    if (!mHasBufferStorage) {
        mBackingWidth = getWidth();
        mBackingHeight = getHeight();
        mHasBufferStorage = true;
    }
    GNLog("gannet: surface size: %dx%d", mBackingWidth, mBackingHeight);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Logged only: layout and drawing go on with an incomplete framebuffer.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        GNLog("Failed to make complete framebuffer object 0x%X", status);
    }
    checkGLError("layoutSubviews", __LINE__);
    // The surface size in pixels, which the view-to-surface conversions scale by.
    mSize = GNSize(static_cast<float>(mBackingWidth), static_cast<float>(mBackingHeight));
    // So that the screen is not left empty after a resize.
    GNDirector::sharedDirector()->drawScene();
}

// Not a pure query: asking also throws away any text still being composed.
bool GNPlatformWindow::canBecomeFirstResponder() {
    dropMarkedText();
    return !mUseUITextField;
}

bool GNPlatformWindow::becomeFirstResponder() {
    // Must come before the test below, which refuses while this flag is set. If the window is
    // already first responder the test is skipped, so text being composed survives a repeated
    // call.
    mUseUITextField = false;
    if (mFirstResponder || !canBecomeFirstResponder()) {
        return mFirstResponder;
    }
    mFirstResponder = true;
    startTextInput();
    // A keyboard of no height at the bottom of the view: typing happens on the computer's own keyboard.
    postKeyboardNotification(GNKeyboardNotificationName::WillShow);
    postKeyboardNotification(GNKeyboardNotificationName::DidShow);
    return true;
}

bool GNPlatformWindow::resignFirstResponder() {
    // Set even when the window is not first responder, so canBecomeFirstResponder refuses until
    // becomeFirstResponder clears it.
    mUseUITextField = true;
    if (!mFirstResponder) {
        return true;
    }
    mFirstResponder = false;
    stopTextInput();
    postKeyboardNotification(GNKeyboardNotificationName::WillHide);
    postKeyboardNotification(GNKeyboardNotificationName::DidHide);
    return true;
}

// Queues the notification for pollEvents. The rectangle uses a top-left origin, so y equal to the
// view's height is the bottom edge; begin and end are equal because nothing slides.
void GNPlatformWindow::postKeyboardNotification(GNKeyboardNotificationName name) {
    const GNSize bounds = getBoundsSize();
    GNKeyboardNotification notification;
    notification.name = name;
    notification.beginFrame = GNRect(0.0f, bounds.height, 0.0f, 0.0f);
    notification.endFrame = notification.beginFrame;
    mPendingKeyboardNotifications.push_back(notification);
}

void GNPlatformWindow::removeFromSuperview() {
    // Makes pollEvents return false from now on, even if the platform still reports the window
    // open.
    mRemovedFromSuperview = true;
    hideWindow();
}

// Scales by surface size over view size: with bounds 480 wide and a surface 960 wide, x 100
// becomes 200. Empty bounds give the zero point instead of a division by zero.
GNPoint GNPlatformWindow::convertPointFromViewToSurface(const GNPoint& point) const {
    const GNSize bounds = getBoundsSize();
    if (bounds.width <= 0.0f || bounds.height <= 0.0f) {
        return GNPoint();
    }
    return GNPoint(mSize.width * point.x / bounds.width, mSize.height * point.y / bounds.height);
}

GNRect GNPlatformWindow::convertRectFromViewToSurface(const GNRect& rect) const {
    const GNSize bounds = getBoundsSize();
    if (bounds.width <= 0.0f || bounds.height <= 0.0f) {
        return GNRect();
    }
    const GNPoint origin = convertPointFromViewToSurface(rect.origin);
    return GNRect(origin.x, origin.y, rect.size.width * mSize.width / bounds.width,
                  rect.size.height * mSize.height / bounds.height);
}

// Stores its own copy, so the caller's notification need not outlive the call. Null forgets the
// stored one.
void GNPlatformWindow::setKeyboardShowNotification(const GNKeyboardNotification* notification) {
    mKeyboardShowNotification =
        notification ? std::make_unique<GNKeyboardNotification>(*notification) : nullptr;
}

// Converts the keyboard rectangles in steps that must keep this order: flip to a bottom origin in
// view points, scale to surface pixels, extend to the viewport's bottom, then divide into design
// units. The result goes to the handler, and the window's own state follows.
void GNPlatformWindow::onKeyboardNotification(const GNKeyboardNotification& notification) {
    GNRect begin = notification.beginFrame;
    GNRect end = notification.endFrame;
    const float viewHeight = mFrame.size.height;

    // The engine's origin is at the bottom.
    begin.origin.y = viewHeight - begin.origin.y - begin.size.height;
    end.origin.y = viewHeight - end.origin.y - end.size.height;

    const float scaleFactor = getContentScaleFactor();
    for (GNRect* rect : {&begin, &end}) {
        rect->origin = rect->origin * scaleFactor;
        rect->size = rect->size * scaleFactor;
    }

    GNEGLView* glView = GNEGLView::sharedOpenGLView();
    // A no-border design reaches below the surface.
    const float offsetY = glView->getViewPortRect().origin.y;
    GNLog("offestY = %f", offsetY);
    // Lowers the bottom edge and keeps the top where it was. With an offset of -40, origin 0 and
    // height 216 become -40 and 256, and the top stays at 216.
    if (offsetY < 0.0f) {
        for (GNRect* rect : {&begin, &end}) {
            rect->origin.y += offsetY;
            rect->size.height -= offsetY;
        }
    }

    const float scaleX = glView->getScaleX();
    const float scaleY = glView->getScaleY();
    for (GNRect* rect : {&begin, &end}) {
        // A scale of zero would make the rectangles infinite or NaN, so that axis is left in
        // pixels.
        if (scaleX != 0.0f) {
            rect->origin.x /= scaleX;
            rect->size.width /= scaleX;
        }
        if (scaleY != 0.0f) {
            rect->origin.y /= scaleY;
            rect->size.height /= scaleY;
        }
    }

    GNKeyboardNotificationInfo info;
    info.begin = begin;
    info.end = end;
    info.duration = notification.duration;
    GNTextInputHandler* handler = textInputHandler;
    switch (notification.name) {
    case GNKeyboardNotificationName::WillShow:
        // Kept so that doAnimationWhenAnotherEditBeClicked can send the same notification again.
        // The unconverted one is stored, since it passes through this method a second time.
        setKeyboardShowNotification(&notification);
        if (handler) {
            handler->dispatchKeyboardWillShow(info);
        }
        break;
    case GNKeyboardNotificationName::DidShow:
        if (handler) {
            handler->dispatchKeyboardDidShow(info);
        }
        mCaretRect =
            GNRect(end.origin.x, viewHeight - (end.origin.y + end.size.height + kSmallSystemFontSize),
                   end.size.width, 0.0f);
        // From here on handleTouches stops passing touches to the engine. The flag changes after
        // the handler has run, here and in DidHide.
        mKeyboardShown = true;
        break;
    case GNKeyboardNotificationName::WillHide:
        if (handler) {
            handler->dispatchKeyboardWillHide(info);
        }
        break;
    case GNKeyboardNotificationName::DidHide:
        mCaretRect = GNRect();
        if (handler) {
            handler->dispatchKeyboardDidHide(info);
        }
        mKeyboardShown = false;
        break;
    }
}

void GNPlatformWindow::doAnimationWhenKeyboardMove(float /*duration*/, float distance) {
    // Nothing covers the surface on this platform, so the move is immediate.
    float moveUp = std::max(distance, 0.0f) * GNEGLView::sharedOpenGLView()->getScaleY();
    const float scaleFactor = getContentScaleFactor();
    if (scaleFactor != 0.0f) {
        moveUp /= scaleFactor;
    }
    // Starts from the resting frame each time, so repeated calls do not add up.
    mFrame = mOriginalRect;
    mFrame.origin.y -= moveUp;
}

void GNPlatformWindow::doAnimationWhenAnotherEditBeClicked() {
    // Nothing is queued until a show notification has been stored. Going through the queue keeps
    // this call from running the handler directly.
    if (mKeyboardShowNotification) {
        mPendingKeyboardNotifications.push_back(*mKeyboardShowNotification);
    }
}

void GNPlatformWindow::dropMarkedText() {
    mMarkedText.clear();
    mHasMarkedText = false;
}

// Final text replaces the composition, so the marked text is dropped even when there is no
// handler. The handler takes an int length, hence the clamp.
void GNPlatformWindow::insertText(const char* text, size_t length) {
    dropMarkedText();
    if (text && textInputHandler) {
        textInputHandler->dispatchInsertText(text, static_cast<int>(std::min<size_t>(length, INT_MAX)));
    }
}

void GNPlatformWindow::deleteBackward() {
    dropMarkedText();
    if (textInputHandler) {
        textInputHandler->dispatchDeleteBackward();
    }
}

void GNPlatformWindow::setMarkedText(const char* text) {
    GNLog("setMarkedText");
    // Null or empty text means the composition was cancelled. Marked text stays in the window and
    // reaches the handler only through unmarkText.
    if (text && *text) {
        mMarkedText = text;
        mHasMarkedText = true;
    } else {
        dropMarkedText();
    }
}

void GNPlatformWindow::unmarkText() {
    GNLog("unmarkText");
    if (!mHasMarkedText) {
        return;
    }
    // Copied because dropping clears the member. The drop comes before the dispatch, so a handler
    // that calls back into unmarkText does not insert the text twice.
    const std::string text = mMarkedText;
    dropMarkedText();
    if (textInputHandler) {
        textInputHandler->dispatchInsertText(text.c_str(),
                                             static_cast<int>(std::min<size_t>(text.size(), INT_MAX)));
    }
}

void GNPlatformWindow::touchesBegan(const GNPlatformTouch* touches, int count) {
    handleTouches(TouchPhase::Began, touches, count);
}

void GNPlatformWindow::touchesMoved(const GNPlatformTouch* touches, int count) {
    handleTouches(TouchPhase::Moved, touches, count);
}

void GNPlatformWindow::touchesEnded(const GNPlatformTouch* touches, int count) {
    handleTouches(TouchPhase::Ended, touches, count);
}

void GNPlatformWindow::touchesCancelled(const GNPlatformTouch* touches, int count) {
    handleTouches(TouchPhase::Cancelled, touches, count);
}

void GNPlatformWindow::handleTouches(TouchPhase phase, const GNPlatformTouch* touches, int count) {
    // While the keyboard is up, a new touch goes to handleTouchesAfterKeyboardShow and the other
    // phases are swallowed. This is tested before the arguments, so a Began counts even without
    // touch data.
    if (mKeyboardShown) {
        if (phase == TouchPhase::Began) {
            handleTouchesAfterKeyboardShow();
        }
        return;
    }
    if (!touches || count <= 0) {
        return;
    }
    intptr_t ids[kMaxTouchesPerEvent];
    float xs[kMaxTouchesPerEvent];
    float ys[kMaxTouchesPerEvent];
    // The arrays have a fixed size, so touches beyond kMaxTouchesPerEvent are dropped. Callers
    // with more must split them, as GNInputReplay::deliver does.
    const int gathered = std::min(count, kMaxTouchesPerEvent);
    for (int i = 0; i < gathered; ++i) {
        ids[i] = touches[i].id;
        xs[i] = touches[i].x;
        ys[i] = touches[i].y;
    }
    GNEGLView* glView = GNEGLView::sharedOpenGLView();
    switch (phase) {
    case TouchPhase::Began:
        glView->handleTouchesBegin(gathered, ids, xs, ys);
        break;
    case TouchPhase::Moved:
        glView->handleTouchesMove(gathered, ids, xs, ys);
        break;
    case TouchPhase::Ended:
        glView->handleTouchesEnd(gathered, ids, xs, ys);
        break;
    case TouchPhase::Cancelled:
        glView->handleTouchesCancel(gathered, ids, xs, ys);
        break;
    }
}

void GNPlatformWindow::keypadKeyClicked(int type) {
    if (GNKeypadDispatcher* dispatcher = GNDirector::sharedDirector()->getKeypadDispatcher()) {
        dispatcher->dispatchKeypadMSG(type);
    }
}

bool GNPlatformWindow::pollEvents() {
    const bool open = pumpPlatformEvents();
    // Notifications posted while they are delivered wait for the next poll.
    std::deque<GNKeyboardNotification> notifications;
    // Swapping also keeps the loop valid: a handler may queue more notifications, and adding to a
    // deque while iterating over it would invalidate the iterators.
    notifications.swap(mPendingKeyboardNotifications);
    for (const GNKeyboardNotification& notification : notifications) {
        onKeyboardNotification(notification);
    }
    // Comes after the pump, so a resize flagged by the events just read is laid out in the same
    // poll.
    if (mNeedsLayout) {
        layoutSubviews();
    }
    // The pump's answer is returned only now, so queued notifications and layout are still handled
    // in the poll that reports the window closed.
    return open && !mRemovedFromSuperview;
}

} // namespace gannet
