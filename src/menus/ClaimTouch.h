#pragma once

// Turning a touch into a drag of one control: the other handlers get it as cancelled, the control keeps it.
// Main thread only.

#include "gannet/input/GNTouchDelegate.h"

namespace kestrelmoor {

void claimTouchFor(gannet::GNTouchDelegate* owner, gannet::GNTouch* touch, gannet::GNEvent* event);

} // namespace kestrelmoor
