/*
 * Exercises the shared dispatcher that hands the keyboard to one delegate at a time. Recording
 * delegates answer its questions from flags and write the notifications they get into one common
 * log, so a test can check who was called and in which order. A delegate is known to the
 * dispatcher from construction and forgotten on destruction. Typed text goes to the current
 * holder, while keyboard notices go to all registered delegates. The dispatcher outlives each
 * test, so the fixture first clears away any holder.
 */
#include "gannet/text_input/GNIMEDispatcher.h"

#include "gannet/text_input/GNIMEDelegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gannet;

namespace {

// Agrees or refuses as told and writes every call into a shared log, prefixed with its name.
class RecordingDelegate : public GNIMEDelegate {
public:
    // The log is borrowed and has to outlive the delegate. In the tests it belongs to the fixture,
    // while the delegates are locals of the test body.
    RecordingDelegate(std::vector<std::string>* log, std::string name) : mLog(log), mName(std::move(name)) {}

    // The two questions are answered without being logged, so the expected logs list notifications
    // only.
    bool canAttachWithIME() override { return canAttach; }
    bool canDetachWithIME() override { return canDetach; }
    void didAttachWithIME() override { record("didAttach"); }
    void didDetachWithIME() override { record("didDetach"); }
    // The text comes with a length and may be longer than it, so only that many bytes are
    // recorded.
    void insertText(const char* text, int length) override { record("insert " + std::string(text, length)); }
    void deleteBackward() override { record("delete"); }
    const char* getContentText() override { return content; }
    void keyboardWillShow(GNKeyboardNotificationInfo&) override { record("willShow"); }
    void keyboardDidShow(GNKeyboardNotificationInfo&) override { record("didShow"); }
    void keyboardWillHide(GNKeyboardNotificationInfo&) override { record("willHide"); }
    // The duration is logged to show that the caller's info reaches the delegate; 0.25 is written
    // as 0.250000.
    void keyboardDidHide(GNKeyboardNotificationInfo& info) override { record("didHide " + std::to_string(info.duration)); }

    bool canAttach = true;
    bool canDetach = true;
    const char* content = nullptr;

private:
    void record(const std::string& call) { mLog->push_back(mName + ":" + call); }
    std::vector<std::string>* mLog;
    std::string mName;
};

class GNIMEDispatcherTest : public testing::Test {
protected:
    void SetUp() override {
        // A keyboard holder left by an earlier test would take part in the attachments here.
        if (GNIMEDelegate* holder = dispatcher()->delegateWithIME()) {
            dispatcher()->detachDelegateWithIME(holder);
        }
        // A holder may refuse to detach, and then the test must stop here.
        ASSERT_EQ(dispatcher()->delegateWithIME(), nullptr);
    }
    static GNIMEDispatcher* dispatcher() { return GNIMEDispatcher::sharedDispatcher(); }
    // The log without the calls of delegates other tests left behind.
    std::vector<std::string> take() {
        std::vector<std::string> calls;
        for (const std::string& call : log) {
            if (call[0] == 'A' || call[0] == 'B') {
                calls.push_back(call);
            }
        }
        log.clear();
        return calls;
    }

    std::vector<std::string> log;
};

} // namespace

TEST_F(GNIMEDispatcherTest, KeyboardGoesToOneDelegateThatAgrees) {
    RecordingDelegate a(&log, "A");
    RecordingDelegate b(&log, "B");

    EXPECT_FALSE(dispatcher()->attachDelegateWithIME(nullptr));
    a.canAttach = false;
    EXPECT_FALSE(a.attachWithIME());
    a.canAttach = true;
    EXPECT_TRUE(a.attachWithIME());
    EXPECT_EQ(dispatcher()->delegateWithIME(), &a);
    // Only the successful attach shows up; the refused one before it notified nobody.
    EXPECT_EQ(take(), (std::vector<std::string>{"A:didAttach"}));

    // The holder must agree to go, then the newcomer to come.
    a.canDetach = false;
    EXPECT_FALSE(b.attachWithIME());
    a.canDetach = true;
    b.canAttach = false;
    EXPECT_FALSE(b.attachWithIME());
    EXPECT_EQ(dispatcher()->delegateWithIME(), &a);
    b.canAttach = true;
    EXPECT_TRUE(b.attachWithIME());
    // The old holder hears that it lost the keyboard before the new one hears that it got it. The
    // two refused attempts above left no entries.
    EXPECT_EQ(take(), (std::vector<std::string>{"A:didDetach", "B:didAttach"}));

    EXPECT_FALSE(a.detachWithIME()) << "only the holder detaches";
    b.canDetach = false;
    EXPECT_FALSE(b.detachWithIME());
    b.canDetach = true;
    EXPECT_TRUE(b.detachWithIME());
    EXPECT_EQ(dispatcher()->delegateWithIME(), nullptr);
    EXPECT_EQ(take(), (std::vector<std::string>{"B:didDetach"}));
}

TEST_F(GNIMEDispatcherTest, TextReachesOnlyTheHolder) {
    RecordingDelegate a(&log, "A");
    RecordingDelegate b(&log, "B");
    // With no holder, text and deletes are dropped, and the content reads as an empty string
    // instead of null.
    dispatcher()->dispatchInsertText("lost", 4);
    dispatcher()->dispatchDeleteBackward();
    EXPECT_STREQ(dispatcher()->getContentText(), "");

    ASSERT_TRUE(a.attachWithIME());
    take();
    // The length decides, not the terminator: 2 bytes of "ahoy" arrive as "ah". A zero length or a
    // null text does not reach the delegate at all.
    dispatcher()->dispatchInsertText("ahoy", 2);
    dispatcher()->dispatchInsertText("x", 0);
    dispatcher()->dispatchInsertText(nullptr, 3);
    dispatcher()->dispatchDeleteBackward();
    EXPECT_EQ(take(), (std::vector<std::string>{"A:insert ah", "A:delete"}));
    // The holder returns null here, which the dispatcher turns into an empty string.
    EXPECT_STREQ(dispatcher()->getContentText(), "");
    a.content = "typed";
    EXPECT_STREQ(dispatcher()->getContentText(), "typed");
}

TEST_F(GNIMEDispatcherTest, RemovingTheHolderCallsNothingAndUnregisteredDelegatesAreRefused) {
    RecordingDelegate a(&log, "A");
    ASSERT_TRUE(a.attachWithIME());
    take();
    // Removal takes the keyboard away without asking canDetachWithIME or sending a notification.
    // Afterwards the delegate has to be added again before it can attach.
    dispatcher()->removeDelegate(&a);
    EXPECT_EQ(dispatcher()->delegateWithIME(), nullptr);
    EXPECT_TRUE(take().empty()) << "no didDetachWithIME";
    EXPECT_FALSE(a.attachWithIME());

    dispatcher()->addDelegate(&a);
    // A second add of the same delegate must not disturb the attach that follows.
    dispatcher()->addDelegate(&a);
    EXPECT_TRUE(a.attachWithIME());
    {
        RecordingDelegate b(&log, "B");
        // B takes the keyboard from A, then is destroyed while still holding it.
        ASSERT_TRUE(b.attachWithIME());
    }
    // B is gone with the keyboard; A can take it again without being asked to leave twice.
    EXPECT_EQ(dispatcher()->delegateWithIME(), nullptr);
    EXPECT_TRUE(a.attachWithIME());
    // A is a local, so it gives up the keyboard before it goes out of scope.
    dispatcher()->detachDelegateWithIME(&a);
}

TEST_F(GNIMEDispatcherTest, KeyboardNoticesReachEveryDelegateNewestFirst) {
    RecordingDelegate a(&log, "A");
    RecordingDelegate b(&log, "B");
    ASSERT_TRUE(a.attachWithIME());
    take();
    GNKeyboardNotificationInfo info;
    info.duration = 0.25f;
    dispatcher()->dispatchKeyboardWillShow(info);
    dispatcher()->dispatchKeyboardDidShow(info);
    dispatcher()->dispatchKeyboardWillHide(info);
    dispatcher()->dispatchKeyboardDidHide(info);
    // B was constructed last and so comes first in every pair, although A holds the keyboard.
    EXPECT_EQ(take(), (std::vector<std::string>{"B:willShow", "A:willShow", "B:didShow", "A:didShow",
                                                "B:willHide", "A:willHide", "B:didHide 0.250000",
                                                "A:didHide 0.250000"}));
    dispatcher()->detachDelegateWithIME(&a);
}
