// One-directional horizontal Gaussian blur: the texel under the pixel and
// three on each side, blurSize apart, weighted by exp(-k*k / (2 sigma^2)).
uniform sampler2D kl_BaseTexture;
uniform float sigma;
uniform float blurSize;
varying vec2 v_uv;
varying vec4 v_colour;

void main() {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    // Never set (0), they take the pause menu's values: sigma 2, a texel of 1/512.
    float s = sigma > 0.0 ? sigma : 2.0;
    float spacing = blurSize > 0.0 ? blurSize : 0.001953125;
    for (int k = -3; k <= 3; ++k) {
        float fk = float(k);
        float w = exp(-(fk * fk) / (2.0 * s * s));
        sum += w * texture2D(kl_BaseTexture, v_uv + vec2(fk * spacing, 0.0));
        total += w;
    }
    gl_FragColor = v_colour * (sum / total);
}
