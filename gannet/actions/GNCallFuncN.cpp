/*
 * Passes the node the action runs on to a member function, a script function or both. Target,
 * handler id and their cleanup stay with GNCallFunc; this class adds its own selector and replaces
 * execute, so the base's mCallFunc is not run here.
 */
#include "gannet/actions/GNCallFuncN.h"

#include "gannet/base_nodes/GNNode.h"
#include "gannet/script_support/GNScriptEngineManager.h"

#include <typeinfo>

namespace gannet {

GNCallFuncN::GNCallFuncN() = default;

GNCallFuncN::~GNCallFuncN() = default;

GNCallFuncN* GNCallFuncN::create(GNObject* selectorTarget, SEL_CallFuncN selector) {
    return gnCreateAutoreleased<GNCallFuncN>(
        [&](GNCallFuncN* action) { return action->initWithTarget(selectorTarget, selector); });
}

GNCallFuncN* GNCallFuncN::create(int scriptHandler) {
    auto* action = new GNCallFuncN();
    action->mScriptHandler = scriptHandler;
    action->autorelease();
    return action;
}

bool GNCallFuncN::initWithTarget(GNObject* selectorTarget, SEL_CallFuncN selector) {
    if (!GNCallFunc::initWithTarget(selectorTarget)) {
        return false;
    }
    mCallFuncN = selector;
    return true;
}

GNObject* GNCallFuncN::copyWithZone(GNZone* zone) {
    std::unique_ptr<GNZone> temporaryZone;
    auto* copy = gnCopyObjectFor<GNCallFuncN>(zone, temporaryZone);
    GNCallFunc::copyWithZone(zone);
    // The base copy has handled the target and the script handler but does not know mCallFuncN.
    // Setting the same target again leaves one retain to release.
    copy->initWithTarget(mSelectorTarget, mCallFuncN);
    return copy;
}

void GNCallFuncN::execute() {
    if (mCallFuncN && mSelectorTarget) {
        // Called through locals: GCC's sanitizer misreads a member-pointer call made on members.
        GNObject* selectorTarget = mSelectorTarget;
        SEL_CallFuncN callback = mCallFuncN;
        GNNode* node = mTarget;
        (selectorTarget->*callback)(node);
    }
    if (mScriptHandler != 0) {
        if (GNScriptEngineProtocol* engine = getScriptEngineManager()->getScriptEngine()) {
            // The script gets mTarget as it is, where GNCallFunc passes null.
            engine->executeCallFuncActionEvent(this, mTarget);
        }
    }
}

uint32_t GNCallFuncN::getClassTypeInfo() {
    // Hashed once, at the first call. The text of a type name depends on the compiler, so the id
    // suits comparisons within one build, not stored data.
    static const uint32_t id = gnHashCodeByString(typeid(GNCallFunc).name());
    return id;
}

} // namespace gannet
