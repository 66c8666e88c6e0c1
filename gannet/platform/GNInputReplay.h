#pragma once

// Timed touches and keys read from a text file and fed to the platform view as if the window system had
// sent them; tests use it to play the game. One event per line; blank lines and lines starting with '#'
// are skipped:
//
//   <frame> down|move|up|cancel <id> <x> <y>    a finger: any integer id, x and y in pixels of the
//                                               surface with the origin at the top left
//   <frame> key back|menu                       the back or the menu key
//   <frame> pad attach|detach                   the replay's game pad (a virtual one, with sticks and
//                                               triggers) comes or goes
//   <frame> pad down|up <button>                a pad button: a, b, x, y, back, guide, start, leftstick,
//                                               rightstick, leftshoulder, rightshoulder, dpup, dpdown,
//                                               dpleft, dpright
//   <frame> pad axis <axis> <value>             a pad axis: leftx, lefty, rightx, righty (-32768 to 32767,
//                                               down positive) or lefttrigger, righttrigger (0 to 32767)
//
// Frames count from 0: the events of frame F reach the view just before the F-th frame runs. Lines keep
// their order within a frame, and consecutive finger lines of one frame and kind make one touch event
// (at most 10 fingers each). Pad lines before an attach, or after a detach, do nothing; the pad goes with
// the replay.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gannet {

class GNPlatformWindow;

class GNInputReplay {
public:
    GNInputReplay() = default;
    ~GNInputReplay();
    GNInputReplay(const GNInputReplay&) = delete;
    GNInputReplay& operator=(const GNInputReplay&) = delete;

    // Files larger than this are refused rather than read into memory; pipes and FIFOs are read as streams
    // under the same cap.
    static constexpr size_t kMaxFileSize = 16u * 1024u * 1024u;

    // False, with the reason (and the line number) in error, for a missing or malformed file and for a line
    // that holds a NUL byte; the events already held are then kept. The reason does not repeat the path; a
    // word of the file it shows goes through gnQuotedExcerpt.
    bool loadFile(const std::string& path, std::string* error);
    bool loadText(const std::string& text, std::string* error);

    // Hands the events of every frame up to and including this one that were not handed over yet.
    void deliver(uint64_t frame, GNPlatformWindow& view);

    size_t getEventCount() const { return mEvents.size(); }
    bool isFinished() const { return mNextEvent >= mEvents.size(); }

private:
    enum class Kind { Down, Move, Up, Cancel, KeyBack, KeyMenu, PadAttach, PadDetach, PadDown, PadUp, PadAxis };
    struct Event {
        uint64_t frame;
        Kind kind;
        intptr_t id;
        float x;
        float y;
        // The pad's button or axis, and the axis value.
        int32_t element;
        int32_t value;
    };

    void deliverPadEvent(const Event& event);

    std::vector<Event> mEvents;
    size_t mNextEvent = 0;
    // The attached virtual pad, -1 when there is none.
    int32_t mPad = -1;
};

} // namespace gannet
