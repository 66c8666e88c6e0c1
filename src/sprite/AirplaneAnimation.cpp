#include "src/sprite/AirplaneAnimation.h"

namespace kestrelmoor {

AirplaneAnimation* AirplaneAnimation::create(GameObject* owner, int32_t priority, const Look& look) {
    return gannet::gnCreateAutoreleased<AirplaneAnimation>([&](AirplaneAnimation* animation) {
        animation->mLook = look;
        return animation->init(owner, priority, "airplane_animation", 0);
    });
}

} // namespace kestrelmoor
