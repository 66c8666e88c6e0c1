// A border around the unit's silhouette, u_borderWith pixels wide, in the sprite's colour and pulsing
// with delta; the silhouette's own rim (u_innerBorderPerc of the width) takes u_innerColor. Samples
// stay inside the frame's part of the atlas (u_bottomLeft to u_topRight).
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
    float width = float(u_borderWith);
    vec2 pixel = vec2(pixelSizeX, pixelSizeY);
    float own = coverageAt(vec2(0.0));
    float nearest = 0.0;
    float innerRim = 0.0;
    // Eight directions at three distances: enough for borders of a few pixels.
    for (int ring = 1; ring <= 3; ++ring) {
        float reach = width * float(ring) / 3.0;
        for (int direction = 0; direction < 8; ++direction) {
            float angle = float(direction) * 0.785398;
            vec2 offset = vec2(cos(angle), sin(angle)) * pixel * reach;
            float around = coverageAt(offset);
            nearest = max(nearest, around * (1.0 - float(ring - 1) / 3.0));
            if (reach <= max(width * u_innerBorderPerc, 1.0)) {
                innerRim = max(innerRim, 1.0 - around);
            }
        }
    }
    float border = nearest * (1.0 - own);
    vec4 outer = vec4(v_color.rgb, 1.0) * border * clamp(delta, 0.0, 1.2);
    vec4 inner = u_innerColor * own * innerRim;
    gl_FragColor = vec4(outer.rgb * outer.a + inner.rgb * inner.a, max(outer.a, inner.a));
}
