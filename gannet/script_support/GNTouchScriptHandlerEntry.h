/*
 * Carries a script touch handler together with its multi-touch, priority and swallowing settings,
 * which are fixed at construction and only read afterwards.
 */
#pragma once

#include "gannet/script_support/GNScriptHandlerEntry.h"

#include <cstdint>

namespace gannet {

// A script touch handler with the settings it registers with.
class GNTouchScriptHandlerEntry : public GNScriptHandlerEntry {
public:
    // Autoreleased.
    static GNTouchScriptHandlerEntry* create(int handler, bool isMultiTouches, int32_t priority,
                                             bool swallowsTouches);

    bool isMultiTouches() const { return mIsMultiTouches; }
    int32_t getPriority() const { return mPriority; }
    bool getSwallowsTouches() const { return mSwallowsTouches; }

private:
    // Private, so entries come from create, on the heap and already autoreleased, as reference
    // counting requires.
    GNTouchScriptHandlerEntry(int handler, bool isMultiTouches, int32_t priority, bool swallowsTouches);

    bool mIsMultiTouches;
    int32_t mPriority;
    bool mSwallowsTouches;
};

} // namespace gannet
