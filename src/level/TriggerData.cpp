/*
 * Builds a trigger from its parts, packing the six parameters in order, so that param1 becomes
 * params[0], and moving both strings into place.
 */
#include "src/level/TriggerData.h"

#include <utility>

namespace kestrelmoor {

TriggerData::TriggerData(int type, int param1, int param2, int param3, int param4, int param5, int param6,
                         std::string callbackName, std::string triggerName, bool stopsUnit)
    : type(type), params{param1, param2, param3, param4, param5, param6},
      callbackName(std::move(callbackName)), triggerName(std::move(triggerName)), stopsUnit(stopsUnit) {}

} // namespace kestrelmoor
