// Under the water line: a slow horizontal wave, brighter than the scene.
uniform sampler2D kl_BaseTexture;
uniform float time;
varying vec2 v_uv;
varying vec4 v_colour;

void main() {
    vec2 uv = vec2(v_uv.x + cos(v_uv.y * 8.0 + time * 0.08) * 0.004, v_uv.y);
    gl_FragColor = 2.0 * texture2D(kl_BaseTexture, uv);
}
