#pragma once

#include "gannet/actions/GNAction.h"

namespace gannet {

// An action with a duration in seconds, and a reverse.
class GNFiniteTimeAction : public GNAction {
public:
    GNFiniteTimeAction();
    ~GNFiniteTimeAction() override;

    GNObject* copyWithZone(GNZone* zone) override;

    float getDuration() const { return mDuration; }
    void setDuration(float duration) { mDuration = duration; }

    // A new autoreleased action that undoes this one; null when there is none.
    virtual GNFiniteTimeAction* reverse();

protected:
    float mDuration = 0.0f;
};

} // namespace gannet
