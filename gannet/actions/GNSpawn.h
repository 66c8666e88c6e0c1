#pragma once

#include "gannet/actions/GNActionInterval.h"

#include <cstdarg>

namespace gannet {

class GNArray;

// Two actions at the same time; the shorter one is followed by a delay so both see the same normalised
// time. Longer spawns are chains of pairs.
class GNSpawn : public GNActionInterval {
public:
    GNSpawn();
    ~GNSpawn() override;

    // Autoreleased; null when either action is null.
    static GNSpawn* createWithTwoActions(GNFiniteTimeAction* first, GNFiniteTimeAction* second);
    // A null-terminated list, chained to the left; a single action is paired with an ExtraAction; a null
    // first action gives null.
    static GNSpawn* create(GNFiniteTimeAction* first, ...) __attribute__((sentinel));
    // Null for an empty array.
    static GNSpawn* create(GNArray* actions);

    bool initWithTwoActions(GNFiniteTimeAction* first, GNFiniteTimeAction* second);

    GNObject* copyWithZone(GNZone* zone) override;
    void startWithTarget(GNNode* target) override;
    void stop() override;
    void update(float t) override;
    // Null when either inner action has no reverse.
    GNSpawn* reverse() override;

protected:
    static GNSpawn* createWithVariableList(GNFiniteTimeAction* first, va_list others);

    // The shorter of the two given actions is already lengthened here.
    GNFiniteTimeAction* mFirst = nullptr;
    GNFiniteTimeAction* mSecond = nullptr;
};

} // namespace gannet
