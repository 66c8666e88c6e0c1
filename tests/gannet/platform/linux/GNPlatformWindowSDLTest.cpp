// How SDL's events reach the engine through the platform view.
#include "gannet/base/GNDirector.h"
#include "gannet/input/GNKeypadDispatcher.h"
#include "gannet/platform/GNEGLView.h"
#include "gannet/platform/GNPlatformWindow.h"
#include "gannet/text_input/GNIMEDispatcher.h"
#include "gannet/text_input/GNTextFieldTTF.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "support/PlatformInputRecorders.h"
#include "support/TestGLView.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

using namespace gannet;

namespace {

// Pushes made-up SDL events into the queue and lets pollEvents() translate them into calls on the
// recorders. Nothing reaches a recorder until a test polls. The window is shared between tests, so
// SetUp and TearDown both bring it back to a neutral state.
class SDLEventTest : public testing::Test {
protected:
    void SetUp() override {
        mWindow = &kmtest::GLTestContext::current();
        // SDL events name their window by this id, so every pushed event carries it.
        mWindowID = SDL_GetWindowID(static_cast<SDL_Window*>(mWindow->nativeWindow()));
        // Whatever is still queued belongs to no test.
        mWindow->pollEvents();
        GNEGLView::purgeSharedOpenGLView();
        // Tests expect the first touch to have id 0, so no touch from an earlier test may still
        // hold it.
        GNEGLViewProtocol::resetTouches();
        GNEGLView::sharedOpenGLView()->setTouchDelegate(&mTouches);
        GNPlatformWindow::setTextInputHandler(&mText);
    }
    void TearDown() override {
        mWindow->resignFirstResponder();
        mWindow->pollEvents();
        mWindow->setLifecycleListener(nullptr);
        // The window's handler and the shared view outlive the fixture, so neither may keep a
        // pointer to its recorders.
        GNPlatformWindow::setTextInputHandler(nullptr);
        GNEGLView::sharedOpenGLView()->setTouchDelegate(nullptr);
        GNEGLViewProtocol::resetTouches();
        GNEGLView::purgeSharedOpenGLView();
    }

    // SDL puts the mouse's id in which; SDL_TOUCH_MOUSEID there marks a mouse event that SDL made
    // from a finger.
    void pushMouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = mWindowID;
        event.button.which = which;
        event.button.button = button;
        event.button.x = x;
        event.button.y = y;
        // SDL copies the event into its queue, so the local may go out of scope.
        SDL_PushEvent(&event);
    }
    void pushMouseMotion(int x, int y, Uint32 which = 0) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = mWindowID;
        event.motion.which = which;
        event.motion.x = x;
        event.motion.y = y;
        SDL_PushEvent(&event);
    }
    // Unlike mouse positions, x and y are fractions of the window from 0 to 1, not pixels.
    void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;
        event.tfinger.y = y;
        event.tfinger.windowID = mWindowID;
        SDL_PushEvent(&event);
    }
    // SDL sends a held key as further key-down events with repeat set.
    void pushKey(SDL_Keycode key, bool repeat = false) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = mWindowID;
        event.key.keysym.sym = key;
        event.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&event);
    }
    void pushText(const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = mWindowID;
        // SDL's text event has a fixed buffer of 32 bytes, so longer text would be cut to leave
        // room for the terminator.
        std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
        SDL_PushEvent(&event);
    }
    void pushWindowEvent(Uint8 windowEvent) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = mWindowID;
        event.window.event = windowEvent;
        SDL_PushEvent(&event);
    }

    // Joins the phases in order of arrival into one string, so a press, a move and a release
    // compare as "bme".
    std::string phases() const {
        std::string result;
        for (const auto& event : mTouches.events) {
            result += event.phase;
        }
        return result;
    }

    GNPlatformWindow* mWindow = nullptr;
    Uint32 mWindowID = 0;
    kmtest::TouchRecorder mTouches;
    kmtest::TextInputRecorder mText;
};

} // namespace

TEST_F(SDLEventTest, LeftMouseButtonPlaysAsOneFinger) {
    pushMouseMotion(5, 5); // no button held: nothing
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1);
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20);
    pushMouseMotion(12, 24);
    pushMouseMotion(99, 99, SDL_TOUCH_MOUSEID); // a finger's copy as mouse: the finger counts
    pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 14, 28);
    // A second release has no press to end, so it must add no second "e".
    pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 14, 28);
    EXPECT_TRUE(mWindow->pollEvents());
    // Stops the test here if the count is wrong, because the lines below index the events.
    ASSERT_EQ(phases(), "bme");
    EXPECT_EQ(mTouches.events[0].ids, std::vector<int>{0});
    EXPECT_TRUE(mTouches.events[0].points[0].equals(GNPoint(10, 20)));
    EXPECT_TRUE(mTouches.events[1].points[0].equals(GNPoint(12, 24)));
    EXPECT_TRUE(mTouches.events[2].points[0].equals(GNPoint(14, 28)));
}

// SDL's finger id 0 must not be confused with the mouse. Touch ids are given in the order of the
// presses, finger 0 and mouse 1, and the mouse keeps its 1 after the finger has gone up.
TEST_F(SDLEventTest, FingersAndTheMouseAreSeparateTouches) {
    pushFinger(SDL_FINGERDOWN, 0, 0.5f, 0.25f);
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 2);
    pushFinger(SDL_FINGERMOTION, 0, 0.5f, 0.5f);
    pushFinger(SDL_FINGERMOTION, 33, 0.5f, 0.5f); // never went down: nothing
    pushFinger(SDL_FINGERUP, 0, 0.5f, 0.5f);
    pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 2);
    mWindow->pollEvents();
    ASSERT_EQ(phases(), "bbmee");
    EXPECT_EQ(mTouches.events[0].ids, std::vector<int>{0});
    // The fractions are scaled to a view of 480 by 320: 0.5 * 480 = 240 and 0.25 * 320 = 80.
    EXPECT_TRUE(mTouches.events[0].points[0].equals(GNPoint(240, 80)));
    EXPECT_EQ(mTouches.events[1].ids, std::vector<int>{1});
    EXPECT_TRUE(mTouches.events[2].points[0].equals(GNPoint(240, 160)));
    EXPECT_EQ(mTouches.events[3].ids, std::vector<int>{0});
    EXPECT_EQ(mTouches.events[4].ids, std::vector<int>{1});
}

TEST_F(SDLEventTest, TypingReachesTheEngineOnlyWhileTheViewHasTheKeyboard) {
    pushText("lost");
    pushKey(SDLK_BACKSPACE);
    mWindow->pollEvents();
    EXPECT_TRUE(mText.inserted.empty());
    EXPECT_EQ(mText.deletes, 0);

    // From here on the same kinds of event count. Return arrives as inserted text "\n", and the
    // repeated Backspace deletes like the first, which makes two deletes.
    mWindow->becomeFirstResponder();
    pushText("Ahoi");
    pushKey(SDLK_BACKSPACE);
    pushKey(SDLK_BACKSPACE, true);
    pushKey(SDLK_RETURN);
    mWindow->pollEvents();
    EXPECT_EQ(mText.inserted, (std::vector<std::string>{"Ahoi", "\n"}));
    EXPECT_EQ(mText.deletes, 2);
}

TEST_F(SDLEventTest, TypedTextBackspaceAndReturnReachATextFieldThroughTheDispatcher) {
    // Takes the place of the recorder, so that events run the whole way from the window through
    // the dispatcher into the field.
    GNPlatformWindow::setTextInputHandler(GNIMEDispatcher::sharedDispatcher());
    auto* view = new kmtest::TestGLView(480, 320);
    GNDirector::sharedDirector()->setOpenGLView(view);
    {
        // The field lives in its own block, so it is gone before the director is shut down and the
        // view deleted.
        GNTextFieldTTF field;
        ASSERT_TRUE(field.initWithPlaceHolder("Name", "DejaVu Sans", 20));
        ASSERT_TRUE(field.attachWithIME());
        ASSERT_TRUE(mWindow->isFirstResponder());

        pushText("Ah");
        // The last two bytes are one character in UTF-8. The single Backspace must remove both,
        // taking the text from five characters back to the four of "Ahoy"; removing one byte would
        // leave broken text.
        pushText("oy\xC3\xA9");
        pushKey(SDLK_BACKSPACE);
        EXPECT_TRUE(mWindow->pollEvents());
        EXPECT_STREQ(field.getString(), "Ahoy");
        EXPECT_EQ(field.getCharCount(), 4);

        pushKey(SDLK_RETURN);
        // Already queued when Return is handled, but the keyboard is given back within the same
        // poll, so this text is dropped.
        pushText("lost");
        mWindow->pollEvents();
        EXPECT_STREQ(field.getString(), "Ahoy");
        EXPECT_FALSE(mWindow->isFirstResponder()) << "Return gave the keyboard back";
    }
    // The director was given the view, so it is shut down before the view is deleted.
    kmtest::FrameStepper::shutDownDirector();
    delete view;
}

TEST_F(SDLEventTest, EscapeIsTheBackKeyAndTheMenuKeyTheMenuKey) {
    auto* keypad = new kmtest::KeypadRecorder();
    GNKeypadDispatcher* dispatcher = GNDirector::sharedDirector()->getKeypadDispatcher();
    dispatcher->addDelegate(keypad);
    pushKey(SDLK_ESCAPE);
    pushKey(SDLK_ESCAPE, true);
    pushKey(SDLK_MENU);
    pushKey(SDLK_AC_BACK);
    pushKey(SDLK_a);
    mWindow->pollEvents();
    // Escape and SDLK_AC_BACK each give "b" and the menu key "m". The repeated Escape and the
    // letter give nothing, so holding the key down does not go back several times.
    EXPECT_EQ(keypad->keys, "bmb");
    // Taken off the dispatcher before the test gives up its own reference.
    dispatcher->removeDelegate(keypad);
    keypad->release();
}

TEST_F(SDLEventTest, FocusAndMinimisingReachTheLifecycleListener) {
    kmtest::LifecycleRecorder listener;
    mWindow->setLifecycleListener(&listener);
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED); // not minimised before: nothing
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(mWindow->pollEvents());
    // Leaving and coming back mirror each other: focus lost and minimised give "resign" and
    // "background", restored and focus gained give "foreground" and "active". The leading restore
    // adds no "foreground".
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"resign", "background", "foreground", "active"}));
}

TEST_F(SDLEventTest, ClosingTheWindowEndsThePoll) {
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(mWindow->pollEvents());
    // The request to end is reported by one poll only and not remembered, so a caller that goes on
    // polling gets true again. SDL_QUIT below ends a poll in the same way.
    EXPECT_TRUE(mWindow->pollEvents());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(mWindow->pollEvents());
}

// SDL's own handlers would turn SIGINT and SIGTERM into a quit event that only a polled window sees: a
// program that polls none (a test run, a script that runs away) could then be ended by SIGKILL alone.
TEST(SDLSignalsTest, AWindowLeavesSigintAndSigtermToTheProgram) {
    // Makes sure the window exists, since the handlers are only worth checking once SDL has
    // started.
    kmtest::GLTestContext::current();
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction action {};
        // With no new action given, sigaction() only reads the current one and changes nothing.
        ASSERT_EQ(sigaction(signal, nullptr, &action), 0);
        // SIG_IGN is accepted as well, because a process can inherit ignored signals from the one
        // that started it.
        EXPECT_TRUE(action.sa_handler == SIG_DFL || action.sa_handler == SIG_IGN) << signal;
    }
}
