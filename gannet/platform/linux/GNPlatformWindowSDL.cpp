// SDL2 window and GL ES context behind GNPlatformWindow, and the translation of SDL's events.
#include "gannet/input/GNKeypadDelegate.h"
#include "gannet/platform/GNLifecycleListener.h"
#include "gannet/platform/GNPlatformWindow.h"
#include "gannet/support/GNLog.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace gannet {

namespace {

// Headless frames go to the driver at every swap (the offscreen surface is a pbuffer, whose swap submits
// nothing), and a swap waits until the frame before is drawn, as the swap of a window on a screen does:
// the next frame is made while one is drawn, but frames never pile up in the driver, memory and all.
// Without EGL fences (a context that is not EGL's) only the flush is left.
class HeadlessFramePacer {
public:
    HeadlessFramePacer() {
        mDisplay = eglGetCurrentDisplay();
        const char* extensions =
            mDisplay == EGL_NO_DISPLAY ? nullptr : eglQueryString(mDisplay, EGL_EXTENSIONS);
        if (!extensions || !hasExtension(extensions, "EGL_KHR_fence_sync")) {
            return;
        }
        mCreateFence = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
        mWaitForFence =
            reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
        mDestroyFence = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
        if (!mCreateFence || !mWaitForFence || !mDestroyFence) {
            mCreateFence = nullptr;
        }
    }

    HeadlessFramePacer(const HeadlessFramePacer&) = delete;
    HeadlessFramePacer& operator=(const HeadlessFramePacer&) = delete;

    // Run with the context current, before the context goes.
    void forgetFrames() {
        if (mPreviousFrame != EGL_NO_SYNC_KHR) {
            mDestroyFence(mDisplay, mPreviousFrame);
            mPreviousFrame = EGL_NO_SYNC_KHR;
        }
    }

    // With the frame's drawing done, before the swap.
    void submitFrame() {
        EGLSyncKHR frame =
            mCreateFence ? mCreateFence(mDisplay, EGL_SYNC_FENCE_KHR, nullptr) : EGL_NO_SYNC_KHR;
        glFlush();
        if (mPreviousFrame != EGL_NO_SYNC_KHR) {
            mWaitForFence(mDisplay, mPreviousFrame, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR);
            mDestroyFence(mDisplay, mPreviousFrame);
        }
        mPreviousFrame = frame;
    }

private:
    static bool hasExtension(const char* extensions, const char* name) {
        const size_t length = std::strlen(name);
        for (const char* found = std::strstr(extensions, name); found; found = std::strstr(found + 1, name)) {
            const bool starts = found == extensions || found[-1] == ' ';
            if (starts && (found[length] == ' ' || found[length] == '\0')) {
                return true;
            }
        }
        return false;
    }

    EGLDisplay mDisplay = EGL_NO_DISPLAY;
    PFNEGLCREATESYNCKHRPROC mCreateFence = nullptr;
    PFNEGLCLIENTWAITSYNCKHRPROC mWaitForFence = nullptr;
    PFNEGLDESTROYSYNCKHRPROC mDestroyFence = nullptr;
    EGLSyncKHR mPreviousFrame = EGL_NO_SYNC_KHR;
};

#ifdef __GLIBC__
// glibc's largest mmap threshold; blocks up to it come from the heap.
constexpr int kLargestHeapBlock = 32 << 20;
// Free memory the heap keeps before it gives some back.
constexpr int kHeapKeptFree = 256 << 20;
#endif
// More samples than any GL driver offers; asking beyond it only costs failed attempts.
constexpr int kMaxSamples = 64;
// The mouse plays as one finger.
constexpr intptr_t kMouseTouchID = 0;

class SDLWindow : public GNPlatformWindow {
public:
    SDLWindow(const GNWindowOptions& options, SDL_Window* window, SDL_GLContext context)
        : GNPlatformWindow(options), mWindow(window), mContext(context), mHeadless(options.headless) {
        rememberOriginalFrame();
        if (mHeadless) {
            mFramePacer = std::make_unique<HeadlessFramePacer>();
        }
    }

    ~SDLWindow() override {
        GNLog("gannet: deallocing %s", description().c_str());
        if (mFramePacer && makeCurrent()) {
            mFramePacer->forgetFrames();
        }
        if (SDL_GL_GetCurrentContext() == mContext) {
            SDL_GL_MakeCurrent(mWindow, nullptr);
        }
        SDL_GL_DeleteContext(mContext);
        SDL_DestroyWindow(mWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void setSamplesToUse(int samples) { mSamplesToUse = samples; }

    bool makeCurrent() override { return SDL_GL_MakeCurrent(mWindow, mContext) == 0; }

    int getWidth() const override {
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(mWindow, &width, &height);
        return width;
    }

    int getHeight() const override {
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(mWindow, &width, &height);
        return height;
    }

    GNSize getBoundsSize() const override {
        int width = 0, height = 0;
        SDL_GetWindowSize(mWindow, &width, &height);
        return GNSize(static_cast<float>(width), static_cast<float>(height));
    }

    float getContentScaleFactor() const override {
        int width = 0, height = 0;
        SDL_GetWindowSize(mWindow, &width, &height);
        return width > 0 ? static_cast<float>(getWidth()) / static_cast<float>(width) : 1.0f;
    }

    bool isHeadless() const override { return mHeadless; }
    void* nativeWindow() const override { return mWindow; }

protected:
    void presentRenderbuffer() override {
        if (mFramePacer) {
            mFramePacer->submitFrame();
        }
        SDL_GL_SwapWindow(mWindow);
    }
    void startTextInput() override { SDL_StartTextInput(); }
    void stopTextInput() override { SDL_StopTextInput(); }
    void hideWindow() override { SDL_HideWindow(mWindow); }

    bool pumpPlatformEvents() override {
        bool open = true;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.windowID == SDL_GetWindowID(mWindow)) {
                    open = handleWindowEvent(event.window) && open;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION:
                handleMouseEvent(event);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                handleFingerEvent(event.tfinger);
                break;
            case SDL_TEXTINPUT:
                if (isFirstResponder()) {
                    insertText(event.text.text, strnlen(event.text.text, sizeof(event.text.text)));
                }
                break;
            case SDL_TEXTEDITING:
                if (isFirstResponder()) {
                    setMarkedText(event.edit.text);
                }
                break;
            case SDL_KEYDOWN:
                handleKeyDown(event.key);
                break;
            default:
                break;
            }
        }
        return open;
    }

private:
    bool handleWindowEvent(const SDL_WindowEvent& event) {
        GNLifecycleListener* listener = getLifecycleListener();
        switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            return false;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            setNeedsLayout();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (listener) {
                listener->applicationWillResignActive();
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (listener) {
                listener->applicationDidBecomeActive();
            }
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            mMinimized = true;
            if (listener) {
                listener->applicationDidEnterBackground();
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
            if (mMinimized) {
                mMinimized = false;
                if (listener) {
                    listener->applicationWillEnterForeground();
                }
            }
            break;
        default:
            break;
        }
        return true;
    }

    // Only the left button plays; touches that SDL also reports as mouse events come as fingers already.
    void handleMouseEvent(const SDL_Event& event) {
        if (event.type == SDL_MOUSEMOTION) {
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mMouseDown) {
                return;
            }
            const GNPlatformTouch touch = mouseTouch(event.motion.x, event.motion.y);
            touchesMoved(&touch, 1);
            return;
        }
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
            return;
        }
        const GNPlatformTouch touch = mouseTouch(event.button.x, event.button.y);
        if (event.type == SDL_MOUSEBUTTONDOWN && !mMouseDown) {
            mMouseDown = true;
            touchesBegan(&touch, 1);
        } else if (event.type == SDL_MOUSEBUTTONUP && mMouseDown) {
            mMouseDown = false;
            touchesEnded(&touch, 1);
        }
    }

    GNPlatformTouch mouseTouch(int x, int y) const {
        const float scale = getContentScaleFactor();
        GNPlatformTouch touch;
        touch.id = kMouseTouchID;
        touch.x = static_cast<float>(x) * scale;
        touch.y = static_cast<float>(y) * scale;
        return touch;
    }

    void handleFingerEvent(const SDL_TouchFingerEvent& event) {
        GNPlatformTouch touch;
        touch.x = event.x * static_cast<float>(getWidth());
        touch.y = event.y * static_cast<float>(getHeight());
        auto known = mFingerIDs.find(event.fingerId);
        if (event.type == SDL_FINGERDOWN) {
            if (known == mFingerIDs.end()) {
                known = mFingerIDs.emplace(event.fingerId, mNextFingerTouchID++).first;
            }
            touch.id = known->second;
            touchesBegan(&touch, 1);
            return;
        }
        if (known == mFingerIDs.end()) {
            return;
        }
        touch.id = known->second;
        if (event.type == SDL_FINGERMOTION) {
            touchesMoved(&touch, 1);
        } else {
            mFingerIDs.erase(known);
            touchesEnded(&touch, 1);
        }
    }

    // While the view has the keyboard, Return and Backspace edit the text; Escape is the back key and
    // the menu key the menu key, as on a phone.
    void handleKeyDown(const SDL_KeyboardEvent& event) {
        const SDL_Keycode key = event.keysym.sym;
        if (isFirstResponder()) {
            if (key == SDLK_BACKSPACE) {
                deleteBackward();
                return;
            }
            if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
                insertText("\n", 1);
                return;
            }
        }
        if (event.repeat) {
            return;
        }
        if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
            keypadKeyClicked(kTypeBackClicked);
        } else if (key == SDLK_MENU || key == SDLK_APPLICATION) {
            keypadKeyClicked(kTypeMenuClicked);
        }
    }

    SDL_Window* mWindow;
    SDL_GLContext mContext;
    bool mHeadless;
    std::unique_ptr<HeadlessFramePacer> mFramePacer;
    bool mMinimized = false;
    bool mMouseDown = false;
    // Finger ids from 1 up, so that they never meet the mouse's 0.
    std::unordered_map<SDL_FingerID, intptr_t> mFingerIDs;
    intptr_t mNextFingerTouchID = 1;
};

void setContextAttributes(const GNWindowOptions& options, int samples) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, options.rgb565 ? 5 : 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, options.rgb565 ? 6 : 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, options.rgb565 ? 5 : 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, options.rgb565 ? 0 : 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, std::max(options.depthBits, 0));
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, std::max(options.stencilBits, 0));
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

// A frame allocates and frees the same large blocks in the GL driver every time (the vertices of large
// draws, the binned commands of the software rasteriser). glibc would hand them back to the kernel and
// fault them in again the next frame; kept in the heap, they are reused. Set once, before the first frame.
void keepFrameMemoryInTheHeap() {
#ifdef __GLIBC__
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
        mallopt(M_TRIM_THRESHOLD, kHeapKeptFree);
        return true;
    }();
    (void)kept;
#endif
}

// The GL driver stays loaded until the process ends: unloading it with the last window would leave the
// driver's own allocations behind, and a later window would load it all again.
void keepVideoLoaded() {
    static bool kept = false;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!kept && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        SDL_GL_LoadLibrary(nullptr);
        kept = true;
    }
}

} // namespace

bool GNPlatformWindow::hasCurrentContext() {
    return SDL_GL_GetCurrentContext() != nullptr;
}

void GNPlatformWindow::releaseCurrentContext() {
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) {
        SDL_GL_MakeCurrent(window, nullptr);
    }
}

bool GNPlatformWindow::hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<GNPlatformWindow> GNPlatformWindow::create(const GNWindowOptions& options,
                                                           std::string* error) {
    auto fail = [error](const std::string& reason) {
        if (error) {
            *error = reason;
        }
        return nullptr;
    };
    if (options.width <= 0 || options.height <= 0) {
        return fail("the window size must be positive");
    }
    keepFrameMemoryInTheHeap();
    if (options.headless) {
        // Stronger than a SDL_VIDEODRIVER in the environment: headless must never need a screen or a sound
        // card.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    }
    // SIGINT and SIGTERM stay the program's (gnInstallStopSignals): SDL's own handlers would turn them
    // into a quit event that only a polled window ever sees.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return fail(std::string("cannot start the video system: ") + SDL_GetError());
    }

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    int samples = options.multiSampling ? std::clamp(options.numberOfSamples, 0, kMaxSamples) : 0;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string reason;
    // Too many samples find no matching surface: halve them until one is found.
    for (;;) {
        setContextAttributes(options, samples);
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
        if (!window) {
            reason = std::string("cannot create the window: ") + SDL_GetError();
        } else {
            context = SDL_GL_CreateContext(window);
            if (context && SDL_GL_MakeCurrent(window, context) == 0) {
                break;
            }
            reason = std::string("cannot create an OpenGL ES 2.0 context: ") + SDL_GetError();
            if (context) {
                SDL_GL_DeleteContext(context);
                context = nullptr;
            }
            SDL_DestroyWindow(window);
            window = nullptr;
        }
        if (samples <= 1) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return fail(reason);
        }
        samples /= 2;
    }

    keepVideoLoaded();
    // The run loop paces the frames; waiting for the vertical blank as well could halve the rate.
    SDL_GL_SetSwapInterval(0);
    // Typed text is wanted only while the engine gives the view the keyboard.
    SDL_StopTextInput();
    auto created = std::make_unique<SDLWindow>(options, window, context);
    if (samples > 0) {
        GLint realSamples = 0;
        glGetIntegerv(GL_SAMPLES, &realSamples);
        created->setSamplesToUse(realSamples);
    }
    checkGLError("create", __LINE__);
    return created;
}

std::vector<uint8_t> GNPlatformWindow::readPixels() const {
    std::vector<uint8_t> pixels;
    readPixelsInto(pixels);
    return pixels;
}

void GNPlatformWindow::readPixelsInto(std::vector<uint8_t>& pixels) const {
    const int width = getWidth();
    const int height = getHeight();
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (pixels.empty()) {
        return;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL reads bottom row first.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> row(rowBytes);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* top = pixels.data() + static_cast<size_t>(y) * rowBytes;
        uint8_t* bottom = pixels.data() + static_cast<size_t>(height - 1 - y) * rowBytes;
        std::copy(top, top + rowBytes, row.data());
        std::copy(bottom, bottom + rowBytes, top);
        std::copy(row.data(), row.data() + rowBytes, bottom);
    }
}

} // namespace gannet
