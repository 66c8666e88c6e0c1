#pragma once

#include "src/object/Component.h"

#include <cstdint>
#include <string>

namespace kestrelmoor {

// An aircraft's own flying and landing animation, registered as "airplane_animation"; holds only what its
// callers need so far: what it is built from and whether it shows the aircraft landed. Main thread only.
class AirplaneAnimation : public Component {
public:
    struct Look {
        std::string spriteName;
        std::string text1;
        std::string text2;
        int32_t value1 = 0;
        int32_t value2 = 0;
    };

    // Autoreleased; null without an owner.
    static AirplaneAnimation* create(GameObject* owner, int32_t priority, const Look& look);

    const Look& getLook() const { return mLook; }
    bool isLanded() const { return mLanded; }
    void setLanded(bool landed) { mLanded = landed; }

private:
    Look mLook;
    bool mLanded = false;
};

} // namespace kestrelmoor
