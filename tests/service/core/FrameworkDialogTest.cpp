/*
 * Checks system dialogs from the facade's texts and callbacks down to the platform's button
 * numbers. In the fixture a recording presenter replaces the real one, the dialog callbacks append
 * to a shared log, and draining the main thread queue is what shows alerts and delivers answers.
 * An answer travels as a list of texts in which "1" means the default button and "0" the cancel
 * button. The two plain tests at the end cover the step from button number to answer text, and the
 * presenter used when there is no window.
 */
#include "service/core/Framework.h"

#include "service/bridge/LambdaReceiver.h"
#include "service/l10n/Language.h"
#include "service/platform/DialogDelegatePlatform.h"
#include "service/platform/NativeMessageHandlerPlatform.h"
#include "support/LogCapture.h"
#include "support/ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using mvinternal::AlertDescription;
using mvinternal::DialogDelegatePlatform;
using mvinternal::DialogPresenter;
using mvinternal::DialogPresenterSeam;
using mvinternal::HeadlessDialogAnswer;
using mvinternal::LambdaReceiver;
using mvutil::Framework;

namespace {

class FrameworkDialogTest : public kmtest::ServiceLibraryTest {
protected:
    Framework::DialogButtonCallback logs(const std::string& entry) {
        return [this, entry] { log.push_back(entry); };
    }

    kmtest::RecordingDialogPresenter presenter;
    // Holds the address of presenter, so it is declared after it and is destroyed first, before
    // the presenter goes.
    kmtest::ScopedSeam<DialogPresenter> seam{&presenter};
    std::vector<std::string> log;
};

} // namespace

TEST_F(FrameworkDialogTest, AnswerOneCallsOkZeroOrNoNumberCallsCancelAnythingElseNothing) {
    struct Case {
        std::vector<std::string> answer;
        std::vector<std::string> called;
    };
    const Case cases[] = {
        {{"1"}, {"ok"}},
        {{"0"}, {"cancel"}},
        {{"x"}, {"cancel"}},
        {{"2"}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        log.clear();
        // The facade's callback takes the next id.
        const int32_t before = LambdaReceiver::sharedInstance()->registerCallback(nullptr, true);
        // Registering serves to learn the current id, and the id is not handed out again after
        // this. If the probe got 10, the dialog's callback gets 11, hence before + 1 below.
        LambdaReceiver::sharedInstance()->unregisterCallback(before);
        Framework::displaySystemDialog("Title", "Message", "OK", logs("ok"), "Cancel", logs("cancel"));
        mvinternal::NativeMessageHandlerPlatform::fireNativeCallback(
            LambdaReceiver::sharedInstance()->getReceiverId(), before + 1, "", c.answer);
        EXPECT_TRUE(log.empty()) << "answered inside the call";
        drainQueue();
        EXPECT_EQ(log, c.called) << (c.answer.empty() ? "(no argument)" : c.answer[0]);
    }
}

TEST_F(FrameworkDialogTest, ButtonsFollowTheTextsAndOnlyTheDefaultButtonAnswersOne) {
    struct Case {
        const char* okText;
        const char* cancelText;
        // The alert's buttons; no alert when the first is empty.
        const char* button0;
        const char* button1;
        // What each button press calls.
        std::vector<std::string> pressing0;
        std::vector<std::string> pressing1;
    };
    // A lone button takes position 0 whatever its meaning. With both texts button 0 is cancel and
    // button 1 is OK, but with "OK" alone button 0 is OK, so pressing 0 must call "ok" there.
    const Case cases[] = {
        {"OK", "Cancel", "Cancel", "OK", {"cancel"}, {"ok"}},
        {"OK", "", "OK", "", {"ok"}, {}},
        {"", "Cancel", "Cancel", "", {"cancel"}, {}},
        {"", "", "", "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.okText) + "/" + c.cancelText);
        // The checks below index alerts 0 and 1 and expect exactly two, so the records of the
        // previous case have to go.
        presenter.alerts.clear();
        presenter.buttons.clear();
        // Two alerts: button 0 is pressed on the first, button 1 on the second (each answers once).
        for (int shown = 0; shown < 2; ++shown) {
            Framework::displaySystemDialog("Title", "Message", c.okText, logs("ok"), c.cancelText,
                                           logs("cancel"));
        }
        EXPECT_TRUE(presenter.alerts.empty()) << "shown inside the call";
        drainQueue();
        // Without any text there is nothing to press, and the checks on alerts[0] would read past
        // the end.
        if (*c.button0 == '\0') {
            EXPECT_TRUE(presenter.alerts.empty());
            continue;
        }
        ASSERT_EQ(presenter.alerts.size(), 2u);
        EXPECT_EQ(presenter.alerts[0].title, "Title");
        EXPECT_EQ(presenter.alerts[0].message, "Message");
        EXPECT_EQ(presenter.alerts[0].cancelButton, c.button0);
        EXPECT_EQ(presenter.alerts[0].otherButton, c.button1);
        for (int button : {0, 1}) {
            log.clear();
            // Button 1 is pressed only where it exists; otherwise the log stays empty, which is
            // what pressing1 holds for those cases.
            if (button == 0 || *c.button1 != '\0') {
                presenter.press(button, button);
            }
            drainQueue();
            EXPECT_EQ(log, button == 0 ? c.pressing0 : c.pressing1) << "button " << button;
        }
    }
}

TEST_F(FrameworkDialogTest, TitleAndMessageShowOneLocalisedOkButtonThatAnswersNobody) {
    mvutil::Language::addEntry("T_INFO_OK", "Alright");
    Framework::displaySystemDialog("Title", "Message");
    drainQueue();
    ASSERT_EQ(presenter.alerts.size(), 1u);
    EXPECT_EQ(presenter.alerts[0].cancelButton, "Alright");
    EXPECT_EQ(presenter.alerts[0].otherButton, "");
    // The recorded button callback is empty: with no callbacks given, there is nobody for a press
    // to report to.
    EXPECT_FALSE(presenter.buttons[0]);
}

TEST(DialogDelegatePlatformTest, AnswerDependsOnWhichButtonsExist) {
    struct Case {
        bool hasDefault;
        bool hasCancel;
        int pressed;
        std::vector<std::string> answer;
    };
    // The same button 0 gives "0" when a cancel button exists and "1" when the default button
    // stands alone. With neither, the answer has no argument at all, the case in which the first
    // test expects no callback.
    const Case cases[] = {
        {true, true, 0, {"0"}}, {true, true, 1, {"1"}}, {true, false, 0, {"1"}},
        {false, true, 0, {"0"}}, {false, false, 0, {}},
    };
    for (const Case& c : cases) {
        const DialogDelegatePlatform delegate(7, 9, c.hasDefault, c.hasCancel);
        EXPECT_EQ(delegate.answerFor(c.pressed), c.answer)
            << c.hasDefault << c.hasCancel << " pressing " << c.pressed;
    }
}

TEST(HeadlessDialogTest, WithoutAWindowTheAlertIsLoggedAndAnsweredByTheRule) {
    struct Case {
        HeadlessDialogAnswer rule;
        const char* otherButton;
        int expected;
    };
    // A rule that asks for the other button falls back to button 0 when that button has no text.
    const Case cases[] = {
        {HeadlessDialogAnswer::PressCancelButton, "Yes", 0},
        {HeadlessDialogAnswer::PressOtherButton, "Yes", 1},
        {HeadlessDialogAnswer::PressOtherButton, "", 0},
        {HeadlessDialogAnswer::NoAnswer, "Yes", -1},
    };
    for (const Case& c : cases) {
        mvinternal::setHeadlessDialogAnswer(c.rule);
        // No button has the number -1, so it still stands after the call if the presenter never
        // answered, as the NoAnswer case expects.
        int pressed = -1;
        kmtest::LogCapture capture;
        DialogPresenterSeam::get().present(AlertDescription{"Rate", "Like it?", "Later", c.otherButton},
                                           [&pressed](int button) { pressed = button; });
        EXPECT_NE(capture.take().find("Dialog: Rate: Like it? [Later]"), std::string::npos);
        // There is no queue to drain here: the headless presenter answers before present returns.
        EXPECT_EQ(pressed, c.expected);
    }
    // The rule is global to the process, and the loop ends on NoAnswer; left like that, later
    // dialogs in the same run would go unanswered.
    mvinternal::setHeadlessDialogAnswer(HeadlessDialogAnswer::PressCancelButton);
}
