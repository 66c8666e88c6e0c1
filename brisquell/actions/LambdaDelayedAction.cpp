/*
 * Calls the stored function from update rather than startWithTarget and ignores the progress
 * value, so a second update call would run it a second time.
 */
#include "brisquell/actions/LambdaDelayedAction.h"

#include <utility>

namespace brisquell {

LambdaDelayedAction* LambdaDelayedAction::create(std::function<void()> function) {
    return gannet::gnCreateAutoreleased<LambdaDelayedAction>([&](LambdaDelayedAction* action) {
        action->mFunction = std::move(function);
        return true;
    });
}

void LambdaDelayedAction::update(float t) {
    (void)t;
    execute();
}

void LambdaDelayedAction::execute() {
    if (mFunction) {
        mFunction();
    }
}

} // namespace brisquell
