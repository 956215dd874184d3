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
    // A sigma of 0 (never set) would divide by nothing: it then leaves the image sharp.
    float s = max(sigma, 0.0001);
    for (int k = -3; k <= 3; ++k) {
        float fk = float(k);
        float w = exp(-(fk * fk) / (2.0 * s * s));
        sum += w * texture2D(kl_BaseTexture, v_uv + vec2(fk * blurSize, 0.0));
        total += w;
    }
    gl_FragColor = v_colour * (sum / total);
}
