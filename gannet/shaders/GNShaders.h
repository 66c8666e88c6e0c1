#pragma once

// GLSL ES 1.00 sources of the built-in programs. Each goes to the GL behind the engine's precision line
// and built-in uniform declarations, so it only declares what is its own.

namespace gannet {

extern const char* const gnPositionTextureColor_vert;
extern const char* const gnPositionTextureColor_frag;
extern const char* const gnPositionTextureColorAlphaTest_frag;
extern const char* const gnPositionColor_vert;
extern const char* const gnPositionColor_frag;
extern const char* const gnPositionTexture_vert;
extern const char* const gnPositionTexture_frag;
extern const char* const gnPositionTexture_uColor_frag;
extern const char* const gnPositionTextureA8Color_frag;
extern const char* const gnPosition_uColor_vert;
extern const char* const gnPosition_uColor_frag;
extern const char* const gnPositionLengthTextureColor_vert;
extern const char* const gnPositionLengthTextureColor_frag;
extern const char* const gnControlSwitch_frag;

} // namespace gannet
