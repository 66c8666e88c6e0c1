/*
 * Feeds small scripts of touches, keys and pad actions to a replay and checks what arrives at the
 * far end. A delivered touch goes from the replay through the platform window to the shared view
 * and ends as an event in the fixture's recorder, while keys go to the director's keypad
 * dispatcher and pad lines to a virtual pad. Loading and delivering are separate: loading parses
 * the whole text and reports the first bad line, and delivering plays what was loaded up to a
 * given frame. Pad changes reach the listener only at the poll that follows a delivery. Tests that
 * only parse need no window.
 */
#include "gannet/platform/GNInputReplay.h"
#include "gannet/base/GNDirector.h"
#include "gannet/input/GNKeypadDispatcher.h"
#include "gannet/platform/GNEGLView.h"
#include "gannet/platform/GNGameControllers.h"
#include "gannet/platform/GNPlatformWindow.h"
#include "support/GLTestContext.h"
#include "support/PlatformInputRecorders.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace gannet;

namespace {

class InputReplayTest : public testing::Test {
protected:
    void SetUp() override {
        mWindow = &kmtest::GLTestContext::current();
        GNEGLView::purgeSharedOpenGLView();
        // The reset is a static call, apart from any view object, so finger ids left by an earlier
        // test are cleared here as well as the view itself.
        GNEGLViewProtocol::resetTouches();
        GNEGLView::sharedOpenGLView()->setTouchDelegate(&mTouches);
    }
    void TearDown() override {
        // The recorder is a member of the fixture and dies after this method, so the view must
        // drop its pointer first.
        GNEGLView::sharedOpenGLView()->setTouchDelegate(nullptr);
        GNEGLViewProtocol::resetTouches();
        GNEGLView::purgeSharedOpenGLView();
    }

    // Gives each event as its phase letter and its number of fingers, so two fingers put down
    // together read "b2 ". The phase is a char joined to a std::string, which makes text and not a
    // sum. Ids and positions are not shown and have to be checked apart.
    std::string phasesAndSizes() const {
        std::string result;
        for (const auto& event : mTouches.events) {
            result += event.phase + std::to_string(event.ids.size()) + " ";
        }
        return result;
    }

    GNPlatformWindow* mWindow = nullptr;
    kmtest::TouchRecorder mTouches;
};

} // namespace

// The script is out of order on purpose: frame 1 stands after frame 3 and must still be played
// before frame 2. It also mixes in a comment, an empty line, leading blanks, a tab and a carriage
// return, none of which may count as an event or spoil one.
TEST_F(InputReplayTest, EventsReachTheViewJustBeforeTheirFrame) {
    GNInputReplay replay;
    std::string error;
    ASSERT_TRUE(replay.loadText("# two fingers, one of them moves\n"
                                "0 down 1 10 20\n"
                                "0 down 2 30.5 40\n"
                                "\n"
                                "   2\tmove 2 31 41\r\n"
                                "3 up 1 10 20\n"
                                "3 up 2 31 41\n"
                                "1 down 9 0 0\n"
                                "1 cancel 9 0 0\n",
                                &error))
        << error;
    EXPECT_EQ(replay.getEventCount(), 7u);
    replay.deliver(0, *mWindow);
    // Two "down" lines of the same frame become one event with two fingers, not two events.
    EXPECT_EQ(phasesAndSizes(), "b2 ");
    ASSERT_EQ(mTouches.events[0].points.size(), 2u);
    EXPECT_TRUE(mTouches.events[0].points[1].equals(GNPoint(30.5f, 40.0f)));
    // Frame 0 was already played, so asking for it again adds nothing. The next call jumps to
    // frame 2 and has to catch up on frame 1 first: finger 9 gives "b1 c1", as different phases
    // are not merged, and then the move gives "m1".
    replay.deliver(0, *mWindow);
    replay.deliver(2, *mWindow);
    EXPECT_EQ(phasesAndSizes(), "b2 b1 c1 m1 ");
    EXPECT_FALSE(replay.isFinished());
    // A frame far past the last line plays all that is left, here the two "up" lines of frame 3 as
    // one "e2".
    replay.deliver(100, *mWindow);
    EXPECT_EQ(phasesAndSizes(), "b2 b1 c1 m1 e2 ");
    EXPECT_TRUE(replay.isFinished());
}

// The window hands on at most ten touches of one call, so the replay has to split a larger group
// itself: twelve fingers come out as ten and then two, with none lost.
TEST_F(InputReplayTest, MoreThanTenFingersOfOneFrameMakeSeveralEvents) {
    std::string text;
    for (int finger = 0; finger < 12; ++finger) {
        text += "4 down " + std::to_string(finger) + " 1 1\n";
    }
    GNInputReplay replay;
    ASSERT_TRUE(replay.loadText(text, nullptr));
    replay.deliver(4, *mWindow);
    EXPECT_EQ(phasesAndSizes(), "b10 b2 ");
}

TEST_F(InputReplayTest, KeysGoToTheKeypadDispatcher) {
    auto* keypad = new kmtest::KeypadRecorder();
    GNKeypadDispatcher* dispatcher = GNDirector::sharedDirector()->getKeypadDispatcher();
    dispatcher->addDelegate(keypad);
    GNInputReplay replay;
    ASSERT_TRUE(replay.loadText("0 key back\n1 key menu\n1 key back\n", nullptr));
    // Only the key of frame 0 may arrive now. The two of frame 1 follow in the order of their
    // lines, giving "m" and then "b".
    replay.deliver(0, *mWindow);
    EXPECT_EQ(keypad->keys, "b");
    replay.deliver(1, *mWindow);
    EXPECT_EQ(keypad->keys, "bmb");
    // The dispatcher lets go of the recorder before the test gives up its own reference from new.
    dispatcher->removeDelegate(keypad);
    keypad->release();
}

// Each bad text must fail with the number of its line and the part that is wrong. Numbers have to
// fit their type and use up their word: twenty nines overflow even 64 bits, 1e99 is beyond a
// float, and "2px" has letters left over. Sticks take -32768 to 32767, so both 32768 and -32769
// are refused, and triggers take no negative value or fraction.
TEST(GNInputReplayTest, MalformedLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        const char* text;
        const char* errorPart;
    } cases[] = {
        {"0 down 1 2 3\nx down 1 2 3\n", "line 2: the frame"},
        {"-1 down 1 2 3\n", "line 1: the frame"},
        {"99999999999999999999 down 1 2 3\n", "line 1: the frame"},
        {"5\n", "line 1: an event is missing"},
        {"5 jump 1 2 3\n", "line 1: unknown event \"jump\""},
        {"5 down 1 2\n", "line 1: expected"},
        {"5 down 1 2 3 4\n", "line 1: expected"},
        {"5 down one 2 3\n", "line 1: the finger id"},
        {"5 down - 2 3\n", "line 1: the finger id"},
        {"5 down 1 nan 3\n", "line 1: x and y"},
        {"5 down 1 2 inf\n", "line 1: x and y"},
        {"5 down 1 2 1e99\n", "line 1: x and y"},
        {"5 down 1 2px 3\n", "line 1: x and y"},
        {"5 key\n", "line 1: expected"},
        {"5 key home\n", "line 1: expected"},
        {"5 key back now\n", "line 1: expected"},
        {"5 pad\n", "line 1: expected \"<frame> pad attach|detach\""},
        {"5 pad attach now\n", "line 1: expected"},
        {"5 pad down\n", "line 1: expected"},
        {"5 pad down z\n", "line 1: unknown pad button \"z\""},
        {"5 pad up A\n", "line 1: unknown pad button"},
        {"5 pad axis leftx\n", "line 1: expected"},
        {"5 pad axis wheel 3\n", "line 1: unknown pad axis \"wheel\""},
        {"5 pad axis leftx 32768\n", "line 1: a stick's value"},
        {"5 pad axis lefty -32769\n", "line 1: a stick's value"},
        {"5 pad axis lefttrigger -1\n", "line 1: a trigger's value"},
        {"5 pad axis righttrigger 1.5\n", "line 1: a trigger's value"},
    };
    for (const Case& c : cases) {
        GNInputReplay replay;
        // One good event is loaded first, to show that a failed load does not empty the replay.
        ASSERT_TRUE(replay.loadText("0 down 1 1 1\n", nullptr));
        std::string error;
        EXPECT_FALSE(replay.loadText(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.text << " -> " << error;
        // The events held before stay.
        EXPECT_EQ(replay.getEventCount(), 1u);
    }
}

TEST(GNInputReplayTest, ReadsAFileAndRefusesMissingOrHugeOnes) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs that go on at the same time out of each other's
    // folder.
    const fs::path folder = fs::temp_directory_path() / ("replay-test-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path path = folder / "play.txt";
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before it is read back.
    std::ofstream(path) << "0 down 1 2 3\n-5 up 1 2 3\n";

    GNInputReplay replay;
    std::string error;
    EXPECT_FALSE(replay.loadFile(path.string(), &error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    std::ofstream(path) << "0 down 1 2 3\n5 up 1 2 3\n";
    EXPECT_TRUE(replay.loadFile(path.string(), &error)) << error;
    EXPECT_EQ(replay.getEventCount(), 2u);

    EXPECT_FALSE(replay.loadFile((folder / "missing.txt").string(), &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);

    // Growing the file by resizing fills it with NUL bytes. The message must still be about the
    // size, so the cap has to be applied before the lines are parsed.
    fs::resize_file(path, GNInputReplay::kMaxFileSize + 1);
    EXPECT_FALSE(replay.loadFile(path.string(), &error));
    EXPECT_NE(error.find("too large"), std::string::npos);
    // The two events are from the last good load; neither the missing file nor the huge one
    // touched them.
    EXPECT_EQ(replay.getEventCount(), 2u);
    fs::remove_all(folder);
}

// The lengths are given by hand because a string built from a plain literal would end at its first
// NUL. In the first case 13 bytes of the good line and 18 of the bad one make 31.
TEST(GNInputReplayTest, ANulByteInALineIsRefusedWithItsLineNumber) {
    // A NUL would cut a word short for the number readers, and what follows it would pass unseen.
    const std::string cases[] = {
        std::string("0 down 1 2 3\n5 down 1\0junk 2 3\n", 31),
        std::string("0 down 1 2 3\n5 down 1 2 3\0x\n", 28),
        std::string("0 down 1 2 3\n5 key back\0\n", 25),
    };
    for (const std::string& text : cases) {
        GNInputReplay replay;
        std::string error;
        EXPECT_FALSE(replay.loadText(text, &error));
        EXPECT_EQ(error, "line 2: a NUL byte in the line");
    }
}

// A pipe has no size to ask for beforehand, so the cap must be kept while reading. The second text
// is just one byte over it.
TEST(GNInputReplayTest, PipesAreReadAsStreamsUnderTheSameCap) {
    struct Case {
        std::string text;
        bool read;
    };
    const Case cases[] = {
        {"0 down 1 2 3\n5 up 1 2 3\n", true},
        {std::string(GNInputReplay::kMaxFileSize + 1, '#'), false},
    };
    for (const Case& c : cases) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        // Writing needs a thread of its own: a pipe holds only a limited amount, and a large write
        // would block before the reader had started. Closing the write end is what gives the
        // reader its end of file.
        std::thread writer([&c, &ends] {
            size_t written = 0;
            while (written < c.text.size()) {
                const ssize_t count = ::write(ends[1], c.text.data() + written, c.text.size() - written);
                if (count <= 0) {
                    break;
                }
                written += static_cast<size_t>(count);
            }
            ::close(ends[1]);
        });
        GNInputReplay replay;
        std::string error;
        EXPECT_EQ(replay.loadFile("/dev/fd/" + std::to_string(ends[0]), &error), c.read) << error;
        // The join comes before the read end is closed, so the writer never loses its reader, and
        // before the loop moves on, since the thread holds references to this round's variables.
        writer.join();
        ::close(ends[0]);
        if (c.read) {
            EXPECT_EQ(replay.getEventCount(), 2u);
        } else {
            EXPECT_NE(error.find("too large"), std::string::npos) << error;
        }
    }
}

// Words quoted in an error come from the file and may hold anything. A word is cut after 200
// characters and ends in an ellipsis, and control bytes are written as \x1b, \x07 or \x9b, so that
// they cannot steer a terminal. The whole message stays within 300 bytes even for a word of 100000
// digits.
TEST(GNInputReplayTest, WordsOfTheFileAreShownBoundedAndEscaped) {
    struct Case {
        std::string text;
        std::string shown;
    } cases[] = {
        {std::string(100000, '9') + " down 1 2 3\n", "not \"" + std::string(200, '9') + "\xe2\x80\xa6\""},
        {"5 \x1b]0;title\x07 1 2 3\n", "unknown event \"\\x1b]0;title\\x07\""},
        {"5 down \x9b"
         "31m 2 3\n",
         "not \"\\x9b"
         "31m\""},
    };
    for (const Case& c : cases) {
        GNInputReplay replay;
        std::string error;
        EXPECT_FALSE(replay.loadText(c.text, &error));
        EXPECT_NE(error.find(c.shown), std::string::npos) << error.substr(0, 300);
        EXPECT_LE(error.size(), 300u);
    }
}

namespace {

// "attached 3", "button 3 0 1", "axis 3 1 -32768", "detached 3".
class PadRecorder : public GNGameControllerListener {
public:
    void onPadAttached(int32_t pad) override { lines.push_back("attached " + std::to_string(pad)); }
    void onPadDetached(int32_t pad) override { lines.push_back("detached " + std::to_string(pad)); }
    // The enum is written as its number and the bool as 1 or 0, so pressing Start reads "button
    // <pad> 6 1".
    void onPadButton(int32_t pad, GNPadButton button, bool pressed) override {
        lines.push_back("button " + std::to_string(pad) + " " + std::to_string(static_cast<int>(button)) + " " +
                        std::to_string(pressed));
    }
    void onPadAxis(int32_t pad, GNPadAxis axis, int32_t value) override {
        lines.push_back("axis " + std::to_string(pad) + " " + std::to_string(static_cast<int>(axis)) + " " +
                        std::to_string(value));
    }
    std::vector<std::string> lines;
};

} // namespace

TEST_F(InputReplayTest, PadLinesDriveAVirtualPadThatGoesWithTheReplay) {
    ASSERT_TRUE(GNGameControllers::start());
    PadRecorder pads;
    GNGameControllers::setListener(&pads);
    // This poll takes in whatever pads are already connected, and clearing the lines leaves only
    // those the replay causes.
    GNGameControllers::poll();
    pads.lines.clear();
    int32_t pad = -1;
    {
        GNInputReplay replay;
        std::string error;
        ASSERT_TRUE(replay.loadText("0 pad down a\n1 pad attach\n2 pad down start\n2 pad axis lefty -32768\n"
                                    "3 pad up start\n",
                                    &error))
            << error;
        // The button of frame 0 comes before any pad is attached, so it is dropped and not kept
        // for later.
        replay.deliver(0, *mWindow);
        GNGameControllers::poll();
        EXPECT_TRUE(pads.lines.empty()) << "no pad yet";
        // Plays frame 1 and frame 2 together: the pad is attached, and its button and stick change
        // before the same poll.
        replay.deliver(2, *mWindow);
        GNGameControllers::poll();
        ASSERT_EQ(GNGameControllers::getVirtualPads().size(), 1u);
        pad = GNGameControllers::getVirtualPads().front();
        EXPECT_TRUE(GNGameControllers::isButtonPressed(pad, GNPadButton::Start));
        EXPECT_EQ(GNGameControllers::getAxis(pad, GNPadAxis::LeftY), -32768);
        const std::string id = std::to_string(pad);
        // The axis is reported before the button although the script names the button first: the
        // order is that of the poll, not of the lines.
        EXPECT_EQ(pads.lines, std::vector<std::string>({"attached " + id, "axis " + id + " 1 -32768",
                                                         "button " + id + " 6 1"}));
        pads.lines.clear();
    }
    // The replay is gone and took its pad along. Frame 3 was never played, so Start was still
    // held, and its release has to be told before the detach.
    GNGameControllers::poll();
    EXPECT_TRUE(GNGameControllers::getVirtualPads().empty());
    ASSERT_FALSE(pads.lines.empty());
    EXPECT_EQ(pads.lines.back(), "detached " + std::to_string(pad)) << "after its releases";
    // The recorder is a local variable, so the listener must be cleared before the test returns.
    GNGameControllers::setListener(nullptr);
}
