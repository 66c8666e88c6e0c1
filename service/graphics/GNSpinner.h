#pragma once

// A sprite that turns endlessly, as an activity indicator. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/sprite_nodes/GNSprite.h"

namespace gannet {
class GNAction;
} // namespace gannet

namespace mvutil {

class GNSpinner : public gannet::GNSprite {
public:
    GNSpinner();
    ~GNSpinner() override;

    // Autoreleased.
    static GNSpinner* create(const char* frameName, float secondsPerTurn);
    // Shows the frame and starts turning once round per secondsPerTurn; true, even when the shared
    // sprite-frame cache lacks the frame.
    virtual bool initWithSpriteFrameName(const char* frameName, float secondsPerTurn);
    using gannet::GNSprite::initWithSpriteFrameName;

private:
    gannet::GNRetained<gannet::GNAction> mRotation;
};

} // namespace mvutil
