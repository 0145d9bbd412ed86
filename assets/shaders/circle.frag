// A disc as wide as the node's smaller side in the main colour, with a faint lighter rim.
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

float pixelSize() {
    float s = 0.5 * length(vec2(u_MVPMatrix[0][0] * u_screenSize.x, u_MVPMatrix[0][1] * u_screenSize.y));
    return s > 0.0001 ? 1.0 / s : 1.0;
}

void main() {
    vec2 size = max(u_resolution, vec2(1.0));
    float radius = 0.5 * min(size.x, size.y);
    float edge = 1.5 * pixelSize();
    // Measured in radii: squared node units overflow where floats are 16 bits (medium precision).
    float d = (length((v_position - 0.5 * size) / radius) - 1.0) * radius + 0.5 * edge;
    float cover = 1.0 - smoothstep(-0.5 * edge, 0.5 * edge, d);
    float rimW = max(0.025 * radius, edge);
    float rim = smoothstep(-rimW - edge, -rimW, d) * cover;
    vec3 col = mix(u_mainColor.rgb, vec3(1.0), 0.5 * rim);
    float a = u_mainColor.a * cover;
    a = mix(a, min(1.0, a + 0.12), rim);
    gl_FragColor = vec4(col, a);
}
