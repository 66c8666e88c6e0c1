// Fog of war: the mesh's vertex colours carry each corner's fog (grey level: how far from a seen tile;
// alpha: how thick), and two samples of the repeating noise, scrolled apart by u_shift, make it drift.
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;

uniform vec4 u_shift;
uniform float u_scale;

varying highp vec4 v_fog;
varying mediump vec2 v_noiseNear;
varying mediump vec2 v_noiseFar;

void main()
{
    gl_Position = GN_MVPMatrix * a_position;
    v_fog = a_color;
    v_noiseNear = a_texCoord * u_scale + u_shift.xy;
    v_noiseFar = a_texCoord * (u_scale * 1.7) + u_shift.zw;
}
