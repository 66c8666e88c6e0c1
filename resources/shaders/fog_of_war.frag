// Explored ground (grey 127) takes u_color1, ground never seen (white) u_color2; the noise thins and
// thickens the fog by a quarter either way.
#ifdef GL_FRAGMENT_PRECISION_HIGH
#define PRECISE highp
#else
#define PRECISE mediump
#endif

varying PRECISE vec4 v_fog;
varying mediump vec2 v_noiseNear;
varying mediump vec2 v_noiseFar;

uniform sampler2D GN_Texture0;
uniform PRECISE vec4 u_color1;
uniform PRECISE vec4 u_color2;

void main()
{
    // Everything in full precision where there is one: a software rasteriser computes half precision in
    // single precision and converts round every step, which costs the fog a third of its time.
    PRECISE float noise =
        texture2D(GN_Texture0, v_noiseNear).r * 0.6 + texture2D(GN_Texture0, v_noiseFar).r * 0.4;
    PRECISE float unexplored = clamp(v_fog.r * 2.0 - 1.0, 0.0, 1.0);
    PRECISE vec4 colour = mix(u_color1, u_color2, unexplored);
    PRECISE float thickness = v_fog.a * (0.75 + 0.5 * noise) * mix(1.0, 1.35, unexplored);
    gl_FragColor = vec4(colour.rgb, clamp(thickness * colour.a / 0.6, 0.0, 1.0));
}
