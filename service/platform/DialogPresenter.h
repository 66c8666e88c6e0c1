#pragma once

// Platform alerts: a title, a message and one or two buttons; the pressed button is reported back.

#include "service/platform/PlatformSeam.h"

#include <functional>
#include <string>

namespace mvinternal {

struct AlertDescription {
    std::string title;
    std::string message;
    // Button 0; every alert shown has it.
    std::string cancelButton;
    // Button 1; empty for an alert with one button.
    std::string otherButton;
};

// Main thread only.
class DialogPresenter {
public:
    // Called on the main thread with the index of the pressed button.
    using ButtonPressed = std::function<void(int buttonIndex)>;

    virtual ~DialogPresenter() = default;
    // Shows the alert. pressed may be empty (nobody listens), and a presenter may never call it.
    virtual void present(const AlertDescription& alert, ButtonPressed pressed) = 0;
};

// What an alert does where nobody can see it (no window, or a headless one): it is logged and answered
// at once by this rule.
enum class HeadlessDialogAnswer { PressCancelButton, PressOtherButton, NoAnswer };
// PressCancelButton until changed. Main thread.
void setHeadlessDialogAnswer(HeadlessDialogAnswer answer);

using DialogPresenterSeam = PlatformSeam<DialogPresenter>;
template <> DialogPresenter& PlatformSeam<DialogPresenter>::native();

} // namespace mvinternal
