#pragma once

// The PNG the particle presets draw with: a soft white spot of 32 x 32 pixels, alpha 255 around the centre
// falling to 0 at the edge. The bytes are drawn and compiled in at build time.

namespace gannet {

extern const unsigned char kGNParticleSpotImagePNG[];
extern const unsigned long kGNParticleSpotImagePNGSize;

} // namespace gannet
