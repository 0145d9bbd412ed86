// A background in the theme's main colour that glows at its centre and darkens towards the
// edges. Panels get softly rounded corners; a node as wide as the screen keeps square ones.
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif

varying vec2 v_position;
uniform vec2 u_resolution;
uniform vec4 u_mainColor;
uniform mat4 u_MVPMatrix;
uniform vec2 u_screenSize;

float roundBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

float pixelSize() {
    float s = 0.5 * length(vec2(u_MVPMatrix[0][0] * u_screenSize.x, u_MVPMatrix[0][1] * u_screenSize.y));
    return s > 0.0001 ? 1.0 / s : 1.0;
}

void main() {
    vec2 size = max(u_resolution, vec2(1.0));
    float px = pixelSize();
    vec2 p = v_position - 0.5 * size;

    // Distance from the centre in half-widths, a little flattened so tall screens glow evenly.
    vec2 q = p / (0.5 * size.x);
    q.y *= mix(1.0, 0.6, clamp(size.y / size.x - 1.0, 0.0, 1.0));
    float glow = exp(-0.9 * dot(q, q));

    vec3 dark = u_mainColor.rgb * 0.5;
    vec3 bright = mix(u_mainColor.rgb, vec3(1.0), 0.16);
    vec3 col = mix(dark, bright, glow);
    // A faint vignette in the far corners.
    col *= 1.0 - 0.12 * smoothstep(1.2, 2.4, length(p / (0.5 * size)));
    // Break up 8-bit banding of the wide gradient.
    float noise = fract(52.9829189 * fract(dot(v_position, vec2(0.06711056, 0.00583715))));
    col += (noise - 0.5) / 255.0;

    bool fullWidth = size.x / px >= 0.98 * u_screenSize.x && u_screenSize.x > 0.0;
    float r = fullWidth ? 0.0 : min(0.05 * min(size.x, size.y), 40.0);
    float d = roundBox(p, 0.5 * size, r);
    float edge = 1.5 * px;
    float cover = fullWidth ? 1.0 : 1.0 - smoothstep(-0.5 * edge, 0.5 * edge, d);
    gl_FragColor = vec4(col, u_mainColor.a * cover);
}
