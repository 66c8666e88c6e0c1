#pragma once

// The numbers of the input service: every controller has the buttons 1 to 15 and the axes 1 to 6; 0
// stands for none.

namespace mvutil {

struct InputTypes {
    enum KeyCodes {
        KEY_NONE = 0,
        KEY_DPAD_UP = 1,
        KEY_DPAD_DOWN = 2,
        KEY_DPAD_LEFT = 3,
        KEY_DPAD_RIGHT = 4,
        // Face buttons: Y above, A below, X left, B right.
        KEY_BUTTON_Y = 5,
        KEY_BUTTON_A = 6,
        KEY_BUTTON_X = 7,
        KEY_BUTTON_B = 8,
        KEY_SHOULDER_LEFT = 9,
        KEY_SHOULDER_RIGHT = 10,
        KEY_THUMB_LEFT = 11,
        KEY_THUMB_RIGHT = 12,
        // Only key maps produce these.
        KEY_EXTRA_1 = 13,
        KEY_EXTRA_2 = 14,
        KEY_EXTRA_3 = 15,
        KEY_LAST = KEY_EXTRA_3,
    };

    // Sticks run from -1 to 1 (vertical ones up positive as stored), triggers from 0 (released) to 1.
    enum Axes {
        AXIS_NONE = 0,
        AXIS_LEFT_X = 1,
        AXIS_LEFT_Y = 2,
        AXIS_RIGHT_X = 3,
        AXIS_RIGHT_Y = 4,
        AXIS_TRIGGER_LEFT = 5,
        AXIS_TRIGGER_RIGHT = 6,
        AXIS_LAST = AXIS_TRIGGER_RIGHT,
    };

    static bool isButton(int number) { return number >= 1 && number <= KEY_LAST; }
    static bool isAxis(int number) { return number >= 1 && number <= AXIS_LAST; }
};

} // namespace mvutil
