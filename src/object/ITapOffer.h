#pragma once

#include <cstdint>

namespace kestrelmoor {

// What the map's input controller asks a unit's components about a tap on a tile before it turns the tap
// into a path or a turn, so that it need not know the abilities behind them. Every answer defaults to no.
// Main thread only.
class ITapOffer {
public:
    virtual ~ITapOffer() = default;

    // True once after the component acted on the tap itself: the controller lets that tap go by.
    virtual bool letsTapGoBy() { return false; }
    // Whether a unit of the template boards the owner when it is sent to the owner's tile.
    virtual bool takesAboard(int32_t /*templateId*/) const { return false; }
};

} // namespace kestrelmoor
