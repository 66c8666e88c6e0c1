/*
 * Builds script touch entries, leaving the entry id and the handler's removal to the base class.
 */
#include "gannet/script_support/GNTouchScriptHandlerEntry.h"

namespace gannet {

GNTouchScriptHandlerEntry::GNTouchScriptHandlerEntry(int handler, bool isMultiTouches, int32_t priority,
                                                     bool swallowsTouches)
    : GNScriptHandlerEntry(handler), mIsMultiTouches(isMultiTouches), mPriority(priority),
      mSwallowsTouches(swallowsTouches) {}

// The autorelease hands the creation reference to the pool, so a caller that keeps the entry must
// retain it.
GNTouchScriptHandlerEntry* GNTouchScriptHandlerEntry::create(int handler, bool isMultiTouches,
                                                             int32_t priority, bool swallowsTouches) {
    auto* entry = new GNTouchScriptHandlerEntry(handler, isMultiTouches, priority, swallowsTouches);
    entry->autorelease();
    return entry;
}

} // namespace gannet
