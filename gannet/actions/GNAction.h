#pragma once

#include "gannet/base/GNObject.h"

#include <memory>

namespace gannet {

class GNNode;

enum { kGNActionTagInvalid = -1 };

// Base of everything a node can run through its action manager: bound to a node by startWithTarget,
// stepped once per frame, asked whether it is done, then stopped. update(t) applies the action at the
// normalised time t (0 at the start, 1 at the end).
class GNAction : public GNObject {
public:
    GNAction();
    ~GNAction() override;

    // Autoreleased; changes nothing.
    static GNAction* create();

    // "<GNAction | Tag = %d>", held in an autoreleased string: valid until the pool drains.
    const char* description();

    GNObject* copyWithZone(GNZone* zone) override;

    // True once the action has nothing left to do; the action manager then stops and drops it.
    virtual bool isDone();
    // Called by the action manager when the action is added for a target.
    virtual void startWithTarget(GNNode* target);
    // Called when the action ends or is stopped; the target is forgotten.
    virtual void stop();
    // One frame step of dt seconds.
    virtual void step(float dt);

    GNNode* getTarget() const { return mTarget; }
    void setTarget(GNNode* target) { mTarget = target; }
    // The node the action was started on; stays set after stop so the manager can still find it.
    GNNode* getOriginalTarget() const { return mOriginalTarget; }
    void setOriginalTarget(GNNode* originalTarget) { mOriginalTarget = originalTarget; }
    int getTag() const { return mTag; }
    void setTag(int tag) { mTag = tag; }

protected:
    // Neither target is retained: the action manager holds the node while it runs actions for it.
    GNNode* mOriginalTarget = nullptr;
    GNNode* mTarget = nullptr;
    int mTag = kGNActionTagInvalid;
};

// The object one copyWithZone level fills in: the zone's object when a subclass level made it, else a
// new Action. In the second case a temporary zone carries it to the base levels; the zone pointer is
// redirected to it and temporaryZone deletes it when the level returns.
template <typename Action> Action* gnCopyObjectFor(GNZone*& zone, std::unique_ptr<GNZone>& temporaryZone) {
    if (zone && zone->mCopyObject) {
        return static_cast<Action*>(zone->mCopyObject);
    }
    auto* copy = new Action();
    temporaryZone = std::make_unique<GNZone>(copy);
    zone = temporaryZone.get();
    return copy;
}

// A copy handed to an initialiser that retains it: the pool takes the caller's reference.
template <typename Object> Object* gnAutoreleasedCopy(Object* object) {
    return static_cast<Object*>(object->copy()->autorelease());
}

} // namespace gannet
