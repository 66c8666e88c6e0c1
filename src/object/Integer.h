#pragma once

#include "gannet/base/GNInteger.h"

namespace kestrelmoor {

// The immutable int value that contexts store (Integer::create, Integer::getValue).
using Integer = gannet::GNInteger;

} // namespace kestrelmoor
