#pragma once

#include "gannet/actions/GNActionInterval.h"

#include <functional>
#include <utility>

namespace brisquell {

// An interval action that hands a value moving linearly from start to end to a function on every step:
// a tween of anything that has a setter. Main thread only.
template <typename Value> class ChangeValueAction : public gannet::GNActionInterval {
public:
    // Autoreleased; null when the duration cannot be set.
    static ChangeValueAction* create(std::function<void(Value)> function, Value start, Value end,
                                     float duration) {
        return gannet::gnCreateAutoreleased<ChangeValueAction>([&](ChangeValueAction* action) {
            action->mFunction = std::move(function);
            action->mStart = start;
            action->mEnd = end;
            return action->initWithDuration(duration);
        });
    }

    void update(float t) override {
        // An empty function would throw out of the main loop.
        if (mFunction) {
            mFunction(mStart + (mEnd - mStart) * t);
        }
    }

private:
    std::function<void(Value)> mFunction;
    Value mStart{};
    Value mEnd{};
};

} // namespace brisquell
