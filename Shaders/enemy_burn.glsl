// Flames licking up a burning enemy, drawn over a rectangle that stands on the body's feet line: rising tongues of
// heat from a cheap value noise, hot at the base and thinning towards the top. phase offsets each enemy's fire;
// elapsed is the overlay's clock, stepped 20 times a second so the flames flicker in the game's pixel rhythm.
uniform float phase = 0.0;
uniform float elapsed = 0.0;

float hash(vec2 p) {
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}

float noise(vec2 p) {
    vec2 cell = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(cell), hash(cell + vec2(1.0, 0.0)), u.x),
               mix(hash(cell + vec2(0.0, 1.0)), hash(cell + vec2(1.0, 1.0)), u.x), u.y);
}

void main() {
    // REGION_UV is 0..1 across the rectangle; y grows downwards, so the feet are at y = 1.
    vec2 cell = floor(REGION_UV * vec2(18.0, 14.0)) / vec2(18.0, 14.0);
    float height = 1.0 - cell.y;
    float t = elapsed * 2.2 + phase;
    float flicker = noise(vec2(cell.x * 7.0 + phase, cell.y * 5.0 + t * 1.6));
    float tongues = noise(vec2(cell.x * 3.0 - phase, t * 0.7)) * 0.6 + 0.2;
    float sides = 1.0 - abs(cell.x - 0.5) * 2.0;
    float heat = flicker * tongues * 1.7 + sides * 0.35 - height * 1.25;
    float alpha = smoothstep(0.15, 0.45, heat) * 0.8;
    vec3 ink = mix(vec3(0.85, 0.18, 0.05), vec3(1.0, 0.82, 0.35), smoothstep(0.35, 0.9, heat));
    FRAG_COLOR = vec4(ink * alpha, alpha) * COLOR;
}
