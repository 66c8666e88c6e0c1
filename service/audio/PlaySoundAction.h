#pragma once

#include "gannet/actions/GNActionInstant.h"

#include <string>

namespace mvutil {

// An instant action that plays a sound of a pool at a volume when it starts, so that sounds can be
// sequenced with animations. It keeps no reference to the player: a started player lives on in the
// engine's active list until it ends. Main thread only.
class PlaySoundAction : public gannet::GNActionInstant {
public:
    // Autoreleased.
    static PlaySoundAction* create(const std::string& poolName, const std::string& soundName, float volume);

    void startWithTarget(gannet::GNNode* target) override;

private:
    std::string mPoolName;
    std::string mSoundName;
    float mVolume = 1.0f;
};

} // namespace mvutil
