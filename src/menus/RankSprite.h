#pragma once

// The current player's rank insignia with a row of stars for the progress within the rank. Main thread
// only.

#include "gannet/sprite_nodes/GNSprite.h"

namespace kestrelmoor {

class RankSprite : public gannet::GNSprite {
public:
    // From the profile's experience points; null when the insignia frame is missing. Autoreleased.
    static RankSprite* create();
    // The same for the given experience points.
    static RankSprite* createForXp(int xp);

private:
    bool initForXp(int xp);
};

} // namespace kestrelmoor
