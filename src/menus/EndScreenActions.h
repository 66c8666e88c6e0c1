#pragma once

// The end screen's action chains: a function as a step, and two or three steps in a row. Main thread only.

#include "brisquell/actions/LambdaAction.h"
#include "gannet/actions/GNSequence.h"

#include <functional>
#include <utility>

namespace kestrelmoor::end_screen {

inline gannet::GNFiniteTimeAction* call(std::function<void()> function) {
    return brisquell::LambdaAction::create(std::move(function));
}

inline gannet::GNSequence* sequence(gannet::GNFiniteTimeAction* first, gannet::GNFiniteTimeAction* second,
                                    gannet::GNFiniteTimeAction* third = nullptr) {
    return third ? gannet::GNSequence::create(first, second, third, nullptr)
                 : gannet::GNSequence::create(first, second, nullptr);
}

} // namespace kestrelmoor::end_screen
