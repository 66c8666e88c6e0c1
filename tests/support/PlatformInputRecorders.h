/*
 * Turns engine callbacks into plain values that a test can compare after sending input. Touch,
 * text, keyboard, key and focus calls are appended in arrival order to their recorder's public
 * list or string, while backward deletes are only counted. The recorders share no state, so the
 * order between a touch and a key press, say, is not kept. Nothing here empties the records, so a
 * test that reuses a recorder sees the earlier entries too.
 */
#pragma once

// Receivers that write down what the platform view hands to the engine: touch sets, typed text and
// keyboard events, back and menu keys, and the application's focus changes.

#include "gannet/base/GNObject.h"
#include "gannet/base/GNSet.h"
#include "gannet/input/EGLTouchDelegate.h"
#include "gannet/input/GNKeypadDelegate.h"
#include "gannet/input/GNTouch.h"
#include "gannet/platform/GNLifecycleListener.h"
#include "gannet/platform/GNTextInputHandler.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kmtest {

class TouchRecorder : public gannet::EGLTouchDelegate {
public:
    // Holds copied numbers instead of touch pointers, so a recorded event stays the same when its
    // touches later move or are released.
    struct Event {
        char phase; // 'b'egan, 'm'oved, 'e'nded, 'c'ancelled
        std::vector<int> ids;
        std::vector<gannet::GNPoint> points; // in view coordinates, in the order of ids
    };

    void touchesBegan(gannet::GNSet* touches, gannet::GNEvent*) override { record('b', touches); }
    void touchesMoved(gannet::GNSet* touches, gannet::GNEvent*) override { record('m', touches); }
    void touchesEnded(gannet::GNSet* touches, gannet::GNEvent*) override { record('e', touches); }
    void touchesCancelled(gannet::GNSet* touches, gannet::GNEvent*) override { record('c', touches); }

    std::vector<Event> events;

private:
    // The set must not be null and must hold only GNTouch objects, as the cast is unchecked. An
    // empty set still adds an event, with both lists empty.
    void record(char phase, gannet::GNSet* touches) {
        std::vector<gannet::GNTouch*> sorted;
        for (gannet::GNObject* object : *touches) {
            sorted.push_back(static_cast<gannet::GNTouch*>(object));
        }
        // Makes the result independent of the set's iteration order: touches met as 2, 0, 1 are
        // recorded with ids 0, 1, 2.
        std::sort(sorted.begin(), sorted.end(), [](gannet::GNTouch* left, gannet::GNTouch* right) {
            return left->getID() < right->getID();
        });
        Event event{phase, {}, {}};
        for (gannet::GNTouch* touch : sorted) {
            event.ids.push_back(touch->getID());
            event.points.push_back(touch->getLocationInView());
        }
        events.push_back(event);
    }
};

struct KeyboardEventRecord {
    std::string name;
    gannet::GNKeyboardNotificationInfo info;
};

class TextInputRecorder : public gannet::GNTextInputHandler {
public:
    void dispatchInsertText(const char* text, int length) override {
        // Takes exactly length bytes, so the text needs no terminating zero.
        inserted.emplace_back(text, static_cast<size_t>(length));
    }
    void dispatchDeleteBackward() override { ++deletes; }
    void dispatchKeyboardWillShow(gannet::GNKeyboardNotificationInfo& info) override {
        keyboard.push_back({"willShow", info});
    }
    void dispatchKeyboardDidShow(gannet::GNKeyboardNotificationInfo& info) override {
        keyboard.push_back({"didShow", info});
    }
    void dispatchKeyboardWillHide(gannet::GNKeyboardNotificationInfo& info) override {
        keyboard.push_back({"willHide", info});
    }
    void dispatchKeyboardDidHide(gannet::GNKeyboardNotificationInfo& info) override {
        keyboard.push_back({"didHide", info});
    }

    std::vector<std::string> inserted;
    // Kept apart from inserted, so the records don't tell whether a delete came before or after a
    // piece of text.
    int deletes = 0;
    std::vector<KeyboardEventRecord> keyboard;
};

// A keypad receiver is an engine object, retained by the dispatcher.
class KeypadRecorder : public gannet::GNObject, public gannet::GNKeypadDelegate {
public:
    void keyBackClicked() override { keys += 'b'; }
    void keyMenuClicked() override { keys += 'm'; }
    std::string keys;
};

class LifecycleRecorder : public gannet::GNLifecycleListener {
public:
    void applicationWillResignActive() override { calls.push_back("resign"); }
    void applicationDidBecomeActive() override { calls.push_back("active"); }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

} // namespace kmtest
