#pragma once

#include "gannet/base/GNRetained.h"

namespace gannet {

// The retaining pointer by the name callers bind functions to: a function holding a GNPtr of an object
// keeps that object alive as long as the function exists.
template <typename T> using GNPtr = GNRetained<T>;

} // namespace gannet
