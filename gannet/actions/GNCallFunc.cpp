/*
 * Fires a member function, a script function or both when the action is updated. Updates go
 * through the virtual execute, which subclasses replace to pass arguments, while the selector
 * target and the script handler id stay owned here. Copying and destruction keep that ownership
 * balanced: a copy retains the target for itself and asks the script engine for a new id.
 */
#include "gannet/actions/GNCallFunc.h"

#include "gannet/script_support/GNScriptEngineManager.h"

namespace gannet {

GNCallFunc::GNCallFunc() = default;

GNCallFunc::~GNCallFunc() {
    if (mScriptHandler != 0) {
        // The engine may be null; the id is then dropped without a call.
        if (GNScriptEngineProtocol* engine = getScriptEngineManager()->getScriptEngine()) {
            engine->removeScriptHandler(mScriptHandler);
        }
    }
    if (mSelectorTarget) {
        mSelectorTarget->release();
    }
}

GNCallFunc* GNCallFunc::create(GNObject* selectorTarget, SEL_CallFunc selector) {
    return gnCreateAutoreleased<GNCallFunc>([&](GNCallFunc* action) {
        action->mCallFunc = selector;
        return action->initWithTarget(selectorTarget);
    });
}

GNCallFunc* GNCallFunc::create(int scriptHandler) {
    auto* action = new GNCallFunc();
    action->mScriptHandler = scriptHandler;
    action->autorelease();
    return action;
}

bool GNCallFunc::initWithTarget(GNObject* selectorTarget) {
    gnAssignRetained(mSelectorTarget, selectorTarget);
    return true;
}

void GNCallFunc::copyScriptHandlerInto(GNCallFunc* copy) const {
    if (mScriptHandler <= 0) {
        return;
    }
    GNScriptEngineProtocol* engine = getScriptEngineManager()->getScriptEngine();
    // Keeping the original's id in the copy would make both destructors remove the same handler.
    // Without an engine the result is -1, stored as 0, which execute takes as no script function.
    const int handler = engine ? engine->reallocateScriptHandler(mScriptHandler) : -1;
    // -1: the script function is gone, so the copy has none.
    copy->mScriptHandler = handler > 0 ? handler : 0;
}

GNObject* GNCallFunc::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNCallFunc>(zone, temporaryZone);
    GNActionInstant::copyWithZone(zone);
    copy->initWithTarget(mSelectorTarget);
    copy->mCallFunc = mCallFunc;
    copyScriptHandlerInto(copy);
    return copy;
}

void GNCallFunc::update(float t) {
    (void)t;
    // There is no guard against a second run: another update calls back again, whatever t is.
    execute();
}

void GNCallFunc::execute() {
    if (mCallFunc && mSelectorTarget) {
        // Called through locals: GCC's sanitizer misreads a member-pointer call made on members.
        GNObject* selectorTarget = mSelectorTarget;
        SEL_CallFunc callback = mCallFunc;
        (selectorTarget->*callback)();
    }
    // Not an else: an action with both kinds of callback runs the member function first, then the
    // script.
    if (mScriptHandler != 0) {
        if (GNScriptEngineProtocol* engine = getScriptEngineManager()->getScriptEngine()) {
            engine->executeCallFuncActionEvent(this, nullptr);
        }
    }
}

} // namespace gannet
