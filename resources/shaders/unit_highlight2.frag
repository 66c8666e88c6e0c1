// The lighter highlight: four samples at the full border width; the same uniforms as unit_highlight.
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;

uniform sampler2D GN_Texture0;
uniform float pixelSizeX;
uniform float pixelSizeY;
uniform float delta;
uniform vec4 u_innerColor;
uniform vec2 u_bottomLeft;
uniform vec2 u_topRight;
uniform int u_borderWith;
uniform float u_innerBorderPerc;

float coverageAt(vec2 offset)
{
    vec2 at = v_texCoord + offset;
    if (at.x < u_bottomLeft.x || at.y < u_bottomLeft.y || at.x > u_topRight.x || at.y > u_topRight.y) {
        return 0.0;
    }
    return texture2D(GN_Texture0, at).a;
}

void main()
{
    vec2 reach = vec2(pixelSizeX, pixelSizeY) * float(u_borderWith);
    float own = coverageAt(vec2(0.0));
    float around = max(max(coverageAt(vec2(reach.x, 0.0)), coverageAt(vec2(-reach.x, 0.0))),
                       max(coverageAt(vec2(0.0, reach.y)), coverageAt(vec2(0.0, -reach.y))));
    float rim = 1.0 - min(min(coverageAt(vec2(reach.x * u_innerBorderPerc, 0.0)),
                              coverageAt(vec2(-reach.x * u_innerBorderPerc, 0.0))),
                          min(coverageAt(vec2(0.0, reach.y * u_innerBorderPerc)),
                              coverageAt(vec2(0.0, -reach.y * u_innerBorderPerc))));
    float border = around * (1.0 - own) * clamp(delta, 0.0, 1.2);
    vec4 inner = u_innerColor * own * rim;
    gl_FragColor = vec4(v_color.rgb * border + inner.rgb * inner.a, max(border, inner.a));
}
