/*
 * Builds the action and label pair, moving both texts into place.
 */
#include "service/platform/EventData.h"

#include <utility>

namespace mvinternal {

EventData::EventData(std::string action, std::string label)
    : mEventAction(std::move(action)), mEventLabel(std::move(label)) {}

} // namespace mvinternal
