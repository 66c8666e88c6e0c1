#pragma once

// The PNG of the statistics glyphs (".", "/", "0" to "9", 12 x 32 pixels each, white on transparent, in a
// 256 x 32 image). The bytes are drawn from a font and compiled in at build time.

namespace gannet {

extern const unsigned char kGNStatisticsImagePNG[];
extern const unsigned long kGNStatisticsImagePNGSize;

} // namespace gannet
