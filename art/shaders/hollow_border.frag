// A rounded frame: a border extraData.x wide along the node's edge, corner radius extraData.y,
// in the main colour, with a faint glow on its inner side. The inside stays clear.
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
    float px = pixelSize();
    float edge = 1.5 * px;
    float width = max(u_extraData.x, px);
    float radius = clamp(u_extraData.y, 0.0, 0.5 * min(size.x, size.y));
    float d = roundBox(v_position - 0.5 * size, 0.5 * size - vec2(0.5 * edge), radius);
    float outer = 1.0 - smoothstep(-0.5 * edge, 0.5 * edge, d);
    float inner = smoothstep(-width - 0.5 * edge, -width + 0.5 * edge, d);
    float band = outer * inner;
    float glow = exp((d + width) / (0.6 * width)) * (1.0 - inner) * 0.35;
    gl_FragColor = vec4(u_mainColor.rgb, u_mainColor.a * clamp(band + glow, 0.0, 1.0));
}
