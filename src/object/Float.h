#pragma once

#include "gannet/base/GNFloat.h"

namespace kestrelmoor {

// The immutable float value that contexts store (Float::create, Float::getValue).
using Float = gannet::GNFloat;

} // namespace kestrelmoor
