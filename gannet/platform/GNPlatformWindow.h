#pragma once

#include "gannet/base/GNGeometry.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace gannet {

class GNLifecycleListener;
class GNTextInputHandler;

struct GNWindowOptions {
    int width = 480;
    int height = 320;
    // No screen: SDL's offscreen driver, still a real GL ES context.
    bool headless = false;
    bool rgb565 = false;
    int depthBits = 16;
    int stencilBits = 0;
    // Several samples per pixel; fewer are used when the GL driver offers fewer.
    bool multiSampling = false;
    int numberOfSamples = 0;
    std::string title = "Kestrelmoor";
};

// One finger of a platform touch event: an id that stays the same while the finger is down, and its
// position in pixels of the surface with the origin at the top left.
struct GNPlatformTouch {
    intptr_t id = 0;
    float x = 0.0f;
    float y = 0.0f;
};

enum class GNKeyboardNotificationName { WillShow, DidShow, WillHide, DidHide };

// What the window system says about the keyboard: frames in points of the view, origin at the top left.
struct GNKeyboardNotification {
    GNKeyboardNotificationName name = GNKeyboardNotificationName::WillShow;
    GNRect beginFrame;
    GNRect endFrame;
    float duration = 0.0f;
};

// The platform view: a window with an OpenGL ES 2.0 surface, the engine's only door to the window
// system. It presents the frames, hands touches to the view protocol, types text into the input-method
// handler and tells it when the keyboard comes and goes.
class GNPlatformWindow {
public:
    // Touches handed over per platform event; later touches of the same event are ignored.
    static constexpr int kMaxTouchesPerEvent = 10;

    // Null, with the reason in error, when the window or the context cannot be made.
    static std::unique_ptr<GNPlatformWindow> create(const GNWindowOptions& options, std::string* error);
    // Whether there is a display to show a window on; without one only headless windows can be made.
    static bool hasDisplay();
    virtual ~GNPlatformWindow();

    GNPlatformWindow(const GNPlatformWindow&) = delete;
    GNPlatformWindow& operator=(const GNPlatformWindow&) = delete;

    // The last window made that still exists; null when there is none.
    static GNPlatformWindow* sharedEGLView();
    // Whether this thread has a GL context current. GL objects made without one are built on first use.
    static bool hasCurrentContext();
    // Leaves this thread without a current GL context (until a window's makeCurrent).
    static void releaseCurrentContext();

    // Where typed text and keyboard events go; null (the default) drops them.
    static void setTextInputHandler(GNTextInputHandler* handler);
    static GNTextInputHandler* getTextInputHandler();
    // Focus and minimise changes; null (the default) ignores them.
    void setLifecycleListener(GNLifecycleListener* listener) { mLifecycleListener = listener; }
    GNLifecycleListener* getLifecycleListener() const { return mLifecycleListener; }

    // Makes the GL context current on this thread.
    virtual bool makeCurrent() = 0;
    // Presents the frame; with frame capture on, keeps a copy of it first.
    void swapBuffers();
    // Drawable size in pixels.
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    // The view's size in points.
    virtual GNSize getBoundsSize() const = 0;
    // Pixels per point.
    virtual float getContentScaleFactor() const = 0;
    virtual bool isHeadless() const = 0;
    // The window system's own handle, for the platform code.
    virtual void* nativeWindow() const = 0;
    // RGBA pixels of the bound framebuffer, top row first.
    std::vector<uint8_t> readPixels() const;
    // The same into the vector, whose storage is kept when it has the size already: a capture of every
    // frame then costs no fresh memory a frame.
    void readPixelsInto(std::vector<uint8_t>& pixels) const;

    // Keep a copy of every frame just before it is presented (the screenshot of the last frame).
    void setCapturesFrames(bool captures) { mCapturesFrames = captures; }
    // Empty until a frame was presented with capture on; width x height RGBA pixels, top row first.
    const std::vector<uint8_t>& getCapturedFrame() const { return mCapturedFrame; }

    // The surface size in pixels, taken at the first layout.
    GNSize surfaceSize() const { return mSize; }
    // GL_RGB565 or GL_RGBA8_OES.
    uint32_t pixelFormat() const;
    // 0, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT24_OES or (with stencil) GL_DEPTH24_STENCIL8_OES.
    uint32_t depthFormat() const;
    bool multiSampling() const { return mMultiSampling; }
    void setMultiSampling(bool multiSampling) { mMultiSampling = multiSampling; }
    // Samples per pixel the surface really has; 0 without multisampling.
    int samplesToUse() const { return mSamplesToUse; }
    // "<GNPlatformWindow = 0x... | size = WxH>"
    std::string description() const;

    // The next event poll lays the view out again.
    void setNeedsLayout() { mNeedsLayout = true; }
    // Takes the surface size (the first time only), then draws one frame at once.
    void layoutSubviews();

    // The view takes the keyboard only when the engine asks for it.
    bool canBecomeFirstResponder();
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const { return mFirstResponder; }
    // Hides the window; the next event poll reports it closed.
    void removeFromSuperview();
    bool isRemovedFromSuperview() const { return mRemovedFromSuperview; }

    // From points of the view to pixels of the surface.
    GNPoint convertPointFromViewToSurface(const GNPoint& point) const;
    GNRect convertRectFromViewToSurface(const GNRect& rect) const;

    bool isKeyboardShown() const { return mKeyboardShown; }
    // The last will-show notification, or null.
    const GNKeyboardNotification* keyboardShowNotification() const { return mKeyboardShowNotification.get(); }
    void setKeyboardShowNotification(const GNKeyboardNotification* notification);
    // Converts the frames to design points (origin bottom left) and tells the text input handler.
    void onKeyboardNotification(const GNKeyboardNotification& notification);
    // Moves the view's frame up by the distance (design points) so that a text field clears the keyboard.
    void doAnimationWhenKeyboardMove(float duration, float distance);
    // Posts the kept will-show notification again.
    void doAnimationWhenAnotherEditBeClicked();
    // The view's frame in points; the keyboard animation moves it.
    GNRect getFrame() const { return mFrame; }
    // Where the caret is while the keyboard is shown; zero otherwise.
    GNRect caretRect() const { return mCaretRect; }

    // Keyboard text input, UTF-8.
    void insertText(const char* text, size_t length);
    void deleteBackward();
    bool hasText() const { return false; }
    // Text being composed by the input method; null or "" drops it.
    void setMarkedText(const char* text);
    // Types the composed text.
    void unmarkText();
    bool hasMarkedText() const { return mHasMarkedText; }

    // Touches of one platform event, handed to the view protocol (none while the keyboard is shown).
    void touchesBegan(const GNPlatformTouch* touches, int count);
    void touchesMoved(const GNPlatformTouch* touches, int count);
    void touchesEnded(const GNPlatformTouch* touches, int count);
    void touchesCancelled(const GNPlatformTouch* touches, int count);
    // kTypeBackClicked or kTypeMenuClicked, to the director's keypad dispatcher.
    void keypadKeyClicked(int type);

    // Takes the window system's events, delivers pending keyboard notifications and lays the view out when
    // asked. False once the window was closed or removed.
    bool pollEvents();

protected:
    explicit GNPlatformWindow(const GNWindowOptions& options);
    // Run by the window once it exists: its frame is where the keyboard animation starts from.
    void rememberOriginalFrame();

    virtual void presentRenderbuffer() = 0;
    // Translates the queued window-system events; false when the window was asked to close.
    virtual bool pumpPlatformEvents() = 0;
    virtual void startTextInput() = 0;
    virtual void stopTextInput() = 0;
    virtual void hideWindow() = 0;

    // Prints "OpenGL error 0x%04X in %s %d" when GL reports an error.
    static void checkGLError(const char* function, int line);

    int mSamplesToUse = 0;

private:
    enum class TouchPhase { Began, Moved, Ended, Cancelled };
    void handleTouches(TouchPhase phase, const GNPlatformTouch* touches, int count);
    // A native text field would give up the keyboard here; this platform has none.
    void handleTouchesAfterKeyboardShow() {}
    void postKeyboardNotification(GNKeyboardNotificationName name);
    void dropMarkedText();

    const bool mRGB565;
    const int mDepthBits;
    const int mStencilBits;
    bool mMultiSampling;
    GNSize mSize;
    bool mHasBufferStorage = false;
    int mBackingWidth = 0;
    int mBackingHeight = 0;
    bool mNeedsLayout = true;
    bool mUseUITextField = true;
    bool mFirstResponder = false;
    bool mRemovedFromSuperview = false;
    std::string mMarkedText;
    bool mHasMarkedText = false;
    GNRect mCaretRect;
    GNRect mOriginalRect;
    GNRect mFrame;
    std::unique_ptr<GNKeyboardNotification> mKeyboardShowNotification;
    bool mKeyboardShown = false;
    std::deque<GNKeyboardNotification> mPendingKeyboardNotifications;
    GNLifecycleListener* mLifecycleListener = nullptr;
    bool mCapturesFrames = false;
    std::vector<uint8_t> mCapturedFrame;
};

} // namespace gannet
