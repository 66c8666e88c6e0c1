/*
 * Holds the GLSL ES texts of the built-in programs, one vertex or fragment stage each. The vertex
 * texts use GN_MVPMatrix without declaring it, so whoever compiles them has to put the declaration
 * in front. Data passes from a vertex to a fragment stage through varyings, whose names and types
 * must agree in every pairing, while their precision may differ. Attribute names must match those
 * bound before linking.
 */
#include "gannet/shaders/GNShaders.h"

namespace gannet {

// Serves four programs: plain sprites, alpha test, alpha-only textures and the control switch.
// Renaming a varying here means changing all four fragment texts.
const char* const gnPositionTextureColor_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

varying highp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

void main()
{
    gl_Position = GN_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Full precision where the platform has it: a software rasteriser works lower precision in single
// precision and converts round every step, over every sprite's pixels.
const char* const gnPositionTextureColor_frag = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
#define PRECISE highp
#else
#define PRECISE mediump
#endif

varying PRECISE vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform PRECISE sampler2D GN_Texture0;

void main()
{
    gl_FragColor = v_fragmentColor * texture2D(GN_Texture0, v_texCoord);
}
)";

// The test uses the texture's own alpha, before the vertex color is applied, so fading a sprite
// does not change its outline. With a threshold of 0.5, a texel of alpha 0.5 is dropped and one of
// 0.6 is drawn.
const char* const gnPositionTextureColorAlphaTest_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D GN_Texture0;
uniform float GN_alpha_value;

void main()
{
    vec4 texColor = texture2D(GN_Texture0, v_texCoord);
    // Cut-out sprites: drop what is at or below the threshold instead of blending it.
    if (texColor.a <= GN_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

const char* const gnPositionColor_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;

varying lowp vec4 v_fragmentColor;

void main()
{
    gl_Position = GN_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* const gnPositionColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying lowp vec4 v_fragmentColor;

void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

// Paired with two fragment texts, the plain one and the u_color one; neither needs a color array.
const char* const gnPositionTexture_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

varying mediump vec2 v_texCoord;

void main()
{
    gl_Position = GN_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

const char* const gnPositionTexture_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying mediump vec2 v_texCoord;
uniform sampler2D GN_Texture0;

void main()
{
    gl_FragColor = texture2D(GN_Texture0, v_texCoord);
}
)";

// In the sprites' precision: a batch draws these quads with the sprites' program, to the same pixels.
const char* const gnPositionTexture_uColor_frag = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
#define PRECISE highp
#else
#define PRECISE mediump
#endif

uniform PRECISE vec4 u_color;
varying mediump vec2 v_texCoord;
uniform PRECISE sampler2D GN_Texture0;

void main()
{
    gl_FragColor = texture2D(GN_Texture0, v_texCoord) * u_color;
}
)";

// An alpha-only texture samples its rgb as 0, so multiplying whole colors would give black. Only
// the alphas are multiplied: vertex alpha 0.8 and texel alpha 0.5 give 0.4.
const char* const gnPositionTextureA8Color_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D GN_Texture0;

void main()
{
    // Alpha-only textures (glyphs) tint with the vertex colour.
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(GN_Texture0, v_texCoord).a);
}
)";

// One color for the whole draw comes from a uniform instead of an array. The point size has an
// effect only when points are drawn.
const char* const gnPosition_uColor_vert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;

varying lowp vec4 v_fragmentColor;

void main()
{
    gl_Position = GN_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

// Takes the color through the varying. Declaring u_color here too would make it lowp against highp
// in the vertex stage, and a uniform shared by both stages must have the same precision to link.
const char* const gnPosition_uColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying lowp vec4 v_fragmentColor;

void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

// Expects straight colors and premultiplies them: (1, 0.5, 0, 0.5) becomes (0.5, 0.25, 0, 0.5).
// The blend factors must therefore suit premultiplied color.
const char* const gnPositionLengthTextureColor_vert = R"(
attribute mediump vec4 a_position;
attribute mediump vec2 a_texcoord;
attribute mediump vec4 a_color;

varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;

void main()
{
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texcoord;
    gl_Position = GN_MVPMatrix * a_position;
}
)";

// The coordinate is an offset from the dot's centre. At (0.6, 0.8) the length is 1, step(0, 0) is
// 1 and the color stays; at (1, 1) the length is about 1.41 and the output is all zero.
const char* const gnPositionLengthTextureColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;

void main()
{
    // Round dots and line caps: the colour inside the unit circle of the texture coordinate only.
    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)";

// The mask contributes only its alpha: texel 1, mask 0.5 and vertex alpha 0.5 give 0.25. Sampler
// uniforms start at unit 0, so the caller must point u_mask at another unit to read a separate
// texture.
const char* const gnControlSwitch_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_mask;

void main()
{
    vec4 texColor = texture2D(u_texture, v_texCoord);
    vec4 maskColor = texture2D(u_mask, v_texCoord);
    gl_FragColor = v_fragmentColor * vec4(texColor.rgb, maskColor.a * texColor.a);
}
)";

} // namespace gannet
