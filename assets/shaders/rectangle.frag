// A tile: a rounded square in the main colour, lit from above (a soft highlight near the top, a
// slightly darker lower edge), with a small gap to its neighbours and anti-aliased edges.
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

// One screen pixel in node units, from the transform (so scaled tiles stay crisp).
float pixelSize() {
    float s = 0.5 * length(vec2(u_MVPMatrix[0][0] * u_screenSize.x, u_MVPMatrix[0][1] * u_screenSize.y));
    return s > 0.0001 ? 1.0 / s : 1.0;
}

void main() {
    vec2 size = max(u_resolution, vec2(1.0));
    float side = min(size.x, size.y);
    float px = pixelSize();
    vec2 p = v_position - 0.5 * size;
    vec2 halfSize = 0.5 * size - vec2(0.035 * side);
    float d = roundBox(p, halfSize, 0.2 * side);
    float edge = 1.5 * px;
    float cover = 1.0 - smoothstep(-0.5 * edge, 0.5 * edge, d);

    float t = clamp(v_position.y / size.y, 0.0, 1.0);
    vec3 col = u_mainColor.rgb * mix(0.9, 1.04, t);
    // Lighter band under the top edge, darker rim along the bottom edge.
    float rim = smoothstep(-0.09 * side, 0.0, d);
    col = mix(col, vec3(1.0), 0.16 * smoothstep(0.62, 0.96, t) * (1.0 - rim * 0.5));
    col *= 1.0 - 0.16 * rim * (1.0 - smoothstep(0.0, 0.45, t));
    gl_FragColor = vec4(col, u_mainColor.a * cover);
}
