#pragma once

// Sequences and spawns take lists by pairing them up from the left: ((a, b), c), ...; a lone action is
// paired with an action that does nothing, so the result is always of the pair's kind.

#include "gannet/actions/ExtraAction.h"
#include "gannet/actions/GNFiniteTimeAction.h"
#include "gannet/base/GNArray.h"

#include <cstdarg>

namespace gannet {

// Pair is GNSequence or GNSpawn: anything with createWithTwoActions(first, second).
template <typename Pair> Pair* chainActions(GNFiniteTimeAction* first, va_list others) {
    if (!first) {
        return nullptr;
    }
    GNFiniteTimeAction* chain = first;
    GNFiniteTimeAction* next = va_arg(others, GNFiniteTimeAction*);
    if (!next) {
        return Pair::createWithTwoActions(first, ExtraAction::create());
    }
    while (next && chain) {
        chain = Pair::createWithTwoActions(chain, next);
        next = va_arg(others, GNFiniteTimeAction*);
    }
    return static_cast<Pair*>(chain);
}

template <typename Pair> Pair* chainActions(GNArray* actions) {
    const uint32_t count = actions ? actions->count() : 0;
    if (count == 0) {
        return nullptr;
    }
    auto* chain = static_cast<GNFiniteTimeAction*>(actions->objectAtIndex(0));
    if (count == 1) {
        return Pair::createWithTwoActions(chain, ExtraAction::create());
    }
    for (uint32_t i = 1; i < count && chain; ++i) {
        chain =
            Pair::createWithTwoActions(chain, static_cast<GNFiniteTimeAction*>(actions->objectAtIndex(i)));
    }
    return static_cast<Pair*>(chain);
}

} // namespace gannet
