/*
 * Parses a text script of timed input into a list of events sorted by frame and plays it into the
 * platform window and a virtual game pad. loadFile reads the bytes and passes them to loadText,
 * which checks each line and replaces the held events only once the whole text has parsed. deliver
 * then moves a cursor, mNextEvent, through the list: fingers and keys go to the window given, pad
 * events go to GNGameControllers through deliverPadEvent. The pad id in mPad lasts from one
 * deliver call to the next, until a detach event or the destructor gives the pad up.
 */
#include "gannet/platform/GNInputReplay.h"

#include "gannet/input/GNKeypadDelegate.h"
#include "gannet/platform/GNGameControllers.h"
#include "gannet/platform/GNPlatformWindow.h"
#include "gannet/support/GNLog.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace gannet {

namespace {

// Splits at any white space, so tabs, repeated spaces and the carriage return of a CRLF line end
// never become part of a word. A blank line gives an empty list.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream stream(line);
    std::string word;
    while (stream >> word) {
        words.push_back(word);
    }
    return words;
}

// Takes plain digits only: a sign, a space or an empty word is refused, and value is then left
// untouched.
bool parseUnsigned(const std::string& word, uint64_t* value) {
    // 18 digits always fit in 64 bits.
    if (word.empty() || word.size() > 18 ||
        !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    *value = std::strtoull(word.c_str(), nullptr, 10);
    return true;
}

// Skips a leading minus only when something follows it, so "-" alone still fails as a non-digit.
// For "-5" the digits start one character in, the magnitude is 5 and the moved pointer is what
// later marks the result as negative. A leading plus is refused.
bool parseInteger(const std::string& word, intptr_t* value) {
    const char* digits = word.c_str() + (word.size() > 1 && word[0] == '-' ? 1 : 0);
    uint64_t magnitude = 0;
    if (!parseUnsigned(digits, &magnitude)) {
        return false;
    }
    *value = static_cast<intptr_t>(digits == word.c_str() ? static_cast<int64_t>(magnitude)
                                                          : -static_cast<int64_t>(magnitude));
    return true;
}

bool parseCoordinate(const std::string& word, float* value) {
    char* end = nullptr;
    // strtof sets errno only on failure, so a value left from an earlier call would otherwise look
    // like a range error.
    errno = 0;
    const float parsed = std::strtof(word.c_str(), &end);
    // The end pointer must reach the terminator, which refuses "12px". An empty word needs its own
    // test because its end pointer is already there. strtof also accepts "inf" and "nan", hence
    // the finite test.
    if (word.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(parsed)) {
        return false;
    }
    *value = parsed;
    return true;
}

// The order must match GNPadButton: the index found here is stored in the event and later cast to
// that enum. "dpup" is entry 11, the value of DpadUp.
const char* const kPadButtons[] = {"a",         "b",          "x",            "y",             "back",
                                    "guide",     "start",      "leftstick",    "rightstick",    "leftshoulder",
                                    "rightshoulder", "dpup",   "dpdown",       "dpleft",        "dpright"};
// Same rule with GNPadAxis. The two triggers must also stay last, since the range check treats
// every index from LeftTrigger on as a trigger.
const char* const kPadAxes[] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};

// The index of the word in the names, or -1.
template <size_t N> int32_t indexOf(const char* const (&names)[N], const std::string& word) {
    for (size_t i = 0; i < N; ++i) {
        if (word == names[i]) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// "" when the words make a pad event, else the reason.
std::string parsePadEvent(const std::vector<std::string>& words, int32_t* element, int32_t* value) {
    // The words are those of the whole line, so 0 is the frame, 1 is "pad" and 2 is the action. A
    // known action with the wrong number of words falls through to the usage text at the end.
    // Attach and detach leave element and value as the caller set them.
    const std::string action = words.size() > 2 ? words[2] : "";
    if ((action == "attach" || action == "detach") && words.size() == 3) {
        return "";
    }
    if ((action == "down" || action == "up") && words.size() == 4) {
        *element = indexOf(kPadButtons, words[3]);
        return *element < 0 ? "unknown pad button " + gnQuotedExcerpt(words[3]) : "";
    }
    if (action == "axis" && words.size() == 5) {
        *element = indexOf(kPadAxes, words[3]);
        if (*element < 0) {
            return "unknown pad axis " + gnQuotedExcerpt(words[3]);
        }
        intptr_t parsed = 0;
        // Triggers have no negative half. "7 pad axis lefttrigger -5" finds index 4, counts as a
        // trigger and is refused, while "7 pad axis leftx -5" finds index 0 and passes.
        const bool trigger = *element >= static_cast<int32_t>(GNPadAxis::LeftTrigger);
        if (!parseInteger(words[4], &parsed) || parsed > 32767 || parsed < (trigger ? 0 : -32768)) {
            return trigger ? "a trigger's value must be a whole number from 0 to 32767"
                           : "a stick's value must be a whole number from -32768 to 32767";
        }
        *value = static_cast<int32_t>(parsed);
        return "";
    }
    return "expected \"<frame> pad attach|detach\", \"<frame> pad down|up <button>\" or "
           "\"<frame> pad axis <axis> <value>\"";
}

} // namespace

// A script may end without a detach line, so the pad is released here; otherwise it would outlive
// the replay in the process-wide controller system.
GNInputReplay::~GNInputReplay() {
    if (mPad >= 0) {
        GNGameControllers::detachVirtualPad(mPad);
    }
}

bool GNInputReplay::loadFile(const std::string& path, std::string* error) {
    // error may be null when the caller wants only the result.
    auto fail = [error](const std::string& reason) {
        if (error) {
            *error = reason;
        }
        return false;
    };
    // Read as a stream, so that a pipe or a FIFO serves as well as a file; the size is known at the end.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        return fail(std::string("cannot read the file: ") + std::strerror(errno));
    }
    std::string text;
    char block[65536];
    for (;;) {
        const ssize_t count = ::read(descriptor, block, sizeof block);
        // A signal can interrupt the read before any data arrives; that is no failure, so the read
        // is tried again.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            // close may change errno, so the code is saved before the descriptor is closed.
            const int code = errno;
            ::close(descriptor);
            return fail(std::string("cannot read the file: ") + std::strerror(code));
        }
        if (count == 0) {
            break;
        }
        // Tested before appending, so the text never grows past the cap. A file of exactly
        // kMaxFileSize bytes is still accepted.
        if (text.size() + static_cast<size_t>(count) > kMaxFileSize) {
            ::close(descriptor);
            return fail("the file is too large (more than " + std::to_string(kMaxFileSize >> 20) + " MiB)");
        }
        text.append(block, static_cast<size_t>(count));
    }
    ::close(descriptor);
    return loadText(text, error);
}

bool GNInputReplay::loadText(const std::string& text, std::string* error) {
    // Events gather in a local list, so a failure on any line returns with mEvents and the cursor
    // untouched.
    std::vector<Event> events;
    std::istringstream lines(text);
    std::string line;
    // Skipped lines count too, so the number in an error matches what a text editor shows.
    for (int lineNumber = 1; std::getline(lines, line); ++lineNumber) {
        auto fail = [&](const std::string& reason) {
            if (error) {
                *error = "line " + std::to_string(lineNumber) + ": " + reason;
            }
            return false;
        };
        // A NUL would end a word early for the number readers and let what follows it pass unseen.
        if (line.find('\0') != std::string::npos) {
            return fail("a NUL byte in the line");
        }
        const std::vector<std::string> words = splitWords(line);
        // Leading blanks are already gone, so an indented '#' also starts a comment line. A '#'
        // after an event does not: it counts as one more word and fails the length checks.
        if (words.empty() || words[0][0] == '#') {
            continue;
        }
        // Zeroed because each kind fills only its own fields; a key event, for example, keeps id,
        // x and y at 0.
        Event event{};
        if (!parseUnsigned(words[0], &event.frame)) {
            return fail("the frame must be a number from 0 up, not " + gnQuotedExcerpt(words[0]));
        }
        if (words.size() < 2) {
            return fail("an event is missing after the frame");
        }
        const std::string& kind = words[1];
        if (kind == "key") {
            if (words.size() != 3 || (words[2] != "back" && words[2] != "menu")) {
                return fail("expected \"<frame> key back|menu\"");
            }
            event.kind = words[2] == "back" ? Kind::KeyBack : Kind::KeyMenu;
        } else if (kind == "down" || kind == "move" || kind == "up" || kind == "cancel") {
            if (words.size() != 5) {
                return fail("expected \"<frame> " + kind + " <id> <x> <y>\"");
            }
            if (!parseInteger(words[2], &event.id)) {
                return fail("the finger id must be an integer, not " + gnQuotedExcerpt(words[2]));
            }
            if (!parseCoordinate(words[3], &event.x) || !parseCoordinate(words[4], &event.y)) {
                return fail("x and y must be finite numbers");
            }
            event.kind = kind == "down"   ? Kind::Down
                         : kind == "move" ? Kind::Move
                         : kind == "up"   ? Kind::Up
                                          : Kind::Cancel;
        } else if (kind == "pad") {
            const std::string reason = parsePadEvent(words, &event.element, &event.value);
            if (!reason.empty()) {
                return fail(reason);
            }
            const std::string& action = words[2];
            event.kind = action == "attach"   ? Kind::PadAttach
                         : action == "detach" ? Kind::PadDetach
                         : action == "down"   ? Kind::PadDown
                         : action == "up"     ? Kind::PadUp
                                              : Kind::PadAxis;
        } else {
            return fail("unknown event " + gnQuotedExcerpt(kind) + " (down, move, up, cancel, key or pad)");
        }
        events.push_back(event);
    }
    // Lines may be written in any frame order. The sort has to be stable: with a plain sort, a
    // down and an up of the same frame could change places.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& left, const Event& right) { return left.frame < right.frame; });
    mEvents = std::move(events);
    // A new script starts from its first event. A pad attached by the previous script stays
    // attached, since mPad is not touched here.
    mNextEvent = 0;
    return true;
}

// Catches up when frames were skipped: after frame 3, a call with frame 6 hands over the events of
// 4, 5 and 6 in order. The cursor moves past an event before its call goes out, so a nested call
// would not send it twice.
void GNInputReplay::deliver(uint64_t frame, GNPlatformWindow& view) {
    while (mNextEvent < mEvents.size() && mEvents[mNextEvent].frame <= frame) {
        const Event& first = mEvents[mNextEvent];
        // Relies on the order of Kind: PadAttach and everything after it are pad events, so a new
        // kind that is not for the pad belongs before PadAttach.
        if (first.kind >= Kind::PadAttach) {
            ++mNextEvent;
            deliverPadEvent(first);
            continue;
        }
        if (first.kind == Kind::KeyBack || first.kind == Kind::KeyMenu) {
            ++mNextEvent;
            view.keypadKeyClicked(first.kind == Kind::KeyBack ? kTypeBackClicked : kTypeMenuClicked);
            continue;
        }
        GNPlatformTouch touches[GNPlatformWindow::kMaxTouchesPerEvent];
        int count = 0;
        // Gathers neighbours of the same frame and kind into one event. Twelve "down" lines in a
        // row for one frame arrive as a group of 10 and a group of 2; moves of frames 4 and 5 stay
        // two events even when one call delivers both.
        while (mNextEvent < mEvents.size() && count < GNPlatformWindow::kMaxTouchesPerEvent &&
               mEvents[mNextEvent].frame == first.frame && mEvents[mNextEvent].kind == first.kind) {
            const Event& event = mEvents[mNextEvent++];
            touches[count].id = event.id;
            touches[count].x = event.x;
            touches[count].y = event.y;
            ++count;
        }
        switch (first.kind) {
        case Kind::Down:
            view.touchesBegan(touches, count);
            break;
        case Kind::Move:
            view.touchesMoved(touches, count);
            break;
        case Kind::Up:
            view.touchesEnded(touches, count);
            break;
        // Only Cancel can get here, as pad and key events were handled before the touches were
        // gathered.
        default:
            view.touchesCancelled(touches, count);
            break;
        }
    }
}

void GNInputReplay::deliverPadEvent(const Event& event) {
    switch (event.kind) {
    case Kind::PadAttach:
        // A second attach while a pad is held does nothing, so there is at most one replay pad. If
        // the attach fails, mPad stays -1 and a later attach line tries again.
        if (mPad < 0) {
            mPad = GNGameControllers::attachVirtualPad(GNGameControllers::VirtualKind::Gamepad, "Replay Pad");
        }
        break;
    case Kind::PadDetach:
        if (mPad >= 0) {
            GNGameControllers::detachVirtualPad(mPad);
            mPad = -1;
        }
        break;
    case Kind::PadDown:
    case Kind::PadUp:
        // No test of mPad is needed: before an attach it is -1, an unknown pad, for which the call
        // just returns false. The cast is valid because the parser stored an index into
        // kPadButtons.
        GNGameControllers::setVirtualButton(mPad, static_cast<GNPadButton>(event.element), event.kind == Kind::PadDown);
        break;
    // PadAxis is the one kind left here; its value was range-checked when the script was parsed.
    default:
        GNGameControllers::setVirtualAxis(mPad, static_cast<GNPadAxis>(event.element), event.value);
        break;
    }
}

} // namespace gannet
