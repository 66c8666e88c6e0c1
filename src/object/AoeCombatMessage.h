#pragma once

#include "src/object/GameObject.h"
#include "src/object/Message.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

// Nothing is retained; the targets are copied.
class AoeCombatMessage : public Message {
public:
    AoeCombatMessage(int32_t id, GameObject* attacker, const std::vector<GameObject*>& targets,
                     GameObject* secondObject, int32_t param1 = 0, int32_t param2 = 0)
        : Message(id, param1, param2), mAttacker(attacker), mSecondObject(secondObject), mTargets(targets) {}

    GameObject* getAttacker() const { return mAttacker; }
    // May be null.
    GameObject* getSecondObject() const { return mSecondObject; }
    std::vector<GameObject*> getTargets() const { return mTargets; }

private:
    GameObject* mAttacker;
    GameObject* mSecondObject;
    std::vector<GameObject*> mTargets;
};

} // namespace kestrelmoor
