/*
 * Calls the stored function inside startWithTarget itself, after the base class's own start, so
 * the code has already run when the call returns.
 */
#include "brisquell/actions/LambdaAction.h"

#include <utility>

namespace brisquell {

LambdaAction* LambdaAction::create(std::function<void()> function) {
    return gannet::gnCreateAutoreleased<LambdaAction>([&](LambdaAction* action) {
        action->mFunction = std::move(function);
        return true;
    });
}

void LambdaAction::startWithTarget(gannet::GNNode* target) {
    gannet::GNActionInstant::startWithTarget(target);
    execute();
}

void LambdaAction::execute() {
    if (mFunction) {
        mFunction();
    }
}

} // namespace brisquell
