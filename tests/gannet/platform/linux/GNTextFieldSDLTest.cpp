// Typing into a text field the way a player does: SDL's text and key events on the offscreen window reach
// the field through the platform view and the input-method dispatcher.
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/platform/GNPlatformWindow.h"
#include "gannet/text_input/GNIMEDispatcher.h"
#include "gannet/text_input/GNTextFieldTTF.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "support/TestGLView.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>

using namespace gannet;

namespace {

class GNTextFieldSDLTest : public testing::Test {
protected:
    // Events left in the queue are polled away before this test's input handler is installed. The
    // handler and the view are both in place by the time a test attaches its field.
    void SetUp() override {
        mWindow = &kmtest::GLTestContext::current();
        mWindowID = SDL_GetWindowID(static_cast<SDL_Window*>(mWindow->nativeWindow()));
        mWindow->pollEvents();
        GNPoolManager::sharedPoolManager()->push();
        GNPlatformWindow::setTextInputHandler(GNIMEDispatcher::sharedDispatcher());
        mView = new kmtest::TestGLView(480, 320);
        GNDirector::sharedDirector()->setOpenGLView(mView);
    }
    // The keyboard is given back and the queue emptied while the dispatcher is still the handler.
    // The director shuts down before the view it was given is deleted, and the pool goes last.
    void TearDown() override {
        mWindow->resignFirstResponder();
        mWindow->pollEvents();
        GNPlatformWindow::setTextInputHandler(nullptr);
        kmtest::FrameStepper::shutDownDirector();
        delete mView;
        GNPoolManager::purgePoolManager();
    }

    void pushText(const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = mWindowID;
        // The event starts zeroed and the copy stops one byte short of the array, so the text
        // always ends in a null; longer text is cut.
        std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
        SDL_PushEvent(&event);
    }
    void pushKey(SDL_Keycode key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = mWindowID;
        event.key.keysym.sym = key;
        SDL_PushEvent(&event);
    }

    GNPlatformWindow* mWindow = nullptr;
    Uint32 mWindowID = 0;
    kmtest::TestGLView* mView = nullptr;
};

} // namespace

TEST_F(GNTextFieldSDLTest, TypedTextBackspaceAndReturnReachTheField) {
    GNTextFieldTTF* field = GNTextFieldTTF::textFieldWithPlaceHolder("Name", "DejaVu Sans", 20);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->attachWithIME());
    ASSERT_TRUE(mWindow->isFirstResponder());

    pushText("Ah");
    pushText("oy\xC3\xA9");
    // When this key is handled the field holds "Ahoy" and a two-byte é: five characters, six
    // bytes. Backspace has to take the whole character, as removing one byte would leave a lone
    // 0xC3.
    pushKey(SDLK_BACKSPACE);
    EXPECT_TRUE(mWindow->pollEvents());
    EXPECT_STREQ(field->getString(), "Ahoy");
    EXPECT_EQ(field->getCharCount(), 4);

    // Return is queued ahead of the text and one poll handles both in that order, so "lost"
    // arrives when the field no longer listens.
    pushKey(SDLK_RETURN);
    pushText("lost");
    mWindow->pollEvents();
    EXPECT_STREQ(field->getString(), "Ahoy");
    EXPECT_FALSE(mWindow->isFirstResponder()) << "Return gave the keyboard back";
}
