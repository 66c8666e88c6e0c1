/*
 * Gives the font's own frame cache type its destructor and adds no other behaviour.
 */
#include "brisquell/gannet/BitmapFontSpriteFrameCache.h"

namespace brisquell {

BitmapFontSpriteFrameCache::~BitmapFontSpriteFrameCache() = default;

} // namespace brisquell
