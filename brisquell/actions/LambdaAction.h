#pragma once

#include "gannet/actions/GNActionInstant.h"

#include <functional>

namespace brisquell {

// An instant action that runs a function when it starts on its node, so that sequences can call any code
// without a target and a selector. Copies (made by repeats and reverses) are plain instant actions that
// call nothing. Main thread only.
class LambdaAction : public gannet::GNActionInstant {
public:
    // Autoreleased; holds a copy of the function (an empty one runs nothing).
    static LambdaAction* create(std::function<void()> function);

    void startWithTarget(gannet::GNNode* target) override;
    virtual void execute();

private:
    std::function<void()> mFunction;
};

} // namespace brisquell
