#pragma once

// The single-precision constants of the easing curves.

namespace gannet {

constexpr float kGNEasePi = 3.1415927f;
constexpr float kGNEaseHalfPi = 1.5707964f;

} // namespace gannet
