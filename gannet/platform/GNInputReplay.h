#pragma once

// Timed touches and keys read from a text file and fed to the platform view as if the window system had
// sent them; tests use it to play the game. One event per line; blank lines and lines starting with '#'
// are skipped:
//
//   <frame> down|move|up|cancel <id> <x> <y>    a finger: any integer id, x and y in pixels of the
//                                               surface with the origin at the top left
//   <frame> key back|menu                       the back or the menu key
//
// Frames count from 0: the events of frame F reach the view just before the F-th frame runs. Lines keep
// their order within a frame, and consecutive finger lines of one frame and kind make one touch event
// (at most 10 fingers each).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gannet {

class GNPlatformWindow;

class GNInputReplay {
public:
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
    enum class Kind { Down, Move, Up, Cancel, KeyBack, KeyMenu };
    struct Event {
        uint64_t frame;
        Kind kind;
        intptr_t id;
        float x;
        float y;
    };

    std::vector<Event> mEvents;
    size_t mNextEvent = 0;
};

} // namespace gannet
