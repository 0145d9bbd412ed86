// A tile breaking: a one-second burst on a square four cells wide, centred on the tile. A flash,
// a widening shock ring and pieces of the tile
// that fly out, spin and fade.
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

float roundBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

float pixelSize() {
    float s = 0.5 * length(vec2(u_MVPMatrix[0][0] * u_screenSize.x, u_MVPMatrix[0][1] * u_screenSize.y));
    return s > 0.0001 ? 1.0 / s : 1.0;
}

// Well-spread values in [0, 1) from small integers; no large numbers, so low precision is fine.
// Length in units of `unit`: squared node units overflow where floats are 16 bits (medium precision).
float lengthIn(vec2 v, float unit) {
    return length(v / unit) * unit;
}

float spread(float n, float k) {
    return fract(n * k + 0.31);
}

void main() {
    vec2 size = max(u_resolution, vec2(1.0));
    float side = min(size.x, size.y);
    float cell = 0.25 * side;
    float duration = u_time.y > 0.0 ? u_time.y : 1.0;
    float t = clamp(u_time.x / duration, 0.0, 1.0);
    float out_ = 1.0 - (1.0 - t) * (1.0 - t) * (1.0 - t);
    vec2 p = v_position - 0.5 * size;
    float edge = 1.5 * pixelSize();

    // The tile splits into a 3 x 3 grid of pieces that fly out from where they were, spin, shrink
    // and drop a little, as if under gravity.
    float shards = 0.0;
    for (int i = 0; i < 9; i++) {
        float n = float(i);
        vec2 home = (vec2(mod(n, 3.0), floor(n / 3.0)) - vec2(1.0)) * (cell / 3.0);
        float jitter = 6.2831853 * spread(n, 0.618034);
        vec2 dir = length(home) > 0.0 ? normalize(home) : vec2(cos(jitter), sin(jitter));
        float reach = mix(0.6, 1.0, spread(n, 0.7548777)) * (0.5 * side - 0.35 * cell);
        vec2 centre = home + dir * reach * out_ - vec2(0.0, 0.35 * cell * t * t);
        float s = (cell / 3.0) * mix(0.92, 0.35, t);
        float turn = (spread(n, 0.4142136) - 0.5) * 8.0 * out_;
        vec2 q = p - centre;
        q = vec2(cos(turn) * q.x - sin(turn) * q.y, sin(turn) * q.x + cos(turn) * q.y);
        float d = roundBox(q, vec2(0.5 * s), 0.22 * s);
        shards = max(shards, 1.0 - smoothstep(-0.5 * edge, 0.5 * edge, d));
    }
    // Small chips between the pieces.
    for (int i = 0; i < 8; i++) {
        float n = float(i) + 11.0;
        float angle = 6.2831853 * (float(i) + spread(n, 0.618034)) / 8.0;
        vec2 centre = vec2(cos(angle), sin(angle)) * (0.2 * cell + 0.45 * side * out_ * mix(0.7, 1.0, spread(n, 0.5698403)));
        float s = 0.1 * cell * (1.0 - 0.6 * t);
        float d = lengthIn(p - centre, side) - 0.5 * s;
        shards = max(shards, 0.8 * (1.0 - smoothstep(-0.5 * edge, 0.5 * edge, d)));
    }
    shards *= 1.0 - smoothstep(0.55, 1.0, t);

    float dist = lengthIn(p, side);
    float ringR = mix(0.3 * cell, 0.48 * side, out_);
    float ringW = cell * 0.09 * (1.0 - t) + edge;
    float ring = (1.0 - smoothstep(ringW - edge, ringW, abs(dist - ringR))) * (1.0 - t) * (1.0 - t) * 0.45;
    float flash = exp(-dist / (0.45 * cell)) * (1.0 - smoothstep(0.0, 0.3, t));

    vec3 light = mix(u_mainColor.rgb, vec3(1.0), 0.6);
    vec3 col = mix(light, u_mainColor.rgb, shards);
    float a = max(shards, max(ring, flash));
    col = mix(col, vec3(1.0), flash * (1.0 - shards));
    gl_FragColor = vec4(col, u_mainColor.a * clamp(a, 0.0, 1.0));
}
