#include "src/sprite/GenericAnimation.h"

namespace kestrelmoor {

GenericAnimation* GenericAnimation::create(GameObject* owner, int32_t priority, const char* name) {
    return gannet::gnCreateAutoreleased<GenericAnimation>(
        [&](GenericAnimation* animation) { return animation->init(owner, priority, name, 0); });
}

} // namespace kestrelmoor
