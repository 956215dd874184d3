// A cheap bloom: the bright parts of the neighbourhood, a few pixels around,
// are added back as a glow over a slightly lifted image.
uniform sampler2D kl_BaseTexture;
varying vec2 v_uv;
varying vec4 v_colour;

const float THRESHOLD = 0.55;
const vec2 REACH = vec2(0.006, 0.01); // about three pixels of a 432 x 240 view

vec3 Bright(vec2 uv) {
    return max(texture2D(kl_BaseTexture, uv).rgb - vec3(THRESHOLD), vec3(0.0));
}

void main() {
    vec4 base = texture2D(kl_BaseTexture, v_uv);
    vec3 glow = Bright(v_uv) * 2.0;
    glow += Bright(v_uv + vec2(REACH.x, 0.0)) + Bright(v_uv - vec2(REACH.x, 0.0));
    glow += Bright(v_uv + vec2(0.0, REACH.y)) + Bright(v_uv - vec2(0.0, REACH.y));
    glow += 0.5 * (Bright(v_uv + REACH) + Bright(v_uv - REACH));
    glow += 0.5 * (Bright(v_uv + vec2(REACH.x, -REACH.y)) + Bright(v_uv + vec2(-REACH.x, REACH.y)));
    vec3 colour = base.rgb * 1.08 + glow * 0.35;
    gl_FragColor = v_colour * vec4(min(colour, vec3(1.0)), base.a);
}
