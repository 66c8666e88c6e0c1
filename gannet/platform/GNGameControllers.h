#pragma once

// The platform's game controllers: pads that come and go, their button and axis changes, and live reads
// of their state. Pads are named by an id that stays the same while the pad is attached. The system
// starts on the first start call; from then on the changes are gathered whoever drains the platform's
// event queue, and poll hands them to the listener in the order they happened. Pads the system cannot
// read as game controllers (flight sticks, wheels without a mapping) never appear. Virtual pads stand in
// for real ones in tests and input replays. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace gannet {

// The elements of a game pad, by position: A is the lower face button, Y the upper one.
enum class GNPadButton : int32_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count,
};

// Sticks read -32768 to 32767, their vertical axes counting down as positive; triggers 0 to 32767.
enum class GNPadAxis : int32_t {
    LeftX,
    LeftY,
    RightX,
    RightY,
    LeftTrigger,
    RightTrigger,
    Count,
};

class GNGameControllerListener {
public:
    virtual ~GNGameControllerListener() = default;
    virtual void onPadAttached(int32_t padId) = 0;
    // After the releases of what the pad held.
    virtual void onPadDetached(int32_t padId) = 0;
    virtual void onPadButton(int32_t padId, GNPadButton button, bool pressed) = 0;
    virtual void onPadAxis(int32_t padId, GNPadAxis axis, int32_t value) = 0;
};

class GNGameControllers {
public:
    // Starts the controller system once and opens the pads already attached, without telling the
    // listener (the caller asks getPads). False when the system cannot start.
    static bool start();
    static bool isStarted();
    // Closes every pad and stops the system; virtual pads are detached.
    static void stop();

    // Null (the default) drops the changes.
    static void setListener(GNGameControllerListener* listener);
    // Reads the controllers now and hands every change gathered since the last poll to the listener, which
    // must not poll in turn.
    static void poll();

    // The pads open now, in the order they came.
    static std::vector<int32_t> getPads();
    // The platform's name of the pad; "" for an unknown pad or a pad without one.
    static std::string getPadName(int32_t padId);
    // Both sticks and both triggers are mapped.
    static bool hasSticksAndTriggers(int32_t padId);
    // The four face buttons are mapped.
    static bool hasFaceButtons(int32_t padId);
    // Live state; released and 0 for an unknown pad or an element it lacks.
    static bool isButtonPressed(int32_t padId, GNPadButton button);
    static int32_t getAxis(int32_t padId, GNPadAxis axis);

    // Adds a mapping line in the system's controller-database format; false when it is refused. Starts
    // the system when needed.
    static bool addMapping(const std::string& line);

    enum class VirtualKind {
        // Every button, both sticks and both triggers.
        Gamepad,
        // Face buttons, shoulders, d-pad and start: no sticks, no triggers.
        Basic,
        // A joystick that is no game controller.
        FlightStick,
    };
    // A virtual pad attached now; it appears as an attached pad at the next poll once started. Its id, or
    // -1 when it cannot be made.
    static int32_t attachVirtualPad(VirtualKind kind, const std::string& name);
    // The pad's id in the system's controller-database format, "" for an unknown pad.
    static std::string getVirtualPadGuid(int32_t padId);
    static bool detachVirtualPad(int32_t padId);
    // Through the pad's mapping, so that the element changes as named. False for an unknown pad.
    static bool setVirtualButton(int32_t padId, GNPadButton button, bool pressed);
    static bool setVirtualAxis(int32_t padId, GNPadAxis axis, int32_t value);
    static std::vector<int32_t> getVirtualPads();
};

} // namespace gannet
