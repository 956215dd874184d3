// A soft bloom: the bright parts of the neighbourhood are added back as a
// glow over a slightly lifted image. The glow gathers every texel of a 5 x 5
// block around the pixel, weighted by a Gaussian of its distance, so a lone
// bright pixel (a star) spreads into a round halo that fades outwards rather
// than into copies of itself a few pixels off.
uniform sampler2D kl_BaseTexture;
varying vec2 v_uv;
varying vec4 v_colour;

const float THRESHOLD = 0.55;
const vec2 TEXEL = vec2(1.0 / 432.0, 1.0 / 240.0); // the view's surface
const float SPREAD = 1.1;                           // the Gaussian's sigma, in texels

vec3 Bright(vec2 uv) {
    return max(texture2D(kl_BaseTexture, uv).rgb - vec3(THRESHOLD), vec3(0.0));
}

void main() {
    vec4 base = texture2D(kl_BaseTexture, v_uv);
    vec3 glow = vec3(0.0);
    float total = 0.0;
    for (int y = -2; y <= 2; ++y) {
        for (int x = -2; x <= 2; ++x) {
            vec2 at = vec2(float(x), float(y));
            float w = exp(-dot(at, at) / (2.0 * SPREAD * SPREAD));
            glow += w * Bright(v_uv + at * TEXEL);
            total += w;
        }
    }
    vec3 colour = base.rgb * 1.08 + glow * (2.4 / total);
    gl_FragColor = v_colour * vec4(min(colour, vec3(1.0)), base.a);
}
