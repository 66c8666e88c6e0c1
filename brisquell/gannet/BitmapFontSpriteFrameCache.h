#pragma once

#include "gannet/sprite_nodes/GNSpriteFrameCache.h"

namespace brisquell {

// The frame cache a font owns alone. Main thread only.
class BitmapFontSpriteFrameCache : public gannet::GNSpriteFrameCache {
public:
    ~BitmapFontSpriteFrameCache() override;
};

} // namespace brisquell
