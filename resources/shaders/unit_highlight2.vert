// Highlight of a unit's frame, the lighter fallback: passes the sprite's quad through.
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;

void main()
{
    gl_Position = GN_MVPMatrix * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
