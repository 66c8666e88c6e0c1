// Alerts as SDL message boxes over the game's window; without a visible window, the headless rule.

#include "service/platform/DialogPresenter.h"

#include "gannet/platform/GNPlatformWindow.h"
#include "gannet/support/GNLog.h"

#include <SDL2/SDL.h>

#include <vector>

namespace mvinternal {

namespace {

// Shared by all alerts and read at the moment one is answered, so a change applies from the next
// alert on. By default an alert nobody can see is cancelled.
HeadlessDialogAnswer headlessAnswer = HeadlessDialogAnswer::PressCancelButton;

class SDLDialogPresenter : public DialogPresenter {
public:
    // Blocks while the box is open, and calls pressed before it returns. The button index is 0 for
    // cancel and 1 for the other button.
    void present(const AlertDescription& alert, ButtonPressed pressed) override {
        gannet::GNPlatformWindow* view = gannet::GNPlatformWindow::sharedEGLView();
        int index = -1;
        // The order of the tests matters: view is checked for null before it is used, and the box
        // is tried only with a visible window. A box that SDL fails to show also ends in the
        // headless answer.
        if (!view || view->isHeadless() || !showMessageBox(alert, view, &index)) {
            answerHeadless(alert, pressed);
            return;
        }
        // Closing the box by the window manager counts as its cancel button.
        if (pressed) {
            pressed(index < 0 ? 0 : index);
        }
    }

private:
    // The button and text pointers belong to alert and to the local vector; that is enough because
    // SDL_ShowMessageBox returns only after the box is gone.
    static bool showMessageBox(const AlertDescription& alert, gannet::GNPlatformWindow* view, int* index) {
        std::vector<SDL_MessageBoxButtonData> buttons;
        const bool twoButtons = !alert.otherButton.empty();
        // SDL lays the buttons out in array order; the cancel button comes first, as on the alert.
        const Uint32 returnKey = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        // With one button, both Escape and Return press it. With two, Escape presses cancel (0)
        // and Return the other one (1).
        buttons.push_back({SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT | (twoButtons ? 0u : returnKey), 0,
                           alert.cancelButton.c_str()});
        if (twoButtons) {
            buttons.push_back({SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, alert.otherButton.c_str()});
        }
        SDL_MessageBoxData data{};
        data.flags = SDL_MESSAGEBOX_INFORMATION;
        data.window = static_cast<SDL_Window*>(view->nativeWindow());
        data.title = alert.title.c_str();
        data.message = alert.message.c_str();
        data.numbuttons = static_cast<int>(buttons.size());
        data.buttons = buttons.data();
        // SDL returns 0 on success, and sets the index to -1 if the box was closed without a
        // button.
        return SDL_ShowMessageBox(&data, index) == 0;
    }

    static void answerHeadless(const AlertDescription& alert, const ButtonPressed& pressed) {
        // The brackets of the second button appear only when it exists: "Dialog: Quit: Sure? [No]
        // [Yes]", or "Dialog: Quit: Sure? [No]" without it.
        gannet::GNLog("Dialog: %s: %s [%s]%s%s%s", alert.title.c_str(), alert.message.c_str(),
                      alert.cancelButton.c_str(), alert.otherButton.empty() ? "" : " [",
                      alert.otherButton.c_str(), alert.otherButton.empty() ? "" : "]");
        // With NoAnswer the callback is never called, so the alert stays open as far as its caller
        // can tell.
        if (!pressed || headlessAnswer == HeadlessDialogAnswer::NoAnswer) {
            return;
        }
        // PressOtherButton on an alert with a single button falls back to cancel, so the caller
        // never gets an index for a button it did not define.
        const bool other = headlessAnswer == HeadlessDialogAnswer::PressOtherButton && !alert.otherButton.empty();
        gannet::GNLog("Dialog answer: [%s]", other ? alert.otherButton.c_str() : alert.cancelButton.c_str());
        pressed(other ? 1 : 0);
    }
};

} // namespace

void setHeadlessDialogAnswer(HeadlessDialogAnswer answer) {
    headlessAnswer = answer;
}

template <> DialogPresenter& PlatformSeam<DialogPresenter>::native() {
    static SDLDialogPresenter presenter;
    return presenter;
}

} // namespace mvinternal
