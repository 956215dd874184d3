// Old film: the image in grey under a tinted filter, with grain and, on some
// frames, vertical scratches drifting with the clock.
uniform sampler2D kl_BaseTexture;
uniform float g_Time;
uniform vec4 m_FilterColor;
uniform float m_ColorDensity;
uniform float m_RandomValue;
uniform float m_NoiseDensity;
uniform float m_ScratchDensity;
varying vec2 v_uv;
varying vec4 v_colour;

vec3 Permute(vec3 x) { return mod(((x * 34.0) + 1.0) * x, 289.0); }

// 2D simplex noise in [-1, 1].
float Simplex(vec2 v) {
    const vec4 C = vec4(0.211324865405187, 0.366025403784439, -0.577350269189626, 0.024390243902439);
    vec2 i = floor(v + dot(v, C.yy));
    vec2 x0 = v - i + dot(i, C.xx);
    vec2 i1 = x0.x > x0.y ? vec2(1.0, 0.0) : vec2(0.0, 1.0);
    vec4 x12 = x0.xyxy + C.xxzz;
    x12.xy -= i1;
    i = mod(i, 289.0);
    vec3 p = Permute(Permute(i.y + vec3(0.0, i1.y, 1.0)) + i.x + vec3(0.0, i1.x, 1.0));
    vec3 m = max(0.5 - vec3(dot(x0, x0), dot(x12.xy, x12.xy), dot(x12.zw, x12.zw)), 0.0);
    m = m * m;
    m = m * m;
    vec3 x = 2.0 * fract(p * C.www) - 1.0;
    vec3 h = abs(x) - 0.5;
    vec3 a0 = x - floor(x + 0.5);
    m *= 1.79284291400159 - 0.85373472095314 * (a0 * a0 + h * h);
    vec3 g;
    g.x = a0.x * x0.x + h.x * x0.y;
    g.yz = a0.yz * x12.xz + h.yz * x12.yw;
    return 130.0 * dot(m, g);
}

void main() {
    vec4 source = texture2D(kl_BaseTexture, v_uv);
    float grey = dot(source.rgb, vec3(0.299, 0.587, 0.114));
    vec3 colour = mix(vec3(grey), vec3(grey) * m_FilterColor.rgb, m_ColorDensity);
    colour += Simplex(v_uv * 320.0 + vec2(m_RandomValue * 97.0, g_Time * 13.0)) * m_NoiseDensity * 0.25;
    if (m_RandomValue < m_ScratchDensity) {
        // A scratch: a thin dark line whose place drifts with the clock.
        float place = fract(m_RandomValue * 0.6 + g_Time * 0.05);
        float line = abs(v_uv.x - place) * 600.0;
        if (line < 1.0) colour *= 0.55 + 0.45 * line;
    }
    colour *= v_colour.rgb;
    gl_FragColor = vec4(clamp(colour, 0.0, 1.0), 1.0);
}
