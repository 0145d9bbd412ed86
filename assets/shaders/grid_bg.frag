// The board: a dark panel in the theme's main colour with one recessed, rounded well per cell.
// extraData.x is the column count; the cell side is the width divided by it.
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
    float columns = max(floor(u_extraData.x + 0.5), 1.0);
    float cell = size.x / columns;
    float edge = 1.5 * pixelSize();

    float panel = roundBox(v_position - 0.5 * size, 0.5 * size, 0.12 * cell);
    float panelCover = 1.0 - smoothstep(-0.5 * edge, 0.5 * edge, panel);

    vec2 local = mod(v_position, vec2(cell)) - vec2(0.5 * cell);
    float well = roundBox(local, vec2(0.45 * cell), 0.17 * cell);
    float wellCover = 1.0 - smoothstep(-0.5 * edge, 0.5 * edge, well);
    // Recessed: the upper inside edge of a well is in shadow, the lower one catches light.
    float lip = smoothstep(-0.08 * cell, 0.0, well) * wellCover;
    float up = local.y / (0.5 * cell);

    vec3 base = u_mainColor.rgb * 0.42;
    vec3 wellCol = u_mainColor.rgb * 0.56;
    wellCol *= 1.0 - 0.25 * lip * clamp(up, 0.0, 1.0);
    wellCol = mix(wellCol, u_mainColor.rgb * 0.75, 0.5 * lip * clamp(-up, 0.0, 1.0));
    vec3 col = mix(base, wellCol, wellCover);
    gl_FragColor = vec4(col, u_mainColor.a * 0.92 * panelCover);
}
