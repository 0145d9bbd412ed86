// The streak of a tile flowing into its neighbour. The node is one cell wide and two cells high:
// the tile starts in the lower cell and slides into the upper one (the game rotates the node for
// the other directions). It stretches up, thins and fades out within extraData.x seconds.
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif

varying vec2 v_position;
uniform vec2 u_resolution;
uniform vec4 u_mainColor;
uniform mat4 u_MVPMatrix;
uniform vec4 u_time;
uniform vec2 u_screenSize;
uniform vec4 u_extraData;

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
    float cell = min(size.x, 0.5 * size.y);
    float duration = u_extraData.x > 0.0 ? u_extraData.x : (u_time.y > 0.0 ? u_time.y : 0.2);
    float t = clamp(u_time.x / duration, 0.0, 1.0);
    float lead = 1.0 - (1.0 - t) * (1.0 - t);   // the front hurries ahead
    float trail = t * t;                        // the back follows late

    float top = mix(cell, size.y, lead);
    float bottom = mix(0.0, size.y - 0.4 * cell, trail);
    float halfW = mix(0.465, 0.26, t) * size.x;
    float halfH = max(0.5 * (top - bottom), 0.05 * cell);
    float r = min(min(halfW, halfH), 0.2 * cell);
    vec2 centre = vec2(0.5 * size.x, 0.5 * (top + bottom));
    float d = roundBox(v_position - centre, vec2(halfW, halfH), r);

    float edge = 1.5 * pixelSize();
    float body = 1.0 - smoothstep(-0.5 * edge, 0.5 * edge, d);
    float along = clamp((v_position.y - bottom) / max(top - bottom, 1.0), 0.0, 1.0);
    body *= mix(0.5, 1.0, along);
    float glow = exp(-max(d, 0.0) / (0.1 * cell)) * 0.35 * (1.0 - t);
    // The glow reaches zero before the node's own edges, or it would show as a faint box.
    float edgeGap = min(min(v_position.x, size.x - v_position.x), min(v_position.y, size.y - v_position.y));
    glow *= smoothstep(0.0, 0.12 * cell, edgeGap);
    float fade = 1.0 - smoothstep(0.65, 1.0, t);

    vec3 col = mix(u_mainColor.rgb, vec3(1.0), 0.3 * along * along);
    float a = (body + glow * (1.0 - body)) * fade;
    gl_FragColor = vec4(col, u_mainColor.a * a);
}
