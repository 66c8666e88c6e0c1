#pragma once

#include "gannet/actions/GNActionInstant.h"

#include <functional>

namespace brisquell {

// An instant action that runs a function when it is first stepped: run alone, one frame after it was
// started; in a sequence, at the same moment as a LambdaAction in its place. Copies call nothing. Main
// thread only.
class LambdaDelayedAction : public gannet::GNActionInstant {
public:
    // Autoreleased; holds a copy of the function (an empty one runs nothing).
    static LambdaDelayedAction* create(std::function<void()> function);

    void update(float t) override;
    virtual void execute();

private:
    std::function<void()> mFunction;
};

} // namespace brisquell
