// The sea haze round the seaside castle while its gate is shut: banded fog drifting over the rectangle, thickest
// far from the gate and thinning to nothing at the gate's foot line, fading out as strength falls to 0.
uniform vec2 area_origin = vec2(0.0, -512.0);
uniform vec2 area_size = vec2(1280.0, 928.0);
uniform vec2 gate = vec2(640.0, 416.0);
uniform float elapsed = 0.0;
uniform float strength = 1.0;

void main() {
    vec2 local = area_origin + UV * area_size;
    vec2 pixel = floor(local / 4.0) * 4.0;
    float wave = sin(pixel.x * 0.011 + elapsed * 0.5) + sin(pixel.y * 0.017 - elapsed * 0.35) +
                 sin((pixel.x - pixel.y) * 0.006 + elapsed * 0.25);
    float near_gate = clamp((gate.y - local.y) / 160.0, 0.0, 1.0);
    float haze = clamp(0.35 + 0.12 * wave, 0.0, 1.0) * near_gate;
    haze = floor(haze * 5.0) / 5.0 * strength;
    vec3 smog = vec3(0.4, 0.42, 0.5);
    FRAG_COLOR = vec4(smog * haze, haze) * COLOR;
}
